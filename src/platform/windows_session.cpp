// What the Win32 platform tells about the session: the login name, the
// machine, the version of Windows, the console and the processor time.
#include <windows.h>

#include "platform/windows_platform.h"
#include "platform/windows_text.h"

namespace korven {

namespace {

// A call that fills a buffer of wide characters and gives the length it
// needs in size when the buffer is too small.
template <typename Call>
std::string askForText(Call call) {
    std::wstring text(256, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(text.size());
        if (call(text.data(), &size)) {
            text.resize(std::wcslen(text.c_str()));
            return utf8Of(text);
        }
        if (::GetLastError() != ERROR_MORE_DATA && ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        text.resize(std::max<std::size_t>(size + 1, text.size() * 2));
    }
    return {};
}

// GetVersionEx answers with the version a program declares it knows of;
// RtlGetVersion tells the real one.
std::string windowsVersion() {
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    auto get = ntdll ? reinterpret_cast<GetVersion>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                     : nullptr;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!get || get(&version) != 0) return "Windows";
    return "Windows " + std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) + "." +
           std::to_string(version.dwBuildNumber);
}

}  // namespace

SessionFacts WindowsPlatform::sessionFacts() {
    SessionFacts facts;
    facts.userName = askForText([](wchar_t* buffer, DWORD* size) { return ::GetUserNameW(buffer, size) != 0; });
    facts.hostName = askForText([](wchar_t* buffer, DWORD* size) {
        return ::GetComputerNameExW(ComputerNameDnsHostname, buffer, size) != 0;
    });
    facts.systemName = windowsVersion();
    DWORD mode = 0;
    facts.interactive = ::GetConsoleMode(input, &mode) != 0;
    return facts;
}

std::int64_t WindowsPlatform::processorTime() {
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    auto ticks = [](const FILETIME& time) {
        return (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // The times count in steps of 100 ns.
    return (ticks(kernel) + ticks(user)) / 100000;
}

}  // namespace korven
