// Started programs of the Win32 platform: the conventions of the program
// lookup, CreateProcess and the wait, batch files and lines through the
// command interpreter, and the trapping of their output.
#include <windows.h>

#include "platform/windows_platform.h"
#include "platform/windows_signals.h"
#include "platform/windows_text.h"

namespace korven {

namespace {

constexpr std::string_view defaultExtensions = ".COM;.EXE;.BAT;.CMD";
constexpr DWORD controlCExit = 0xC000013A;   // STATUS_CONTROL_C_EXIT

std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> entries;
    while (!list.empty()) {
        std::size_t end = list.find(';');
        std::string_view entry = list.substr(0, end);
        // PATH entries may be quoted, for a directory whose name holds a ";".
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
        if (!entry.empty()) entries.emplace_back(entry);
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return entries;
}

std::string_view extensionOf(std::string_view path) {
    std::string_view last = path.substr(directoryPartLength(path));
    std::size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : last.substr(dot);
}

bool isBatchFile(std::string_view path) {
    std::string_view extension = extensionOf(path);
    return sameIgnoringCase(extension, ".bat") || sameIgnoringCase(extension, ".cmd");
}

// The form in which CommandLineToArgvW and the C runtime read the word
// back as it was.
std::string quotedArgument(std::string_view word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string_view::npos) return std::string(word);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

StartFailure failureOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
        return StartFailure::NotFound;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: case ERROR_BAD_EXE_FORMAT: case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_FILENAME_EXCED_RANGE: case ERROR_INVALID_PARAMETER:
        return StartFailure::NoResources;
    default:
        return StartFailure::Other;
    }
}

bool hasDirectoryPart(std::string_view name) { return directoryPartLength(name) > 0; }

// cmd.exe of the system directory: a name alone would be looked for in the
// current directory first.
std::string systemInterpreter() {
    std::wstring directory(MAX_PATH, L'\0');
    UINT length = ::GetSystemDirectoryW(directory.data(), static_cast<UINT>(directory.size()));
    if (length == 0) return "cmd.exe";
    if (length >= directory.size()) {
        directory.resize(length);
        length = ::GetSystemDirectoryW(directory.data(), static_cast<UINT>(directory.size()));
    }
    directory.resize(length);
    return joinPath(utf8Of(directory), "cmd.exe");
}

// The standard output of a started program, into a pipe this process
// reads while output is trapped.
class OutputPipe {
public:
    OutputPipe() {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) readEnd = writeEnd = nullptr;
        // Only the child's end is inherited.
        if (readEnd) ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    }
    ~OutputPipe() {
        closeWriteEnd();
        if (readEnd) ::CloseHandle(readEnd);
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool ready() const { return readEnd != nullptr; }
    HANDLE childEnd() const { return writeEnd; }
    // Hands everything the child writes to the sink, up to the end of the
    // output (the last writer closing the pipe).
    void drainInto(OutputSink& sink) {
        closeWriteEnd();
        char block[1 << 14];
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(readEnd, block, sizeof block, &got, nullptr) || got == 0) return;
            sink.receive(std::string_view(block, got));
        }
    }

private:
    void closeWriteEnd() {
        if (writeEnd) ::CloseHandle(writeEnd);
        writeEnd = nullptr;
    }
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
};

}  // namespace

std::vector<std::string> WindowsPlatform::programExtensions() {
    std::string extensions = getEnv("PATHEXT").value_or(std::string());
    return splitList(extensions.empty() ? defaultExtensions : extensions);
}

// A program is looked for as cmd.exe looks for it: in the current directory
// first, then along PATH, with each extension of PATHEXT.
SystemConventions WindowsPlatform::conventions() {
    SystemConventions system;
    system.directorySeparator = '\\';
    system.searchListSeparator = ';';
    system.quotedSearchEntries = true;
    system.programsInCurrentDirectory = true;
    system.programExtensions = programExtensions();
    system.programsReadTheirCommandLine = true;
    system.commandInterpreter = systemInterpreter();
    system.interactiveInterpreter = system.commandInterpreter;
    return system;
}

// The system runs files by their extension: those of PATHEXT start.
bool WindowsPlatform::isExecutableFile(const std::string& path) {
    if (!isRegularFile(path)) return false;
    std::string_view extension = extensionOf(path);
    for (const std::string& runnable : programExtensions()) {
        if (sameIgnoringCase(extension, runnable)) return true;
    }
    return false;
}

std::optional<int> WindowsPlatform::startAndWait(const std::wstring& application, std::wstring commandLine,
                                                 OutputSink* sink, unsigned long& startError) {
    prepareForChild();
    std::optional<OutputPipe> output;
    if (sink) {
        output.emplace();
        if (!output->ready()) {
            startError = ERROR_TOO_MANY_OPEN_FILES;
            return std::nullopt;
        }
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output ? output->childEnd() : ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle && handle != INVALID_HANDLE_VALUE) ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(application.empty() ? nullptr : application.c_str(), commandLine.data(), nullptr, nullptr,
                          TRUE, 0, nullptr, nullptr, &startup, &process)) {
        startError = ::GetLastError();
        return std::nullopt;
    }
    ::CloseHandle(process.hThread);
    if (output) output->drainInto(*sink);
    // A request to end korven ends the wait; the console has sent the
    // program the same request.
    HANDLE waited[] = {process.hProcess, windows_signals::terminationHandle()};
    DWORD count = waited[1] ? 2 : 1;
    DWORD which = ::WaitForMultipleObjects(count, waited, FALSE, INFINITE);
    DWORD status = 0;
    if (which != WAIT_OBJECT_0 || !::GetExitCodeProcess(process.hProcess, &status)) {
        ::CloseHandle(process.hProcess);
        int ending = windows_signals::terminationStatus();
        return ending != 0 ? ending : -1;
    }
    ::CloseHandle(process.hProcess);
    // A program that Ctrl-C ended reports it as POSIX reports SIGINT.
    if (status == controlCExit) return 130;
    return static_cast<int>(status);
}

ProgramResult WindowsPlatform::runProgram(const std::string& path, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (holdsNul(arg)) return {StartFailure::NoResources, 0};
    }
    // The command tail goes to the program as written: it splits its own
    // command line and expands its own wildcards.
    std::string tail;
    for (std::size_t i = 1; i < args.size(); ++i) tail += " " + args[i];
    std::string application;
    std::string commandLine;
    if (isBatchFile(path)) {
        // The interpreter takes the text after /c with its first and last
        // quote removed: the batch file's name keeps its own quotes.
        application = getEnv("COMSPEC").value_or(std::string());
        if (application.empty()) application = systemInterpreter();
        commandLine = quotedArgument(application) + " /c \"\"" + path + "\"" + tail + "\"";
        if (!hasDirectoryPart(application)) application.clear();
    } else {
        application = path;
        commandLine = quotedArgument(args.empty() ? path : args[0]) + tail;
    }
    unsigned long error = 0;
    std::optional<int> status = startAndWait(wideOf(application), wideOf(commandLine), outputSink, error);
    if (!status) return {failureOf(error), 0};
    return {StartFailure::None, *status};
}

int WindowsPlatform::runShell(const std::string& interpreter, const std::string& text) {
    if (interpreter.empty() || holdsNul(interpreter) || holdsNul(text)) return -1;
    std::string application = hasDirectoryPart(interpreter) ? interpreter : std::string();
    unsigned long error = 0;
    return startAndWait(wideOf(application), wideOf(quotedArgument(interpreter) + " /c " + text), outputSink, error)
        .value_or(-1);
}

int WindowsPlatform::runInteractive(const std::string& interpreter) {
    if (interpreter.empty() || holdsNul(interpreter)) return -1;
    std::string application = hasDirectoryPart(interpreter) ? interpreter : std::string();
    unsigned long error = 0;
    int status = startAndWait(wideOf(application), wideOf(quotedArgument(interpreter)), nullptr, error).value_or(-1);
    // Every Ctrl-C typed while it ran was the interpreter's own.
    windows_signals::takeAttention();
    return status;
}

// Windows programs expand their own wildcards.
std::vector<std::string> WindowsPlatform::expandWildcard(const std::string&) { return {}; }

}  // namespace korven
