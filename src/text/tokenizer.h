#pragma once
// Reads CLIST text one token at a time. tokenText is a view into the text
// being read, so the text must outlive the tokens taken from it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/case_fold.h"
#include "text/char_classes.h"

namespace korven {

enum class TokenKind : std::uint8_t {
    EndOfText = 0,
    Operator = 1,
    VariableRef = 2,   // &name, tokenText without the "&"
    Number = 3,
    Word = 4,          // also a whole marked block, or the empty word
};

class Tokenizer {
public:
    Tokenizer() = default;
    explicit Tokenizer(std::string_view text, std::size_t cursor = 0)
        : source(text), scanCursor(cursor) {}

    void nextToken();
    // At "%", 0xF2 or 0xF3, which no token takes, nextToken gives the empty
    // word and the cursor stays: no token after it can be read.
    bool atStop() const { return tokenKind == TokenKind::Word && tokenText.empty(); }
    // nextToken, stepping over the byte where it stops, so that a search for
    // a word always ends.
    void nextTokenMoving();

    void skipBlanks();
    // True when the cursor stands on the end of the text (or a NUL byte).
    bool atEnd() const;
    std::string_view rest() const { return source.substr(scanCursor < source.size() ? scanCursor : source.size()); }
    std::string_view text() const { return source; }
    std::size_t cursor() const { return scanCursor; }
    // Puts the cursor where a caller that read part of the text itself ends.
    void moveTo(std::size_t position) { scanCursor = position; }

    // Position of the current token's first byte in text (its "&" for a
    // variable reference).
    std::size_t tokenStart = 0;
    std::string_view tokenText;
    TokenKind tokenKind = TokenKind::EndOfText;

private:
    std::string_view source;
    std::size_t scanCursor = 0;

    char at(std::size_t pos) const { return pos < source.size() ? source[pos] : '\0'; }
    void takeOperator(std::size_t length);
    void takeNegation(std::size_t signLength);
    void takeRun(TokenKind kind);
};

// True when the current token is a word operator (EQ, AND, ...) standing
// where an operator may: the token after it can begin an operand. The
// caller knows that an operand comes before it.
bool standsAsOperator(const Tokenizer& scan);

// True when the current token can end an operand, so that a word operator
// may follow it.
bool endsOperand(const Tokenizer& scan);

}  // namespace korven
