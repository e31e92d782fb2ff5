#include "expr/compiled_text.h"

#include <charconv>

#include "expr/variable_store.h"
#include "interpreter.h"
#include "text/char_classes.h"

namespace korven {

namespace {

// The signs that make a text look like an expression.
bool isExpressionSign(char c) {
    switch (c) {
    case '+': case '-': case '*': case '/': case '>': case '<': case '=': case '^':
        return true;
    default:
        return false;
    }
}

// Bytes a compiled piece cannot carry: NUL, and the marker bytes.
bool isSpecialByte(char c) { return c == '\0' || byteOf(c) >= 0xFD; }

std::string_view codeText(std::int16_t code, char (&digits)[8]) {
    auto written = std::to_chars(digits, digits + sizeof digits, code);
    return std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
}

}  // namespace

std::optional<CompiledText> CompiledText::compile(std::string_view text, Evaluate evaluate) {
    CompiledText compiled;
    compiled.evaluate = evaluate;
    std::string literal;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (isSpecialByte(c)) return std::nullopt;
        if (evaluate == Evaluate::Yes && isExpressionSign(c)) return std::nullopt;
        if (c != '&') {
            literal.push_back(c);
            ++pos;
            continue;
        }
        char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
        if (next == '&') {
            literal.push_back('&');
            pos += 2;
            continue;
        }
        // A lone "&" is an error the textual path reports.
        if (!isNameStart(next)) return std::nullopt;
        std::size_t end = pos + 1;
        while (end < text.size() && isNameChar(text[end])) ++end;
        std::optional<BoundReference> reference = bindableName(text.substr(pos + 1, end - pos - 1));
        if (!reference) return std::nullopt;
        if (!literal.empty()) compiled.pieces.push_back({std::move(literal), -1});
        literal.clear();
        compiled.pieces.push_back({{}, static_cast<int>(compiled.references.size())});
        compiled.references.push_back(std::move(*reference));
        pos = end < text.size() && text[end] == '.' ? end + 1 : end;
    }
    if (!literal.empty()) compiled.pieces.push_back({std::move(literal), -1});
    return compiled;
}

bool CompiledText::substitute(Interpreter& in, std::string& out) {
    out.clear();
    for (const Piece& piece : pieces) {
        if (piece.reference < 0) {
            out += piece.literal;
            continue;
        }
        BoundReference& reference = references[static_cast<std::size_t>(piece.reference)];
        std::string_view value;
        char digits[8];
        const ConditionCodes& codes = in.codes;
        if (reference.kind == BoundReference::Kind::Lastcc && codes.lastccOwed) {
            value = codeText(codes.owedLastcc, digits);
        } else if (reference.kind == BoundReference::Kind::Maxcc && codes.maxccOwed) {
            value = codeText(codes.owedMaxcc, digits);
        } else if (Variable* variable = reference.bind(in); variable && variable->hasValue) {
            value = variableText(*variable);
        }
        for (char c : value) {
            if (c == '&' || isSpecialByte(c)) return false;
            if (evaluate == Evaluate::Yes && isExpressionSign(c)) return false;
        }
        out += value;
    }
    return true;
}

}  // namespace korven
