#pragma once
// Small text helpers shared by the executor's statement operations.

#include <string>
#include <string_view>

#include "text/char_classes.h"

namespace korven {

// The text without the blanks before and after it.
inline std::string_view trimBlanks(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// A condition holds when its substituted text is "1"; the blanks a
// statement leaves around it (IF &FLAG THEN) do not make it false.
inline bool conditionHolds(std::string_view condition) { return trimBlanks(condition) == "1"; }

inline void upperCaseInPlace(std::string& text) {
    for (char& c : text) c = toUpperAscii(c);
}

// One trace line: the pieces joined, then a newline.
inline std::string traceLine(std::string_view first, std::string_view second = {},
                             std::string_view third = {}) {
    std::string line;
    line.reserve(first.size() + second.size() + third.size() + 1);
    line.append(first).append(second).append(third).push_back('\n');
    return line;
}

}  // namespace korven
