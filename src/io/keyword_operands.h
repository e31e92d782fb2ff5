#pragma once
// Operands written as the host's commands take them: KEYWORD or
// KEYWORD(value), separated by blanks or commas, as in
// ALLOC F(IN) DA('data.txt') SHR REUSE.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korven {

struct KeywordOperand {
    std::string_view keyword;
    std::optional<std::string_view> value;   // inside the parentheses
};

struct KeywordOperands {
    std::vector<KeywordOperand> operands;
    // When the text is not of this form: the piece that is wrong, such as
    // "F(X" with its parenthesis left open. Empty when all is well.
    std::string_view fault;
};

// Whether the text holds one of the keywords directly followed by "(" at
// the start of a word: that is what tells the keyword form of a statement
// from its positional one.
bool holdsKeywordOperand(std::string_view text, const std::vector<std::string_view>& keywords);

// Reads the operands. Parentheses nest, and inside quotes they are data.
KeywordOperands readKeywordOperands(std::string_view text);

// The words of a value, separated by blanks or commas outside quotes and
// parentheses: DA(a.txt, 'b c.txt' lib(m)) has three.
std::vector<std::string_view> valueWords(std::string_view value);

}  // namespace korven
