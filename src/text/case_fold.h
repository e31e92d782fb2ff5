#pragma once
// The one case fold of names and keywords: ASCII letters only, so bytes one
// case bit away that are not letters, and letters beyond ASCII, stay apart.

#include <string>
#include <string_view>

namespace korven {

// Without a branch: hashing and comparing names folds every byte.
constexpr char toUpperAscii(char c) {
    auto byte = static_cast<unsigned char>(c);
    return static_cast<char>(byte ^ (static_cast<unsigned>(byte - 'a') < 26u ? 0x20u : 0u));
}
constexpr char toLowerAscii(char c) {
    auto byte = static_cast<unsigned char>(c);
    return static_cast<char>(byte ^ (static_cast<unsigned>(byte - 'A') < 26u ? 0x20u : 0u));
}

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
    // Names are mostly written in the case they were stored in.
    if (a == b) return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toUpperAscii(a[i]) != toUpperAscii(b[i])) return false;
    }
    return true;
}

}  // namespace korven
