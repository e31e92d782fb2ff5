// Console, environment and clock of the POSIX platform. Files live in
// posix_files.cpp, started programs in posix_programs.cpp.
#include "platform/posix_platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/posix_signals.h"
#include "platform/posix_streams.h"
#include "platform/system_platform.h"

namespace korven {

namespace {

constexpr std::size_t outputFlushSize = std::size_t{1} << 16;

// 0 when every byte was written, else the errno of the failed write.
int writeAll(int descriptor, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A standard descriptor closed when korven starts would be handed to the
// first file OPENFILE opens, and console lines would end up in that file.
// Each closed one is opened on /dev/null instead; gives true when standard
// output was among them.
bool guardStandardDescriptors() {
    bool outputWasClosed = false;
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one that was closed.
        int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) ::close(opened);
        if (descriptor == 1) outputWasClosed = true;
    }
    return outputWasClosed;
}

}  // namespace

PosixPlatform::PosixPlatform() {
    if (guardStandardDescriptors()) failedOutput = std::strerror(EBADF);
    outputIsTerminal = ::isatty(1) == 1;
    inputIsTerminal = ::isatty(0) == 1;
}

PosixPlatform::~PosixPlatform() {
    flushOut();
    releaseInput();
}

// ---- Console -------------------------------------------------------------

void PosixPlatform::writeOut(std::string_view text) {
    outputBuffer.append(text);
    if (outputBuffer.size() >= outputFlushSize) {
        flushOut();
        return;
    }
    // A person watching a terminal sees each line as it is finished. The
    // unfinished last line waits, as it may become the prompt of a line
    // read with editing.
    if (outputIsTerminal && text.find('\n') != std::string_view::npos) {
        std::size_t lineEnd = outputBuffer.rfind('\n') + 1;
        writeToOutput(std::string_view(outputBuffer).substr(0, lineEnd));
        outputBuffer.erase(0, lineEnd);
    }
}

void PosixPlatform::flushOut() {
    writeToOutput(outputBuffer);
    outputBuffer.clear();
}

void PosixPlatform::writeToOutput(std::string_view bytes) {
    if (failedOutput || readerGone) return;
    int error = writeAll(1, bytes);
    if (error == EPIPE) readerGone = true;
    else if (error != 0) failedOutput = std::strerror(error);
}

void PosixPlatform::writeError(std::string_view text) {
    flushOut();
    writeAll(2, text);
}

std::string PosixPlatform::takeUnfinishedLine() {
    std::size_t lineEnd = outputBuffer.rfind('\n');
    lineEnd = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    std::string unfinished = outputBuffer.substr(lineEnd);
    outputBuffer.resize(lineEnd);
    flushOut();
    return unfinished;
}

bool PosixPlatform::readLine(std::string& line) { return readConsoleLine(line, LineEditor::History::Skip); }

bool PosixPlatform::readCommandLine(std::string& line) { return readConsoleLine(line, LineEditor::History::Keep); }

LineEditor* PosixPlatform::lineEditor() {
    if (!editorChecked) {
        editorChecked = true;
        if (LineEditor::available() && inputIsTerminal && outputIsTerminal) {
            // The history stays in memory when there is no home to keep it in.
            std::optional<std::string> home = getEnv("HOME");
            std::optional<std::string> historyFile;
            if (home && !home->empty()) historyFile = *home + "/.korven_history";
            editor = std::make_unique<LineEditor>(std::move(historyFile));
        }
    }
    return editor.get();
}

bool PosixPlatform::readConsoleLine(std::string& line, LineEditor::History history) {
    line.clear();
    if (LineEditor* edit = lineEditor()) {
        std::string prompt = takeUnfinishedLine();
        switch (edit->read(prompt, line, history)) {
        case LineEditor::Outcome::Line:
            return true;
        case LineEditor::Outcome::Interrupted:
            // What was typed is dropped; the next output starts a line.
            line.clear();
            writeAll(1, "\n");
            return true;
        case LineEditor::Outcome::End:
            writeAll(1, "\n");
            return false;
        }
    }
    flushOut();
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
    return inputLines.takeLine(line, CarriageReturn::Kept, [](char* into, std::size_t room) {
        ssize_t n;
        do n = ::read(0, into, room);
        while (n < 0 && errno == EINTR);
        return BlockRead{n > 0 ? static_cast<std::size_t>(n) : 0, n <= 0};
    });
}

// A pipe or terminal cannot be given back: it is read one byte at a time,
// so nothing beyond the line asked for is taken from it.
// A signal to act on gives up the read: the bytes of the line taken so far
// are dropped, and the read gives the empty line. At a terminal, a line
// that ends without a line feed (Ctrl-C, Ctrl-D) leaves the cursor after
// it, so a line feed is written for it.
bool PosixPlatform::readLineStream(std::string& line) {
    bool any = false;
    char c;
    for (;;) {
        // At a terminal a signal must not slip in just before the read and
        // leave korven waiting for a key; a pipe has no one to wait for.
        bool interrupted = inputIsTerminal ? !posix_signals::waitForInput(0) : false;
        ssize_t n = interrupted ? -1 : ::read(0, &c, 1);
        if (interrupted || (n < 0 && errno == EINTR)) {
            if (!posix_signals::interrupted()) continue;
            line.clear();
            if (inputIsTerminal && outputIsTerminal) writeAll(1, "\n");
            return true;
        }
        if (n <= 0) {
            if (inputIsTerminal && outputIsTerminal) writeAll(1, "\n");
            return any;
        }
        any = true;
        if (c == '\n') return true;
        if (line.size() >= maxLineLength) {
            line.clear();
            throw std::bad_alloc();
        }
        line.push_back(c);
    }
}

void PosixPlatform::releaseInput() {
    if (inputKind != InputKind::Seekable) return;
    if (std::size_t unread = inputLines.unread(); unread > 0) ::lseek(0, -static_cast<off_t>(unread), SEEK_CUR);
    inputLines.clear();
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

// ---- Signals -----------------------------------------------------------------

void PosixPlatform::catchSignals() { posix_signals::install(); }

bool PosixPlatform::takeAttention() { return posix_signals::takeAttention(); }

int PosixPlatform::terminationStatus() {
    int signal = posix_signals::terminationSignal();
    return signal == 0 ? 0 : 128 + signal;
}

// ---- Clock -------------------------------------------------------------------

LocalTime PosixPlatform::now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// ---- Program -------------------------------------------------------------------

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<PosixPlatform>(); }

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// ---- Stack -------------------------------------------------------------------

namespace {

struct StackWork {
    const std::function<void()>* work;
    sigset_t signalMask;
};

void* runWork(void* argument) {
    auto* stackWork = static_cast<StackWork*>(argument);
    ::pthread_sigmask(SIG_SETMASK, &stackWork->signalMask, nullptr);
    (*stackWork->work)();
    return nullptr;
}

}  // namespace

// The caught signals are blocked in the waiting thread, so that they reach
// the thread of the work and interrupt its reads and waits.
void runWithLargeStack(const std::function<void()>& work) {
    constexpr std::size_t stackSize = std::size_t{1} << 30;   // reserved, touched as used
    StackWork stackWork{&work, {}};
    sigset_t caught;
    sigemptyset(&caught);
    posix_signals::addCaught(caught);
    ::pthread_sigmask(SIG_BLOCK, &caught, &stackWork.signalMask);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    bool started = pthread_create(&thread, &attributes, runWork, &stackWork) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        pthread_join(thread, nullptr);
    }
    ::pthread_sigmask(SIG_SETMASK, &stackWork.signalMask, nullptr);
    if (!started) work();
}

}  // namespace korven
