/*
 * Converts text between UTF-8 and UTF-16 by asking the system for the length and then filling a
 * string of that size, and handles paths byte by byte, since no byte of a multibyte UTF-8
 * character equals an ASCII one.
 */
#include "platform/windows_text.h"

#include <windows.h>

#include <algorithm>

namespace korven {

std::wstring wideOf(std::string_view text) {
    // The system call fails on a length of zero, so empty text returns here.
    if (text.empty()) return {};
    int size = static_cast<int>(text.size());
    int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string utf8Of(std::wstring_view text) {
    if (text.empty()) return {};
    int size = static_cast<int>(text.size());
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::size_t directoryPartLength(std::string_view path) {
    std::size_t separator = path.find_last_of("\\/");
    // "C:\a\b" gives 5: the separator stays with the directory part.
    if (separator != std::string_view::npos) return separator + 1;
    if (path.size() >= 2 && path[1] == ':') return 2;
    return 0;
}

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // "C:" and "x" join as "C:x"; a backslash would turn the drive's current directory into its
    // root.
    if (!path.empty() && !isDirectorySeparatorChar(path.back()) && path.back() != ':') path += '\\';
    path.append(name);
    return path;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    // Sizes go first, because std::equal reads as many chars from b as a holds.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace korven
