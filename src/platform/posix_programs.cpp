// Started programs of the POSIX platform: executable files, posix_spawn and
// the wait, the command interpreter, and wildcard expansion of arguments.
#include <glob.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/posix_platform.h"
#include "platform/posix_signals.h"
#include "platform/posix_streams.h"

extern char** environ;

namespace korven {

namespace {

std::vector<char*> argumentVector(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// The exit status, or 128 + the signal number that ended the process. The
// attention key reaches the program too, as they share the terminal, and
// the wait goes on until the program has dealt with it. A request to end
// korven is passed on to the program, and korven stops waiting for it.
int waitFor(pid_t child) {
    int status = 0;
    for (;;) {
        if (int signal = posix_signals::terminationSignal(); signal != 0) {
            ::kill(child, signal);
            return 128 + signal;
        }
        if (::waitpid(child, &status, 0) >= 0) break;
        if (errno != EINTR) return -1;
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

StartFailure failureOf(int error) {
    switch (error) {
    case ENOENT: case ENOTDIR:
        return StartFailure::NotFound;
    case ENOMEM: case E2BIG: case ENOEXEC: case EINVAL:
        return StartFailure::NoResources;
    default:
        return StartFailure::Other;
    }
}

enum class Search { ExactPath, ProgramPath };

// The standard output of a started program, redirected into a pipe whose
// other end this process reads while output is trapped.
class OutputPipe {
public:
    OutputPipe() {
        if (::pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
    }
    ~OutputPipe() {
        closeEnd(0);
        closeEnd(1);
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool ready() const { return ends[0] >= 0; }
    // The child's standard output becomes the write end.
    bool redirect(posix_spawn_file_actions_t& actions) const {
        return ::posix_spawn_file_actions_adddup2(&actions, ends[1], 1) == 0;
    }
    // Hands everything the child writes to the sink, up to the end of the
    // output (the last writer closing the pipe).
    void drainInto(OutputSink& sink) {
        closeEnd(1);
        char block[1 << 14];
        for (;;) {
            ssize_t n = ::read(ends[0], block, sizeof block);
            if (n < 0 && errno == EINTR) {
                // A request to end korven stops the reading, as it stops
                // the wait.
                if (posix_signals::terminationSignal() != 0) return;
                continue;
            }
            if (n <= 0) return;
            sink.receive(std::string_view(block, static_cast<std::size_t>(n)));
        }
    }

private:
    void closeEnd(int which) {
        if (ends[which] >= 0) ::close(ends[which]);
        ends[which] = -1;
    }
    int ends[2];
};

// posix_spawn reports a failed exec (missing file, no permission, bad
// format) as its result on the C libraries we build with; the child never
// runs in that case.
int spawn(pid_t& child, const std::string& program, const std::vector<std::string>& args, Search search,
          OutputPipe* output) {
    if (holdsNul(program)) return EINVAL;
    for (const std::string& arg : args) {
        if (holdsNul(arg)) return EINVAL;
    }
    std::vector<char*> argv = argumentVector(args);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
    int result = 0;
    if (output && (!output->ready() || !output->redirect(actions))) result = EMFILE;
    if (result == 0 && search == Search::ProgramPath) {
        result = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    } else if (result == 0) {
        result = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    return result;
}

// Starts the program and waits for it; its output goes to the sink when
// one is given. The spawn's error number, or 0 with status set.
int runAndWait(const std::string& program, const std::vector<std::string>& args, Search search, OutputSink* sink,
               int& status) {
    std::optional<OutputPipe> output;
    if (sink) output.emplace();
    pid_t child;
    if (int error = spawn(child, program, args, search, output ? &*output : nullptr); error != 0) return error;
    if (output) output->drainInto(*sink);
    status = waitFor(child);
    return 0;
}

}  // namespace

// The code a script sees (LASTCC 16, 20 or -1) does not say why; the
// person running it learns that on standard error.
void PosixPlatform::reportStartFailure(const std::string& program, int error) {
    writeError("korven: cannot start " + program + ": " + std::strerror(error) + "\n");
}

bool PosixPlatform::isExecutableFile(const std::string& path) {
    struct stat info;
    return !holdsNul(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The current directory is searched only through an explicit PATH entry:
// the safe POSIX form. TERMIN starts the user's own shell.
SystemConventions PosixPlatform::conventions() {
    SystemConventions system;
    if (auto shell = getEnv("SHELL"); shell && !shell->empty()) system.interactiveInterpreter = *shell;
    return system;
}

ProgramResult PosixPlatform::runProgram(const std::string& path, const std::vector<std::string>& args) {
    prepareForChild();
    int status = 0;
    if (int error = runAndWait(path, args, Search::ExactPath, outputSink, status); error != 0) {
        StartFailure failure = failureOf(error);
        // A program not found is no failure yet: the line goes on to the
        // command interpreter.
        if (failure != StartFailure::NotFound) reportStartFailure(path, error);
        return {failure, 0};
    }
    return {StartFailure::None, status};
}

int PosixPlatform::runShell(const std::string& interpreter, const std::string& text) {
    prepareForChild();
    int status = 0;
    if (interpreter.empty()) return -1;
    if (int error = runAndWait(interpreter, {interpreter, "-c", text}, Search::ProgramPath, outputSink, status)) {
        reportStartFailure(interpreter, error);
        return -1;
    }
    return status;
}

int PosixPlatform::runInteractive(const std::string& interpreter) {
    prepareForChild();
    int status = 0;
    if (interpreter.empty()) return -1;
    if (int error = runAndWait(interpreter, {interpreter}, Search::ProgramPath, nullptr, status)) {
        reportStartFailure(interpreter, error);
        return -1;
    }
    // Every Ctrl-C typed while it ran was the interpreter's own.
    posix_signals::takeAttention();
    return status;
}

std::vector<std::string> PosixPlatform::expandWildcard(const std::string& word) {
    std::vector<std::string> matches;
    glob_t found{};
    if (::glob(word.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) matches.emplace_back(found.gl_pathv[i]);
    }
    ::globfree(&found);
    return matches;
}

}  // namespace korven
