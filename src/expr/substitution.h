#pragma once
// Symbolic substitution of "&" references, built-in calls and "&&".

#include <string>
#include <string_view>

namespace korven {

struct Interpreter;

enum class Evaluate { No, Yes };

// The text with every reference replaced, in passes up to the SYSSCAN
// limit, then evaluated when asked and the text looks like an expression.
// The result holds no markers. Errors are raised.
std::string substitute(Interpreter& in, std::string_view text, Evaluate evaluate);

// Marked text without its markers: block headers and ends removed, the
// literal ampersand turned into "&".
std::string stripMarkers(std::string_view text);

// True when the text holds one of "+-*/><=^" outside protected blocks.
bool looksLikeExpression(std::string_view text);

}  // namespace korven
