// Console, environment and clock of the POSIX platform. Files live in
// posix_files.cpp, started programs in posix_programs.cpp.
#include "platform/posix_platform.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/posix_streams.h"

namespace korven {

namespace {

constexpr std::size_t outputFlushSize = std::size_t{1} << 16;
constexpr std::size_t inputBlockSize = std::size_t{1} << 16;

bool writeAll(int descriptor, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

PosixPlatform::PosixPlatform() : outputIsTerminal(::isatty(1) == 1) {}

PosixPlatform::~PosixPlatform() {
    flushOut();
    releaseInput();
}

// ---- Console -------------------------------------------------------------

void PosixPlatform::writeOut(std::string_view text) {
    outputBuffer.append(text);
    // A person watching a terminal sees each line as it is finished.
    bool lineDone = outputIsTerminal && text.find('\n') != std::string_view::npos;
    if (lineDone || outputBuffer.size() >= outputFlushSize) flushOut();
}

void PosixPlatform::flushOut() {
    writeAll(1, outputBuffer);
    outputBuffer.clear();
}

void PosixPlatform::writeError(std::string_view text) {
    flushOut();
    writeAll(2, text);
}

bool PosixPlatform::readLine(std::string& line) {
    flushOut();
    line.clear();
    if (inputKind == InputKind::Unknown) {
        struct stat info;
        bool seekable = ::fstat(0, &info) == 0 && S_ISREG(info.st_mode) && ::lseek(0, 0, SEEK_CUR) >= 0;
        inputKind = seekable ? InputKind::Seekable : InputKind::Stream;
    }
    return inputKind == InputKind::Seekable ? readLineSeekable(line) : readLineStream(line);
}

// A regular file is read in blocks; releaseInput seeks back over the part
// not handed out before anything else reads the same descriptor.
bool PosixPlatform::readLineSeekable(std::string& line) {
    for (;;) {
        std::size_t end = inputBuffer.find('\n', inputPosition);
        if (end != std::string::npos) {
            line.assign(inputBuffer, inputPosition, end - inputPosition);
            inputPosition = end + 1;
            return true;
        }
        inputBuffer.erase(0, inputPosition);
        inputPosition = 0;
        std::size_t had = inputBuffer.size();
        inputBuffer.resize(had + inputBlockSize);
        ssize_t n;
        do n = ::read(0, inputBuffer.data() + had, inputBlockSize);
        while (n < 0 && errno == EINTR);
        inputBuffer.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n <= 0) {
            if (inputBuffer.empty()) return false;
            line.swap(inputBuffer);
            inputBuffer.clear();
            return true;
        }
    }
}

// A pipe or terminal cannot be given back: it is read one byte at a time,
// so nothing beyond the line asked for is taken from it.
bool PosixPlatform::readLineStream(std::string& line) {
    bool any = false;
    char c;
    for (;;) {
        ssize_t n = ::read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any;
        any = true;
        if (c == '\n') return true;
        line.push_back(c);
    }
}

void PosixPlatform::releaseInput() {
    if (inputKind != InputKind::Seekable) return;
    std::size_t unread = inputBuffer.size() - inputPosition;
    if (unread > 0) ::lseek(0, -static_cast<off_t>(unread), SEEK_CUR);
    inputBuffer.clear();
    inputPosition = 0;
}

void PosixPlatform::prepareForChild() {
    flushOut();
    for (PosixOutputFile* file : openOutputs) file->flush();
    releaseInput();
}

// ---- Environment -----------------------------------------------------------

std::optional<std::string> PosixPlatform::getEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

void PosixPlatform::setEnv(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

// ---- Clock -------------------------------------------------------------------

LocalTime PosixPlatform::now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// ---- Stack -------------------------------------------------------------------

namespace {

void* runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return nullptr;
}

}  // namespace

void runWithLargeStack(const std::function<void()>& work) {
    constexpr std::size_t stackSize = std::size_t{1} << 30;   // reserved, touched as used
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, runWork, const_cast<std::function<void()>*>(&work)) != 0) {
        pthread_attr_destroy(&attributes);
        work();
        return;
    }
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
}

}  // namespace korven
