#pragma once

#include <string>

namespace korven {

// The last two decimal digits of a value that is not negative: dates and
// times in the fixed two-digit fields.
inline std::string twoDigits(int value) {
    char text[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), 0};
    return text;
}

}  // namespace korven
