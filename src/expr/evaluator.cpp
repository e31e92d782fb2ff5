#include "expr/evaluator.h"

#include "expr/char_classes.h"
#include "interpreter.h"

namespace korven {

bool isInteger(std::string_view text) {
    std::size_t pos = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (pos == text.size()) return false;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos])) return false;
    }
    return true;
}

std::int32_t toInteger(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    std::uint32_t value = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

// Placeholder: the text is its own value.
std::string evaluateExpression(Interpreter&, std::string_view text) { return std::string(text); }

}  // namespace korven
