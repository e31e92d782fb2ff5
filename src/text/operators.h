#pragma once
// The binary operators of expressions and every way of writing them, listed
// once: the evaluator, its two-number shortcut and looksLikeExpression all
// read these tables.

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/char_classes.h"

namespace korven {

// The precedence is the level, OR lowest.
enum class Operator {
    Or, And,
    Equal, Greater, Less, GreaterEqual, LessEqual, NotEqual, NotGreater, NotLess,
    Add, Subtract,
    Multiply, Divide, Remainder,
    Power,
};

constexpr int comparisonLevel = 3;

constexpr int precedence(Operator op) {
    switch (op) {
    case Operator::Or: return 1;
    case Operator::And: return 2;
    case Operator::Add: case Operator::Subtract: return 4;
    case Operator::Multiply: case Operator::Divide: case Operator::Remainder: return 5;
    case Operator::Power: return 6;
    default: return comparisonLevel;
    }
}

struct OperatorSpelling {
    std::string_view text;
    Operator op;
};

// A token that begins with "=", ">", "<" or "^" must be one of these.
inline constexpr OperatorSpelling comparisonSpellings[] = {
    {"=", Operator::Equal},         {">", Operator::Greater},     {"<", Operator::Less},
    {">=", Operator::GreaterEqual}, {"<=", Operator::LessEqual},  {"^=", Operator::NotEqual},
    {"^>", Operator::NotGreater},   {"^<", Operator::NotLess},
};

// "+", "-", "*", "/", "//" and "**".
constexpr std::optional<Operator> arithmeticOperator(std::string_view token) {
    if (token.size() == 1) {
        switch (token[0]) {
        case '+': return Operator::Add;
        case '-': return Operator::Subtract;
        case '*': return Operator::Multiply;
        case '/': return Operator::Divide;
        default: return std::nullopt;
        }
    }
    if (token == "//") return Operator::Remainder;
    if (token == "**") return Operator::Power;
    return std::nullopt;
}

// Words that are operators where an operator may stand, between two
// operands, in any case. Procedures from the host write them more often
// than the signs.
inline constexpr OperatorSpelling mnemonicSpellings[] = {
    {"EQ", Operator::Equal},      {"NE", Operator::NotEqual},     {"LT", Operator::Less},
    {"GT", Operator::Greater},    {"LE", Operator::LessEqual},    {"GE", Operator::GreaterEqual},
    {"NG", Operator::NotGreater}, {"NL", Operator::NotLess},      {"AND", Operator::And},
    {"OR", Operator::Or},
};

// The operator a word spells, or nullopt. Words of other lengths are turned
// away before any comparison, as most words are.
constexpr std::optional<Operator> mnemonicOperator(std::string_view word) {
    if (word.size() != 2 && word.size() != 3) return std::nullopt;
    for (const OperatorSpelling& spelling : mnemonicSpellings) {
        if (spelling.text.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size(); ++i) same = same && toUpperAscii(word[i]) == spelling.text[i];
        if (same) return spelling.op;
    }
    return std::nullopt;
}

// The not-sign is a spelling of "^": in UTF-8 the two bytes C2 AC, in code
// page 437 the byte AA. An AA after a byte from 80 to FC continues a UTF-8
// character (e-circumflex is C3 AA) and is no sign; the marker bytes FD to
// FF are no part of one.
constexpr unsigned char notSignLead = 0xC2;
constexpr unsigned char notSignTrail = 0xAC;
constexpr unsigned char notSignByte = 0xAA;

constexpr bool mayStartNotSign(char c) { return byteOf(c) == notSignLead || byteOf(c) == notSignByte; }

// The length of the not-sign at pos (0: there is none).
constexpr std::size_t notSignLength(std::string_view text, std::size_t pos) {
    unsigned char c = byteOf(text[pos]);
    if (c == notSignLead) return pos + 1 < text.size() && byteOf(text[pos + 1]) == notSignTrail ? 2 : 0;
    if (c != notSignByte) return 0;
    unsigned char before = pos > 0 ? byteOf(text[pos - 1]) : 0;
    return before >= 0x80 && before < 0xFD ? 0 : 1;
}

// The comparison a token spells ("^=" also as the not-sign and "="), or
// nullopt for a token that is none of them.
constexpr std::optional<Operator> comparisonOperator(std::string_view token) {
    if (!token.empty() && mayStartNotSign(token[0])) {
        std::size_t sign = notSignLength(token, 0);
        if (sign == 0 || token.size() != sign + 1) return std::nullopt;
        switch (token[sign]) {
        case '=': return Operator::NotEqual;
        case '>': return Operator::NotGreater;
        case '<': return Operator::NotLess;
        default: return std::nullopt;
        }
    }
    for (const OperatorSpelling& spelling : comparisonSpellings) {
        if (spelling.text == token) return spelling.op;
    }
    return std::nullopt;
}

}  // namespace korven
