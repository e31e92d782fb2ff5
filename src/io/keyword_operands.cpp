/*
 * Splits operand text such as F(IN) DA('data.txt') SHR into keywords with optional values, and a
 * value into its words. holdsKeywordOperand only tests whether one of the given keywords is there
 * with a parenthesis; readKeywordOperands does the full split, and valueWords takes apart one
 * value from it. Blanks and commas separate alike, and inside values quotes and nested parentheses
 * keep text together. What a keyword means is left to the caller, and valueWords returns views, so
 * the text behind them has to outlive them.
 */
#include "io/keyword_operands.h"

#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

bool isSeparator(char c) { return isBlank(c) || c == ','; }

// The position after the quote that closes the one at start, or the end.
std::size_t afterQuote(std::string_view text, std::size_t start) {
    // A doubled quote needs no case of its own: 'IT''S' is passed as two quoted pieces, back to
    // back.
    std::size_t close = text.find(text[start], start + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
}

// The position of the ")" that closes the "(" at open; npos when none does.
std::size_t closingParenthesis(std::string_view text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size();) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            i = afterQuote(text, i);
            continue;
        }
        if (c == '(') ++depth;
        // The scan starts on a "(", so depth is at least 1 at the first ")". In "(A(B)C)" it runs
        // 1, 2, 1, 0 and the result is 6.
        if (c == ')' && --depth == 0) return i;
        ++i;
    }
    return std::string_view::npos;
}

}  // namespace

bool holdsKeywordOperand(std::string_view text, const std::vector<std::string_view>& keywords) {
    for (std::size_t start = 0; start < text.size();) {
        while (start < text.size() && isSeparator(text[start])) ++start;
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end]) && text[end] != '(') ++end;
        // The parenthesis must follow directly: F(IN) counts, a bare F or F (IN) does not.
        if (end < text.size() && text[end] == '(') {
            for (std::string_view keyword : keywords) {
                if (equalsIgnoreCase(text.substr(start, end - start), keyword)) return true;
            }
        }
        while (end < text.size() && !isSeparator(text[end])) ++end;
        start = end;
    }
    return false;
}

KeywordOperands readKeywordOperands(std::string_view text) {
    KeywordOperands result;
    std::size_t position = 0;
    for (;;) {
        while (position < text.size() && isSeparator(text[position])) ++position;
        if (position >= text.size()) return result;
        std::size_t start = position;
        while (position < text.size() && !isSeparator(text[position]) && text[position] != '(' &&
               text[position] != ')') {
            ++position;
        }
        KeywordOperand operand{text.substr(start, position - start), std::nullopt};
        if (position < text.size() && text[position] == '(') {
            std::size_t close = closingParenthesis(text, position);
            if (close == std::string_view::npos) {
                result.fault = text.substr(start);
                return result;
            }
            // F() gets a value that is present but empty, unlike a bare F, which has none; callers
            // tell the two apart with has_value.
            operand.value = text.substr(position + 1, close - position - 1);
            position = close + 1;
        }
        bool glued = position < text.size() && !isSeparator(text[position]);
        if (operand.keyword.empty() || glued) {
            // A stray ")" or text run on after the closing one.
            std::size_t end = position;
            while (end < text.size() && !isSeparator(text[end])) ++end;
            // F(IN)SHR and SHR) each become the fault as a whole. Operands read earlier stay in
            // the result, so fault has to be checked first.
            result.fault = text.substr(start, end - start);
            return result;
        }
        result.operands.push_back(operand);
    }
}

// Quotes stay on the words, and 'my data.txt' or A(B C) is one word. A value of separators alone
// gives no words.
std::vector<std::string_view> valueWords(std::string_view value) {
    std::vector<std::string_view> words;
    std::size_t position = 0;
    for (;;) {
        while (position < value.size() && isSeparator(value[position])) ++position;
        if (position >= value.size()) return words;
        std::size_t start = position;
        while (position < value.size() && !isSeparator(value[position])) {
            char c = value[position];
            if (c == '\'' || c == '"') {
                position = afterQuote(value, position);
            } else if (c == '(') {
                std::size_t close = closingParenthesis(value, position);
                position = close == std::string_view::npos ? value.size() : close + 1;
            } else {
                ++position;
            }
        }
        words.push_back(value.substr(start, position - start));
    }
}

}  // namespace korven
