// Console, environment and clock of the Win32 platform, the program's
// arguments and its large stack.
#include "platform/windows_platform.h"

#include <windows.h>
#include <shellapi.h>

#include <new>

#include "platform/system_platform.h"
#include "platform/windows_signals.h"
#include "platform/windows_streams.h"
#include "platform/windows_text.h"

namespace korven {

namespace {

constexpr std::size_t outputFlushSize = std::size_t{1} << 16;
constexpr wchar_t endOfFileKey = 0x1A;   // Ctrl-Z

// The system's error code, or 0 when every byte was written.
DWORD writeAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return ::GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        bytes.remove_prefix(written);
    }
    return 0;
}

std::string describeError(DWORD error) {
    wchar_t* text = nullptr;
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length ? utf8Of(std::wstring_view(text, length)) : "error " + std::to_string(error);
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

// The length of text without an incomplete UTF-8 sequence at its end, which
// waits in the buffer for the bytes that finish it.
std::size_t completeUtf8Length(std::string_view text) {
    std::size_t end = text.size();
    for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
        auto byte = static_cast<unsigned char>(text[end - back]);
        if ((byte & 0xC0) == 0x80) continue;   // a continuation byte
        std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? end - back : end;
    }
    return end;
}

}  // namespace

WindowsPlatform::WindowsPlatform()
    : output(::GetStdHandle(STD_OUTPUT_HANDLE)),
      input(::GetStdHandle(STD_INPUT_HANDLE)),
      error(::GetStdHandle(STD_ERROR_HANDLE)) {
    DWORD mode = 0;
    outputIsConsole = ::GetConsoleMode(output, &mode) != 0;
    errorIsConsole = ::GetConsoleMode(error, &mode) != 0;
    // The console shows what korven and the programs it starts write in
    // UTF-8; the code pages it had come back at the end.
    savedOutputCodePage = ::GetConsoleOutputCP();
    savedInputCodePage = ::GetConsoleCP();
    if (savedOutputCodePage != 0 && savedOutputCodePage != CP_UTF8) ::SetConsoleOutputCP(CP_UTF8);
    if (savedInputCodePage != 0 && savedInputCodePage != CP_UTF8) ::SetConsoleCP(CP_UTF8);
}

WindowsPlatform::~WindowsPlatform() {
    flushOut();
    releaseInput();
    if (savedOutputCodePage != 0 && savedOutputCodePage != CP_UTF8) ::SetConsoleOutputCP(savedOutputCodePage);
    if (savedInputCodePage != 0 && savedInputCodePage != CP_UTF8) ::SetConsoleCP(savedInputCodePage);
}

// ---- Console -------------------------------------------------------------

void WindowsPlatform::writeOut(std::string_view text) {
    outputBuffer.append(text);
    // A person watching the console sees each line as it is finished.
    bool lineDone = outputIsConsole && text.find('\n') != std::string_view::npos;
    if (lineDone || outputBuffer.size() >= outputFlushSize) flushOut();
}

void WindowsPlatform::flushOut() {
    if (outputBuffer.empty()) return;
    if (outputIsConsole) {
        outputBuffer.erase(0, writeConsole(output, outputBuffer));
        return;
    }
    writeToOutput(outputBuffer);
    outputBuffer.clear();
}

// A reader that went away (a closed pipe) is no failure; anything else is
// kept for outputFailure and nothing more is written.
void WindowsPlatform::writeToOutput(std::string_view bytes) {
    if (failedOutput || readerGone) return;
    DWORD error = writeAll(output, bytes);
    if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) readerGone = true;
    else if (error != 0) failedOutput = describeError(error);
}

void WindowsPlatform::writeError(std::string_view text) {
    flushOut();
    if (errorIsConsole) writeConsole(error, text);
    else writeAll(error, text);
}

// The console takes UTF-16, whatever its code page.
std::size_t WindowsPlatform::writeConsole(void* console, std::string_view text) {
    std::size_t complete = completeUtf8Length(text);
    std::wstring wide = wideOf(text.substr(0, complete));
    std::wstring_view rest = wide;
    while (!rest.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 14));
        DWORD written = 0;
        if (!::WriteConsoleW(console, rest.data(), chunk, &written, nullptr) || written == 0) break;
        rest.remove_prefix(written);
    }
    return complete;
}

bool WindowsPlatform::readLine(std::string& line) {
    flushOut();
    line.clear();
    if (inputKind == InputKind::Unknown) {
        DWORD mode = 0;
        if (::GetConsoleMode(input, &mode)) inputKind = InputKind::Console;
        else if (::GetFileType(input) == FILE_TYPE_DISK) inputKind = InputKind::Seekable;
        else inputKind = InputKind::Stream;
    }
    bool got = false;
    switch (inputKind) {
    case InputKind::Console: return readLineConsole(line);
    case InputKind::Seekable: got = readLineSeekable(line); break;
    default: got = readLineStream(line); break;
    }
    if (got && !line.empty() && line.back() == '\r') line.pop_back();
    return got;
}

// The console hands out one line per read, typed ahead lines staying in
// its buffer for whoever reads next. Ctrl-Z at the start of a line is the
// end of the input. Ctrl-C ends the read at once: the line is given up.
bool WindowsPlatform::readLineConsole(std::string& line) {
    std::wstring wide;
    wchar_t block[4096];
    bool reading = windows_signals::beginConsoleRead();
    while (reading) {
        DWORD got = 0;
        if (!::ReadConsoleW(input, block, sizeof block / sizeof block[0], &got, nullptr) || got == 0) break;
        wide.append(block, got);
        if (wide.back() == L'\n') break;
        if (wide.size() > maxLineLength) {
            windows_signals::endConsoleRead();
            throw std::bad_alloc();
        }
    }
    windows_signals::endConsoleRead();
    if (windows_signals::pending()) {
        // What was typed stays on the screen: what follows starts a line,
        // unless the read ended at an Enter, which the console shows.
        bool atLineStart = !wide.empty() && wide.back() == L'\n';
        if (outputIsConsole && !atLineStart) writeConsole(output, "\n");
        return true;
    }
    if (wide.empty() || wide[0] == endOfFileKey) return false;
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r')) wide.pop_back();
    line = utf8Of(wide);
    return true;
}

// A disk file is read in blocks; releaseInput moves the file pointer back
// over the part not handed out before anything else reads the handle.
bool WindowsPlatform::readLineSeekable(std::string& line) {
    return inputLines.takeLine(line, CarriageReturn::Kept, [this](char* into, std::size_t room) {
        DWORD got = 0;
        if (!::ReadFile(input, into, static_cast<DWORD>(room), &got, nullptr)) got = 0;
        return BlockRead{got, got == 0};
    });
}

// A pipe cannot be given back: it is read one byte at a time, so nothing
// beyond the line asked for is taken from it.
bool WindowsPlatform::readLineStream(std::string& line) {
    bool any = false;
    char c;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(input, &c, 1, &got, nullptr) || got == 0) return any;
        any = true;
        if (c == '\n') return true;
        if (line.size() >= maxLineLength) {
            line.clear();
            throw std::bad_alloc();
        }
        line.push_back(c);
    }
}

void WindowsPlatform::releaseInput() {
    if (inputKind != InputKind::Seekable) return;
    if (std::size_t unread = inputLines.unread(); unread > 0) {
        LARGE_INTEGER back;
        back.QuadPart = -static_cast<LONGLONG>(unread);
        ::SetFilePointerEx(input, back, nullptr, FILE_CURRENT);
    }
    inputLines.clear();
}

void WindowsPlatform::prepareForChild() {
    flushOut();
    for (WindowsOutputFile* file : openOutputs) file->flush();
    releaseInput();
}

// ---- Environment -----------------------------------------------------------

std::optional<std::string> WindowsPlatform::getEnv(const std::string& name) {
    if (name.empty() || holdsNul(name)) return std::nullopt;
    std::wstring wideName = wideOf(name);
    std::wstring value(256, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            // An empty value and a missing variable both give 0.
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (length < value.size()) {
            value.resize(length);
            return utf8Of(value);
        }
        value.resize(length);   // the size asked for, with its terminating NUL
    }
}

void WindowsPlatform::setEnv(const std::string& name, const std::optional<std::string>& value) {
    if (name.empty() || holdsNul(name) || (value && holdsNul(*value))) return;
    std::wstring wideName = wideOf(name);
    if (value) ::SetEnvironmentVariableW(wideName.c_str(), wideOf(*value).c_str());
    else ::SetEnvironmentVariableW(wideName.c_str(), nullptr);
}

// ---- Clock -------------------------------------------------------------------

LocalTime WindowsPlatform::now() {
    SYSTEMTIME local;
    ::GetLocalTime(&local);
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

// ---- Program -------------------------------------------------------------------

std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<WindowsPlatform>(); }

// The arguments come from the wide command line: the narrow ones main()
// receives are in the ANSI code page and lose every other character.
std::vector<std::string> programArguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return args;
    for (int i = 1; i < count; ++i) args.push_back(utf8Of(wide[i]));
    ::LocalFree(wide);
    return args;
}

// ---- Stack -------------------------------------------------------------------

namespace {

DWORD WINAPI runWork(LPVOID work) {
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

}  // namespace

void runWithLargeStack(const std::function<void()>& work) {
    constexpr SIZE_T stackSize = SIZE_T{1} << 30;   // reserved, committed as used
    HANDLE thread = ::CreateThread(nullptr, stackSize, runWork, const_cast<std::function<void()>*>(&work),
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        work();
        return;
    }
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
}

}  // namespace korven
