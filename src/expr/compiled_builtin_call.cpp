#include "expr/compiled_builtin_call.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/marked_text.h"

namespace korven {

namespace {

// Deeper calls are left to the textual passes, which keep their open calls
// on a stack of their own.
constexpr int maxNesting = 8;

std::size_t nameEnd(std::string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && isNameChar(text[end])) ++end;
    return end;
}

std::string_view codeText(std::int16_t code, char (&digits)[8]) {
    auto written = std::to_chars(digits, digits + sizeof digits, code);
    return std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
}

bool isProtectingFunction(BuiltinFunction function) {
    switch (function) {
    case BuiltinFunction::Str: case BuiltinFunction::Substr: case BuiltinFunction::Datatype:
    case BuiltinFunction::Nrstr: case BuiltinFunction::Sysdsn: case BuiltinFunction::Sysnsub:
        return true;
    default:
        return false;
    }
}

// A numeric argument the evaluator would give back as written: digits
// only. Its value is what toInteger makes of them, wrapped to 32 bits.
std::optional<std::int32_t> digitsValue(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<std::int32_t>(value);
}

// The bytes a value may not bring into an argument: NUL and the marker
// bytes, and "&" where the next pass scans the value again.
struct RefusedBytes {
    bool quoted[256] = {};
    bool rescanned[256] = {};
    constexpr RefusedBytes() {
        quoted[0] = rescanned[0] = true;
        for (int c = 0xFD; c < 256; ++c) quoted[c] = rescanned[c] = true;
        rescanned[static_cast<unsigned char>('&')] = true;
    }
};
constexpr RefusedBytes refusedBytes{};

}  // namespace

bool isSpecialByte(char c) { return c == '\0' || byteOf(c) >= 0xFD; }

bool insertsAsItIs(std::string_view value, Rescan rescan) {
    const bool* refused = rescan == Rescan::Yes ? refusedBytes.rescanned : refusedBytes.quoted;
    for (char c : value) {
        if (refused[byteOf(c)]) return false;
    }
    return true;
}

std::string_view boundReferenceText(Interpreter& in, BoundReference& reference, char (&digits)[8]) {
    const ConditionCodes& codes = in.codes;
    if (reference.kind == BoundReference::Kind::Lastcc && codes.lastccOwed) return codeText(codes.owedLastcc, digits);
    if (reference.kind == BoundReference::Kind::Maxcc && codes.maxccOwed) return codeText(codes.owedMaxcc, digits);
    Variable* variable = reference.bind(in);
    if (variable && variable->hasValue) return variableText(*variable);
    return {};
}

void appendWithProtectedSpans(std::string& out, std::string_view plain, const ProtectedSpans& spans) {
    std::size_t pos = 0;
    for (const auto& [start, size] : spans) {
        out.append(plain, pos, start - pos);
        appendProtectedBlock(out, plain.substr(start, size));
        pos = start + size;
    }
    out.append(plain, pos);
}

namespace {

// The bytes of plain text that may make its marked form look like an
// expression: the signs, the not-signs (beyond ASCII), and the blanks and
// ")" after which an operator word may stand.
struct ExpressionHints {
    bool hint[256] = {};
    constexpr ExpressionHints() {
        for (unsigned char c : {'+', '-', '*', '/', '>', '<', '=', '^', ')'}) hint[c] = true;
        for (int c = 0; c <= ' '; ++c) hint[c] = true;
        for (int c = 0x80; c < 256; ++c) hint[c] = true;
    }
};
constexpr ExpressionHints expressionHints{};

// False when the marked text certainly does not look like an expression:
// it holds no sign, and no operator word can follow a blank, a ")" or the
// end of a protected block. Bytes inside the blocks count too, which only
// makes the answer more cautious.
bool mayLookLikeExpression(std::string_view plain, const ProtectedSpans& spans) {
    for (char c : plain) {
        if (expressionHints.hint[byteOf(c)]) return true;
    }
    for (std::size_t i = 0; i < spans.size(); ++i) {
        std::size_t end = spans[i].first + spans[i].second;
        bool blockFollows = i + 1 < spans.size() && spans[i + 1].first == end;
        if (!blockFollows && end < plain.size() && isLetter(plain[end])) return true;
    }
    return false;
}

}  // namespace

bool looksLikeExpressionWithSpans(std::string_view plain, const ProtectedSpans& spans, std::string& scratch) {
    if (spans.empty()) return looksLikeExpression(plain);
    if (!mayLookLikeExpression(plain, spans)) return false;
    scratch.clear();
    appendWithProtectedSpans(scratch, plain, spans);
    return looksLikeExpression(scratch);
}

CompiledBuiltinCall::CompiledBuiltinCall(CompiledBuiltinCall&&) noexcept = default;
CompiledBuiltinCall& CompiledBuiltinCall::operator=(CompiledBuiltinCall&&) noexcept = default;
CompiledBuiltinCall::~CompiledBuiltinCall() = default;

// ---- Compiling ---------------------------------------------------------------

std::optional<CompiledBuiltinCall> CompiledBuiltinCall::compile(BuiltinFunction function, std::string_view text,
                                                                std::size_t& pos, int nesting) {
    if (function == BuiltinFunction::Sysdsn || nesting > maxNesting) return std::nullopt;
    CompiledBuiltinCall call(function);
    std::size_t argumentStart = pos;
    std::string literal;
    auto endLiteral = [&] {
        if (!literal.empty()) call.pieces.push_back({Piece::Kind::Literal, std::move(literal)});
        literal.clear();
    };
    int depth = 0;
    int innerPass = 0;
    bool protectedInside = false;
    for (;;) {
        // A call without its ")" runs to the end of the text.
        if (pos >= text.size()) return std::nullopt;
        char c = text[pos];
        if (isSpecialByte(c)) return std::nullopt;
        if (c == ')' && depth == 0) break;
        if (c != '&') {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            literal.push_back(c);
            ++pos;
            continue;
        }
        // "&&" and a lone "&" stay in the argument as marked text.
        char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
        if (!isNameStart(next)) return std::nullopt;
        std::size_t end = nameEnd(text, pos + 1);
        std::string_view name = text.substr(pos + 1, end - pos - 1);
        if (std::optional<BuiltinFunction> inner = findBuiltinFunction(name)) {
            if (end >= text.size() || text[end] != '(') return std::nullopt;
            std::size_t after = end + 1;
            std::optional<CompiledBuiltinCall> nested = compile(*inner, text, after, nesting + 1);
            if (!nested) return std::nullopt;
            endLiteral();
            innerPass = std::max(innerPass, nested->passes());
            protectedInside = protectedInside || nested->protectedResult();
            call.pieces.push_back({Piece::Kind::Call, {}, call.calls.size()});
            call.calls.push_back(std::move(*nested));
            pos = after;
            continue;
        }
        std::optional<BoundReference> reference = bindableName(name);
        if (!reference) return std::nullopt;
        endLiteral();
        innerPass = std::max(innerPass, 1);
        call.pieces.push_back({Piece::Kind::Reference, {}, call.references.size()});
        call.references.push_back(std::move(*reference));
        pos = end < text.size() && text[end] == '.' ? end + 1 : end;
    }
    endLiteral();
    std::string_view argumentText = text.substr(argumentStart, pos - argumentStart);
    ++pos;
    switch (function) {
    case BuiltinFunction::Nrstr:
        // NRSTR is evaluated in the pass that collects it: a call inside it
        // would stay pending within the protected result.
        if (!call.calls.empty()) return std::nullopt;
        call.evaluationPass = 1;
        return call;
    case BuiltinFunction::Str:
    case BuiltinFunction::Sysnsub:
        // Their result would hold the framing of the protected blocks inside.
        if (protectedInside) return std::nullopt;
        break;
    case BuiltinFunction::Eval: {
        std::optional<CompiledExpression> expression = CompiledExpression::compile(argumentText, nesting + 1);
        if (!expression) return std::nullopt;
        call.expression = std::make_unique<CompiledExpression>(std::move(*expression));
        break;
    }
    default:
        break;
    }
    call.evaluationPass = innerPass + 1;
    return call;
}

bool CompiledBuiltinCall::protectedResult() const { return isProtectingFunction(function); }

bool CompiledBuiltinCall::numericResult() const {
    return function == BuiltinFunction::Length || function == BuiltinFunction::Sysindex ||
           function == BuiltinFunction::Eval;
}

// ---- Running -------------------------------------------------------------------

bool CompiledBuiltinCall::assembleArgument(Interpreter& in) {
    argument.clear();
    protectedSpans.clear();
    // Values inserted are scanned again before the call runs, except under
    // NRSTR, which runs in the pass that inserts them.
    Rescan rescan = function == BuiltinFunction::Nrstr ? Rescan::No : Rescan::Yes;
    for (const Piece& piece : pieces) {
        switch (piece.kind) {
        case Piece::Kind::Literal:
            argument += piece.literal;
            break;
        case Piece::Kind::Reference: {
            char digits[8];
            std::string_view value = boundReferenceText(in, references[piece.index], digits);
            if (!insertsAsItIs(value, rescan)) return false;
            argument += value;
            break;
        }
        case Piece::Kind::Call: {
            CompiledBuiltinCall& nested = calls[piece.index];
            std::string_view value;
            if (!nested.run(in, value)) return false;
            if (nested.protectedResult()) protectedSpans.emplace_back(argument.size(), value.size());
            argument += value;
            break;
        }
        }
        // The textual passes report a text grown past the bound.
        if (argument.size() > maxSubstitutedSize) return false;
    }
    return true;
}

bool CompiledBuiltinCall::argumentLooksLikeExpression() {
    return looksLikeExpressionWithSpans(argument, protectedSpans, work);
}

// SUBSTR over the argument, whose markers it strips first: the bounds
// before the first ",", split at a ":", and the string after it.
bool CompiledBuiltinCall::substring(std::string_view& result) {
    std::string_view text = argument;
    std::size_t comma = text.find(',');
    std::string_view bounds = text.substr(0, comma);
    std::size_t colon = bounds.find(':');
    if (colon != std::string_view::npos && bounds.find(':', colon + 1) != std::string_view::npos) return false;
    std::int32_t start = -1;
    std::int32_t end = -1;
    if (colon != std::string_view::npos) {
        std::optional<std::int32_t> value = digitsValue(bounds.substr(0, colon));
        if (!value) return false;
        start = *value;
    }
    if (comma != std::string_view::npos) {
        std::optional<std::int32_t> value = digitsValue(bounds.substr(colon == std::string_view::npos ? 0 : colon + 1));
        if (!value) return false;
        end = *value;
    }
    std::string_view string = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // Every range the function refuses is reported by the textual path.
    if (start < 0 && end < 0) return false;
    if (start > 0 && end < 0) return false;
    if (start < 0 && end > 0) start = end;
    if (end < 0 || static_cast<std::size_t>(end) > string.size()) return false;
    std::size_t first = start < 1 ? 1 : static_cast<std::size_t>(start);
    auto last = static_cast<std::size_t>(end);
    result = first > last ? std::string_view() : string.substr(first - 1, last - first + 1);
    return true;
}

// SYSINDEX: the argument split at commas outside protected results, under
// CAPS after it is upper-cased.
std::optional<std::int32_t> CompiledBuiltinCall::position(Interpreter& in) {
    if (!in.options.asis) upperCaseInPlace(argument);
    std::string_view text = argument;
    std::size_t commas[2] = {};
    std::size_t count = 0;
    std::size_t span = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (span < protectedSpans.size() && protectedSpans[span].first == pos) {
            pos += protectedSpans[span++].second;
            continue;
        }
        if (text[pos] == ',') {
            if (count == 2) return std::nullopt;
            commas[count++] = pos;
        }
        ++pos;
    }
    if (count == 0) return std::nullopt;
    std::size_t haystackEnd = count == 2 ? commas[1] : text.size();
    std::string_view needle = text.substr(0, commas[0]);
    std::string_view haystack = text.substr(commas[0] + 1, haystackEnd - commas[0] - 1);
    std::int32_t start = 1;
    if (count == 2) {
        // A protected result in the start expression is refused by arithmetic.
        if (!protectedSpans.empty() && protectedSpans.back().first > commas[1]) return std::nullopt;
        std::optional<std::int32_t> value = digitsValue(text.substr(commas[1] + 1));
        if (!value || *value < 0) return std::nullopt;
        start = *value == 0 ? 1 : *value;
    }
    if (static_cast<std::size_t>(start) > haystack.size()) return std::nullopt;
    std::size_t found = haystack.find(needle, static_cast<std::size_t>(start - 1));
    if (found == std::string_view::npos) return 0;
    if (found >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<std::int32_t>(found + 1);
}

std::optional<std::int32_t> CompiledBuiltinCall::runNumber(Interpreter& in) {
    switch (function) {
    case BuiltinFunction::Eval:
        return expression->evaluate(in);
    case BuiltinFunction::Length:
        if (!assembleArgument(in) || argumentLooksLikeExpression()) return std::nullopt;
        return static_cast<std::int32_t>(argument.size());
    case BuiltinFunction::Sysindex:
        if (!assembleArgument(in)) return std::nullopt;
        return position(in);
    default:
        return std::nullopt;
    }
}

bool CompiledBuiltinCall::run(Interpreter& in, std::string_view& result) {
    if (numericResult()) {
        std::optional<std::int32_t> value = runNumber(in);
        if (!value) return false;
        char digits[16];
        auto written = std::to_chars(digits, digits + sizeof digits, *value);
        work.assign(digits, written.ptr);
        result = work;
        return true;
    }
    if (!assembleArgument(in)) return false;
    switch (function) {
    case BuiltinFunction::Str:
    case BuiltinFunction::Nrstr:
    case BuiltinFunction::Sysnsub:
        result = argument;
        return true;
    case BuiltinFunction::Substr:
        return substring(result);
    case BuiltinFunction::Datatype: {
        if (argumentLooksLikeExpression()) return false;
        // A protected result anywhere in the argument is no number.
        std::string_view text = argument;
        std::size_t digitsStart = !text.empty() && text[0] == '-' ? 1 : 0;
        bool number = protectedSpans.empty() &&
                      std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digitsStart), text.end(), isDigit);
        result = number ? "NUM" : "CHAR";
        return true;
    }
    case BuiltinFunction::Syscaps:
    case BuiltinFunction::Syslc:
        // The framing of protected text would stay in the plain result.
        if (!protectedSpans.empty()) return false;
        for (char& c : argument) c = function == BuiltinFunction::Syscaps ? toUpperAscii(c) : toLowerAscii(c);
        result = argument;
        return true;
    default:
        return false;
    }
}

}  // namespace korven
