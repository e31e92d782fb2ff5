// Started programs of the Win32 platform: lookup in the current directory
// and on PATH with the extensions of PATHEXT, CreateProcess and the wait,
// batch files and lines through the command interpreter.
#include <windows.h>

#include "platform/windows_platform.h"
#include "platform/windows_text.h"

namespace korven {

namespace {

constexpr std::string_view defaultExtensions = ".COM;.EXE;.BAT;.CMD";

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

// The path of an existing file (no directory) of that name, with its last
// component spelt as the directory has it.
std::optional<std::string> existingFile(const std::string& candidate) {
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileExW(wideOf(candidate).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                       nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(search);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return candidate.substr(0, directoryPartLength(candidate)) + utf8Of(entry.cFileName);
}

// The name as written when its extension is one of those that run, then
// the name with each extension appended, in PATHEXT's order.
std::optional<std::string> programIn(const std::string& directory, std::string_view name,
                                     const std::vector<std::string>& extensions) {
    std::string base = joinPath(directory, name);
    std::string_view written = extensionOf(name);
    if (!written.empty()) {
        for (const std::string& extension : extensions) {
            if (!sameIgnoringCase(written, extension)) continue;
            if (auto path = existingFile(base)) return path;
            break;
        }
    }
    for (const std::string& extension : extensions) {
        if (auto path = existingFile(base + extension)) return path;
    }
    return std::nullopt;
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

}  // namespace

// Names holding a wildcard of FindFirstFile or a quote name no program.
std::optional<std::string> WindowsPlatform::findProgram(std::string_view name) {
    if (name.empty() || holdsNul(name) || name.find_first_of("*?<>\"|") != std::string_view::npos) return std::nullopt;
    std::string extensionList = getEnv("PATHEXT").value_or(std::string());
    std::vector<std::string> extensions = splitList(extensionList.empty() ? defaultExtensions : extensionList);
    if (hasDirectoryPart(name)) {
        std::size_t cut = directoryPartLength(name);
        return programIn(std::string(name.substr(0, cut)), name.substr(cut), extensions);
    }
    if (auto path = programIn(std::string(), name, extensions)) return path;
    for (const std::string& directory : splitList(getEnv("PATH").value_or(std::string()))) {
        if (auto path = programIn(directory, name, extensions)) return path;
    }
    return std::nullopt;
}

std::optional<int> WindowsPlatform::startAndWait(const std::wstring& application, std::wstring commandLine,
                                                 unsigned long& startError) {
    prepareForChild();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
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
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (!::GetExitCodeProcess(process.hProcess, &status)) status = static_cast<DWORD>(-1);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

ProgramResult WindowsPlatform::runProgram(const std::string& path, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (holdsNul(arg)) return {StartFailure::NoResources, 0};
    }
    std::string tail;
    for (std::size_t i = 1; i < args.size(); ++i) tail += " " + quotedArgument(args[i]);
    std::string application;
    std::string commandLine;
    if (isBatchFile(path)) {
        // The interpreter takes the text after /c with its first and last
        // quote removed: the batch file's name keeps its own quotes.
        application = getEnv("COMSPEC").value_or(std::string());
        if (application.empty()) application = "cmd.exe";
        commandLine = quotedArgument(application) + " /c \"" + quotedArgument(path) + tail + "\"";
        if (!hasDirectoryPart(application)) application.clear();
    } else {
        application = path;
        commandLine = quotedArgument(args.empty() ? path : args[0]) + tail;
    }
    unsigned long error = 0;
    std::optional<int> status = startAndWait(wideOf(application), wideOf(commandLine), error);
    if (!status) return {failureOf(error), 0};
    return {StartFailure::None, *status};
}

int WindowsPlatform::runShell(const std::string& interpreter, const std::string& text) {
    if (interpreter.empty() || holdsNul(interpreter) || holdsNul(text)) return -1;
    std::string application = hasDirectoryPart(interpreter) ? interpreter : std::string();
    unsigned long error = 0;
    return startAndWait(wideOf(application), wideOf(quotedArgument(interpreter) + " /c " + text), error).value_or(-1);
}

int WindowsPlatform::runInteractive(const std::string& interpreter) {
    if (interpreter.empty() || holdsNul(interpreter)) return -1;
    std::string application = hasDirectoryPart(interpreter) ? interpreter : std::string();
    unsigned long error = 0;
    return startAndWait(wideOf(application), wideOf(quotedArgument(interpreter)), error).value_or(-1);
}

// Windows programs expand their own wildcards.
std::vector<std::string> WindowsPlatform::expandWildcard(const std::string&) { return {}; }

}  // namespace korven
