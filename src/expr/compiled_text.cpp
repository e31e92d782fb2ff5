#include "expr/compiled_text.h"

#include <algorithm>
#include <charconv>

#include "conditions/conditions.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/marked_text.h"
#include "text/tokenizer.h"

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

std::size_t nameEnd(std::string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && isNameChar(text[end])) ++end;
    return end;
}

// Whether text put right after a name would be read as part of it, or as
// the period that ends it.
bool joinsName(std::string_view text) { return !text.empty() && (isNameChar(text[0]) || text[0] == '.'); }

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
            literal.push_back(literalAmpersand);
            pos += 2;
            continue;
        }
        // A lone "&" is an error the textual path reports.
        if (!isNameStart(next)) return std::nullopt;
        std::size_t end = nameEnd(text, pos + 1);
        std::string_view name = text.substr(pos + 1, end - pos - 1);
        bool verbatim = false;
        std::optional<BuiltinFunction> function = findBuiltinFunction(name);
        if (function == BuiltinFunction::Nrstr && end + 1 < text.size() && text[end] == '(' && text[end + 1] == '&') {
            // The one shape &NRSTR(&NAME), whose value goes in as it is.
            std::size_t inner = end + 2;
            std::size_t innerEnd = nameEnd(text, inner);
            // "&" before a digit is no reference: inside the call it stays.
            if (inner < text.size() && isNameStart(text[inner]) && innerEnd < text.size() && text[innerEnd] == ')') {
                name = text.substr(inner, innerEnd - inner);
                end = innerEnd + 1;
                verbatim = true;
                function.reset();
            }
        }
        if (function) {
            if (end >= text.size() || text[end] != '(') return std::nullopt;
            pos = end + 1;
            std::optional<CompiledBuiltinCall> call = CompiledBuiltinCall::compile(*function, text, pos);
            if (!call) return std::nullopt;
            if (!literal.empty()) compiled.pieces.push_back({std::move(literal), -1, false});
            literal.clear();
            compiled.passesNeeded = std::max(compiled.passesNeeded, call->passes());
            compiled.pieces.push_back({{}, -1, false, static_cast<int>(compiled.calls.size())});
            compiled.calls.push_back(std::move(*call));
            continue;
        }
        std::optional<BoundReference> reference = bindableName(name);
        if (!reference) return std::nullopt;
        if (!literal.empty()) compiled.pieces.push_back({std::move(literal), -1, false});
        literal.clear();
        compiled.pieces.push_back({{}, static_cast<int>(compiled.references.size()), verbatim});
        compiled.references.push_back(std::move(*reference));
        pos = !verbatim && end < text.size() && text[end] == '.' ? end + 1 : end;
    }
    if (!literal.empty()) compiled.pieces.push_back({std::move(literal), -1, false});
    // A protected value beside other pieces would need its block to be
    // skipped by the expression test, and its own bytes 0xFD told from the
    // marker of "&&": it is compiled alone, or beside references only
    // where no evaluation follows.
    bool verbatim = false;
    bool literalAmpersands = false;
    for (const Piece& piece : compiled.pieces) {
        verbatim = verbatim || piece.verbatim;
        literalAmpersands = literalAmpersands || piece.literal.find(literalAmpersand) != std::string::npos;
    }
    if (verbatim && (literalAmpersands || (evaluate == Evaluate::Yes && compiled.pieces.size() != 1))) {
        return std::nullopt;
    }
    compiled.verbatimPieces = verbatim;
    return compiled;
}

bool CompiledText::substitute(Interpreter& in, std::string& out) {
    // With fewer passes a call would stay unevaluated in the text.
    if (passesNeeded > in.exec.scanLimit) return false;
    out.clear();
    protectedSpans.clear();
    bool literalAmpersands = false;
    // Set after a value inserted in place of "&NAME": the next pass would
    // read a name character or a period that followed into that name.
    bool nameMayGrow = false;
    for (const Piece& piece : pieces) {
        // The same bound as the textual passes: a value that doubles at
        // every run must not take all memory.
        if (out.size() > maxSubstitutedSize) raiseCondition(in, 16, Message::NotEnoughMemory);
        if (piece.call >= 0) {
            CompiledBuiltinCall& call = calls[static_cast<std::size_t>(piece.call)];
            std::string_view result;
            if (!call.run(in, result)) return false;
            if (call.protectedResult()) protectedSpans.emplace_back(out.size(), result.size());
            out += result;
            continue;
        }
        if (piece.reference < 0) {
            if (nameMayGrow && joinsName(piece.literal)) return false;
            nameMayGrow = false;
            out += piece.literal;
            literalAmpersands = literalAmpersands || piece.literal.find(literalAmpersand) != std::string::npos;
            continue;
        }
        BoundReference& reference = references[static_cast<std::size_t>(piece.reference)];
        char digits[8];
        std::string_view value = boundReferenceText(in, reference, digits);
        if (piece.verbatim) {
            out += value;
            continue;
        }
        if (!value.empty() && value[0] == '&' && !verbatimPieces) {
            // A value "&NAME" (or a chain of them) ends, once the passes
            // after this one have run, as the value of the last link. Two
            // chains side by side could meet at a pass between, the one's
            // name beside the other's value, and so could a chain and the
            // result of a call: left to the textual path.
            if (!calls.empty()) return false;
            Variable* first = reference.bind(in);
            Variable* end = nullptr;
            if (nameMayGrow || !reference.followChain(in, *first, end)) return false;
            value = end ? valueText(*end) : std::string_view();
            nameMayGrow = true;
        } else if (nameMayGrow && !value.empty()) {
            if (joinsName(value)) return false;
            nameMayGrow = false;
        }
        if (!insertsAsItIs(value, Rescan::Yes)) return false;
        out += value;
    }
    if (out.size() > maxSubstitutedSize) raiseCondition(in, 16, Message::NotEnoughMemory);
    // The text as the pass leaves it, "&&" as its marker byte, is what the
    // expression test reads.
    // A protected block alone is never an expression.
    bool protectedAlone = pieces.size() == 1 && pieces.front().verbatim;
    if (evaluate == Evaluate::Yes && !protectedAlone) {
        // The test skips protected results whole, as the passes mark them.
        if (looksLikeExpressionWithSpans(out, protectedSpans, marked)) return false;
    }
    if (literalAmpersands) std::replace(out.begin(), out.end(), literalAmpersand, '&');
    return true;
}

}  // namespace korven
