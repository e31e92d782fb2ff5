#pragma once
// CLIST expressions: 32-bit integer arithmetic, comparisons, AND and OR.

#include <cstdint>
#include <string>
#include <string_view>

namespace korven {

struct Interpreter;

// The value of the expression (marked text allowed). Errors are raised.
std::string evaluateExpression(Interpreter& in, std::string_view text);

// An optional "-" followed by one or more digits, nothing else.
bool isInteger(std::string_view text);
// Lenient: leading blanks, one sign, digits up to the first other byte,
// modulo 2^32; 0 without digits.
std::int32_t toInteger(std::string_view text);

}  // namespace korven
