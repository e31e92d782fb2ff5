#pragma once
// Symbolic substitution of "&" references, built-in calls and "&&".

#include <string>
#include <string_view>

#include "text/marked_text.h"

namespace korven {

struct Interpreter;

enum class Evaluate { No, Yes };

// The text with every reference replaced, in passes up to the SYSSCAN
// limit, then evaluated when asked and the text looks like an expression.
// The result holds no markers; bytes 0xFD to 0xFF of inserted values come
// out unchanged. Errors are raised.
std::string substitute(Interpreter& in, std::string_view text, Evaluate evaluate);

// Substituted texts longer than this raise "Not Enough Memory": a value
// that doubles at every pass would otherwise exhaust memory.
constexpr std::size_t maxSubstitutedSize = std::size_t{1} << 26;

}  // namespace korven
