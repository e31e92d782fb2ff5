// Started programs of the POSIX platform: executable files, posix_spawn and
// the wait, the command interpreter, and wildcard expansion of arguments.
#include <glob.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix_platform.h"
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

// The exit status, or 128 + the signal number that ended the process.
int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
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

// posix_spawn reports a failed exec (missing file, no permission, bad
// format) as its result on the C libraries we build with; the child never
// runs in that case.
int spawn(pid_t& child, const std::string& program, const std::vector<std::string>& args, Search search) {
    if (holdsNul(program)) return EINVAL;
    for (const std::string& arg : args) {
        if (holdsNul(arg)) return EINVAL;
    }
    std::vector<char*> argv = argumentVector(args);
    if (search == Search::ProgramPath) return ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    return ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
}

int runInterpreter(const std::string& interpreter, const std::vector<std::string>& args) {
    if (interpreter.empty()) return -1;
    pid_t child;
    if (spawn(child, interpreter, args, Search::ProgramPath) != 0) return -1;
    return waitFor(child);
}

}  // namespace

bool PosixPlatform::isExecutableFile(const std::string& path) {
    struct stat info;
    return !holdsNul(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

ProgramResult PosixPlatform::runProgram(const std::string& path, const std::vector<std::string>& args) {
    prepareForChild();
    pid_t child;
    if (int error = spawn(child, path, args, Search::ExactPath); error != 0) return {failureOf(error), 0};
    return {StartFailure::None, waitFor(child)};
}

int PosixPlatform::runShell(const std::string& interpreter, const std::string& text) {
    prepareForChild();
    return runInterpreter(interpreter, {interpreter, "-c", text});
}

int PosixPlatform::runInteractive(const std::string& interpreter) {
    prepareForChild();
    return runInterpreter(interpreter, {interpreter});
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
