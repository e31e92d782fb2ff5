#include "platform/posix_platform.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace korven {

PosixPlatform::PosixPlatform() = default;
PosixPlatform::~PosixPlatform() { flushOut(); }

void PosixPlatform::writeOut(std::string_view text) {
    outputBuffer.append(text);
    if (outputBuffer.size() >= 1 << 16) flushOut();
}

void PosixPlatform::flushOut() {
    std::size_t done = 0;
    while (done < outputBuffer.size()) {
        ssize_t n = ::write(1, outputBuffer.data() + done, outputBuffer.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    outputBuffer.clear();
}

bool PosixPlatform::readLine(std::string& line) {
    flushOut();
    line.clear();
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

std::optional<std::string> PosixPlatform::getEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

void PosixPlatform::setEnv(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

std::optional<std::string> PosixPlatform::resolvePath(std::string_view name) {
    std::string path(name);
    for (char& c : path) if (c == '\\') c = '/';
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) return path;
    return std::nullopt;
}

bool PosixPlatform::isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> PosixPlatform::readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::unique_ptr<InputFile> PosixPlatform::openInput(const std::string&) { return nullptr; }
std::unique_ptr<OutputFile> PosixPlatform::openOutput(const std::string&, WriteMode) { return nullptr; }
std::vector<FileEntry> PosixPlatform::findFiles(std::string_view) { return {}; }
std::string PosixPlatform::currentDirectory() { return "."; }
bool PosixPlatform::changeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }
std::optional<std::string> PosixPlatform::findProgram(std::string_view) { return std::nullopt; }
ProgramResult PosixPlatform::runProgram(const std::string&, const std::vector<std::string>&) {
    return {StartFailure::NotFound, 0};
}
int PosixPlatform::runShell(const std::string&, const std::string&) { return -1; }
int PosixPlatform::runInteractive(const std::string&) { return -1; }
std::vector<std::string> PosixPlatform::expandWildcard(const std::string&) { return {}; }

LocalTime PosixPlatform::now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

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
