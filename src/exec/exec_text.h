#pragma once
// Small text helpers shared by the executor's statement operations.

#include <string>
#include <string_view>

#include "text/char_classes.h"

namespace korven {

// A condition holds when its substituted text is "1"; the blanks a
// statement leaves around it (IF &FLAG THEN) do not make it false.
inline bool conditionHolds(std::string_view condition) { return trimBlanks(condition) == "1"; }

// One trace line: the pieces joined, then a newline.
inline std::string traceLine(std::string_view first, std::string_view second = {},
                             std::string_view third = {}) {
    std::string line;
    line.reserve(first.size() + second.size() + third.size() + 1);
    line.append(first).append(second).append(third).push_back('\n');
    return line;
}

}  // namespace korven
