// The program the console cases of the Windows tests start:
// "conprobe codepage" writes the console's output and input code pages;
// "conprobe sleep SECONDS" waits that long, so that a Ctrl-C can reach it.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc >= 2 && ::_stricmp(argv[1], "codepage") == 0) {
        std::string text = "output code page " + std::to_string(::GetConsoleOutputCP()) + ", input code page " +
                           std::to_string(::GetConsoleCP()) + "\n";
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return 0;
    }
    if (argc >= 3 && ::_stricmp(argv[1], "sleep") == 0) {
        ::Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
        return 0;
    }
    return 2;
}
