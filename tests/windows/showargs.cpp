// The program the Windows golden cases start: "showargs STATUS [ARG...]"
// writes each ARG in brackets on a line of its own, as the C runtime read
// it from the command line, and exits with STATUS (0 when there is none).
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

std::string utf8Of(const wchar_t* text) {
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(length > 0 ? static_cast<std::size_t>(length - 1) : 0, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!args) return 255;
    std::string text;
    for (int i = 2; i < count; ++i) text += "[" + utf8Of(args[i]) + "]\n";
    int status = count > 1 ? std::atoi(utf8Of(args[1]).c_str()) : 0;
    ::LocalFree(args);
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return status;
}
