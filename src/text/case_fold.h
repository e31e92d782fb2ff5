#pragma once
// The one case fold of names and keywords: ASCII letters only, so bytes one
// case bit away that are not letters, and letters beyond ASCII, stay apart.

#include <string>
#include <string_view>

namespace korven {

constexpr char toUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

inline void upperCaseInPlace(std::string& text) {
    for (char& c : text) c = toUpperAscii(c);
}

inline std::string upperCased(std::string_view text) {
    std::string result(text);
    upperCaseInPlace(result);
    return result;
}

// Compares without regard to the case of ASCII letters.
inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toUpperAscii(a[i]) != toUpperAscii(b[i])) return false;
    }
    return true;
}

}  // namespace korven
