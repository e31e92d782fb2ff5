#include "expr/substitution.h"

#include <charconv>
#include <optional>
#include <vector>

#include "conditions/conditions.h"
#include "expr/builtins.h"
#include "expr/evaluator.h"
#include "expr/expr_state.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "text/byte_scan.h"
#include "text/char_classes.h"

namespace korven {

namespace {

bool resultIsArgument(BuiltinFunction function) {
    return function == BuiltinFunction::Str || function == BuiltinFunction::Nrstr ||
           function == BuiltinFunction::Sysnsub;
}

// "&NRSTR(&NAME)" at pos, NAME a variable (no built-in name) with an
// optional period after it. Such a call quotes the value in the pass that
// inserts it, so its result is known without collecting an argument.
struct QuotedReference {
    std::string_view name;
    std::size_t end = 0;   // after the closing ")"
};

std::optional<QuotedReference> quotedReferenceAt(std::string_view text, std::size_t pos) {
    constexpr std::string_view opening = "&NRSTR(&";
    if (text.size() - pos <= opening.size() || toUpperAscii(text[pos + 1]) != 'N' ||
        !equalsIgnoreCase(text.substr(pos, opening.size()), opening)) {
        return std::nullopt;
    }
    std::size_t start = pos + opening.size();
    if (!isNameStart(text[start])) return std::nullopt;
    std::size_t end = start + 1;
    while (end < text.size() && isNameChar(text[end])) ++end;
    std::string_view name = text.substr(start, end - start);
    if (end < text.size() && text[end] == '.') ++end;
    if (end == text.size() || text[end] != ')' || findBuiltinFunction(name)) return std::nullopt;
    return QuotedReference{name, end + 1};
}

// "&LENGTH(&NRSTR(&NAME))" at pos: the length of the quoted value, which a
// later pass would count.
std::optional<QuotedReference> quotedLengthAt(std::string_view text, std::size_t pos) {
    constexpr std::string_view opening = "&LENGTH(";
    if (text.size() - pos <= opening.size() || !equalsIgnoreCase(text.substr(pos, opening.size()), opening)) {
        return std::nullopt;
    }
    std::optional<QuotedReference> quoted = quotedReferenceAt(text, pos + opening.size());
    if (!quoted || quoted->end == text.size() || text[quoted->end] != ')') return std::nullopt;
    ++quoted->end;
    return quoted;
}

std::size_t escapedSize(std::string_view plain) {
    std::size_t size = plain.size();
    for (std::size_t pos = findMarkerByte(plain, 0); pos < plain.size(); pos = findMarkerByte(plain, pos + 1)) ++size;
    return size;
}

void appendNumber(std::string& out, std::size_t number) {
    char digits[24];
    auto written = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, written.ptr);
}

// One pass over marked text into out (empty at the start). Open calls are
// kept on a stack rather than in nested function calls, so that calls
// nested arbitrarily deep cannot exhaust the native stack.
class Pass {
public:
    Pass(Interpreter& in, std::string_view input, std::string& out, std::vector<OpenCall>& open, bool lastPass)
        : out(out), in(in), input(input), open(open), lastPass(lastPass) {
        out.reserve(input.size());
    }

    void run() {
        for (;;) {
            if (!open.empty() && pos >= open.back().limit) {
                if (open.back().resumed) ++pos;   // its block end
                finishCall();
                continue;
            }
            if (pos >= input.size()) break;
            char c = input[pos];
            if (c == '&') {
                reference();
            } else if (c == blockStart) {
                markedUnit();
            } else if (open.empty() || open.back().resumed) {
                copyRun();
            } else {
                if (parenthesisEndsCall(c)) continue;
                out.push_back(c);
                ++pos;
            }
        }
    }

    std::string& out;
    bool replaced = false;
    // False when the output holds no "&" and no PendingCall outside
    // ProtectedBlocks: another pass would then copy it unchanged, and no
    // call framing is left to flatten.
    bool active = false;

private:
    std::size_t limit() const { return open.empty() ? input.size() : open.back().limit; }
    char peek(std::size_t at) const { return at < limit() ? input[at] : '\0'; }

    // Ordinary bytes (parentheses matter only inside a new call) up to the
    // next "&" or unit, in one append.
    void copyRun() {
        std::size_t end = findAnyOf<'&', 0xFF>(input.substr(0, limit()), pos + 1);
        out.append(input, pos, end - pos);
        pos = end;
    }

    void countReplacement() {
        replaced = true;
        if (!open.empty()) open.back().replacedInside = true;
    }

    // True when c is the ")" that closes the innermost new call (consumed).
    bool parenthesisEndsCall(char c) {
        OpenCall& call = open.back();
        if (c == '(') {
            ++call.depth;
        } else if (c == ')') {
            if (call.depth == 0) {
                ++pos;
                finishCall();
                return true;
            }
            --call.depth;
        }
        return false;
    }

    void reference() {
        char next = peek(pos + 1);
        if (isNameStart(next)) {
            std::size_t end = pos + 1;
            while (isNameChar(peek(end))) ++end;
            std::string_view name = input.substr(pos + 1, end - pos - 1);
            if (auto function = findBuiltinFunction(name)) {
                if (quoteAtOnce(*function)) return;
                if (peek(end) != '(') raiseCondition(in, 936, Message::MissingArgument);
                startCall(*function, end + 1);
                return;
            }
            pos = peek(end) == '.' ? end + 1 : end;
            std::string_view value = variableValue(in, name, systemValue);
            appendEscaped(out, value);
            if (value.find('&') != std::string_view::npos) active = true;
            if (out.size() > maxSubstitutedSize) raiseCondition(in, 16, Message::NotEnoughMemory);
            countReplacement();
        } else if (next == '&') {
            out.push_back(literalAmpersand);
            pos += 2;
        } else if (open.empty()) {
            raiseCondition(in, 900, Message::SingleAmpersand);
        } else {
            // Inside an argument a lone ampersand is kept.
            out.push_back('&');
            active = true;
            ++pos;
        }
    }

    // &NRSTR(&NAME) becomes its protected block at once, as collecting it
    // would make it; &LENGTH(&NRSTR(&NAME)) outside any call becomes the
    // number the next pass would give it, when there is a next pass.
    bool quoteAtOnce(BuiltinFunction function) {
        std::string_view text = input.substr(0, limit());
        if (function == BuiltinFunction::Nrstr) {
            std::optional<QuotedReference> quoted = quotedReferenceAt(text, pos);
            if (!quoted) return false;
            countReplacement();
            std::size_t header = out.size();
            openBlock(out, protectedKind);
            appendEscaped(out, variableValue(in, quoted->name, systemValue));
            if (out.size() > maxSubstitutedSize) raiseCondition(in, 16, Message::NotEnoughMemory);
            closeBlock(out, header);
            pos = quoted->end;
            return true;
        }
        // Digits written now are scanned again with what stands before
        // them, where a reference could take them into its name: only
        // output that needs no other pass may stand there.
        if (function != BuiltinFunction::Length || lastPass || !open.empty() || active) return false;
        std::optional<QuotedReference> quoted = quotedLengthAt(text, pos);
        if (!quoted) return false;
        std::string_view value = variableValue(in, quoted->name, systemValue);
        // Collected, the value would have stood in the output with both headers.
        if (out.size() + 2 * blockHeaderSize + 2 * value.size() > maxSubstitutedSize &&
            out.size() + 2 * blockHeaderSize + escapedSize(value) > maxSubstitutedSize) {
            raiseCondition(in, 16, Message::NotEnoughMemory);
        }
        countReplacement();
        appendNumber(out, value.size());
        pos = quoted->end;
        return true;
    }

    void startCall(BuiltinFunction function, std::size_t argumentStart) {
        countReplacement();
        std::size_t callLimit = limit();
        open.push_back({out.size(), static_cast<int>(function), callLimit, false, active});
        openBlock(out, static_cast<int>(function));
        pos = argumentStart;
    }

    void markedUnit() {
        MarkedUnit unit = markedUnitAt(input.substr(0, limit()), pos);
        if (unit.kind == UnitKind::Pending) {
            countReplacement();
            open.push_back({out.size(), unit.function, pos + unit.size - 1, true, active});
            out.append(input.substr(pos, blockHeaderSize));
            pos += blockHeaderSize;
            return;
        }
        // A 0xFF that starts no unit here might start one once the bytes
        // after it have changed: the output is then scanned again.
        if (unit.size == 0) active = true;
        std::size_t size = unit.size > 0 ? unit.size : 1;
        out.append(input.substr(pos, size));
        pos += size;
    }

    // Closes the innermost call: it stays pending when its argument changed
    // in this pass (NRSTR excepted), else it is evaluated in place.
    void finishCall() {
        OpenCall call = open.back();
        open.pop_back();
        auto function = static_cast<BuiltinFunction>(call.function);
        closeBlock(out, call.header);
        if (call.replacedInside && function != BuiltinFunction::Nrstr) {
            active = true;
            return;
        }
        if (resultIsArgument(function)) {
            // The collected block becomes the protected result where it
            // stands, so calls nested deep cost no copying.
            markBlockProtected(out, call.header);
            active = call.activeBefore;
            return;
        }
        std::size_t size = out.size() - call.header;
        std::string argument(blockContent(out, call.header, size));
        out.resize(call.header);
        std::string result = callBuiltinFunction(in, function, argument);
        out += result;
        active = call.activeBefore || findAnyOf<'&', 0xFF>(result, 0) != result.size();
        if (out.size() > maxSubstitutedSize) raiseCondition(in, 16, Message::NotEnoughMemory);
    }

    Interpreter& in;
    std::string_view input;
    std::size_t pos = 0;
    std::vector<OpenCall>& open;
    bool lastPass;
    std::string systemValue;   // a system variable's value while it is inserted
};

// The value of an expression, without markers.
std::string plainValue(Interpreter& in, std::string_view expression) {
    std::string value = evaluateExpression(in, expression);
    if (findMarkerByte(value) != value.size()) value = stripMarkers(value);
    return value;
}

// A text that is one &NRSTR(&NAME) call, blanks after it allowed: the
// value and those blanks, as the passes, the expression test (which a lone
// protected block never passes) and the stripping of markers would give.
std::optional<std::string> quotedValue(Interpreter& in, std::string_view text) {
    std::optional<QuotedReference> quoted = quotedReferenceAt(text, 0);
    if (!quoted) return std::nullopt;
    std::string_view after = text.substr(quoted->end);
    for (char c : after) {
        if (!isBlank(c)) return std::nullopt;
    }
    std::string scratch;
    std::string_view value = variableValue(in, quoted->name, scratch);
    if (blockHeaderSize + 2 * value.size() > maxSubstitutedSize &&
        blockHeaderSize + escapedSize(value) > maxSubstitutedSize) {
        raiseCondition(in, 16, Message::NotEnoughMemory);
    }
    std::string result;
    result.reserve(value.size() + after.size());
    result.append(value).append(after);
    return result;
}

}  // namespace

std::string substitute(Interpreter& in, std::string_view text, Evaluate evaluate) {
    int passLimit = in.exec.scanLimit;
    if (passLimit <= 0) return std::string(text);
    if (text.size() > 8 && text[0] == '&') {
        if (std::optional<std::string> value = quotedValue(in, text)) return *std::move(value);
    }
    std::size_t special = findAmpersandOrMarker(text);
    if (special == text.size()) {
        // Nothing to replace and nothing to mark or strip.
        if (evaluate == Evaluate::Yes && looksLikeExpression(text)) return plainValue(in, text);
        return std::string(text);
    }
    Pooled<std::string> first(in.expr.texts);
    Pooled<std::string> second(in.expr.texts);
    // The passes write into the two buffers in turn.
    std::string* current = &*first;
    std::string* next = &*second;
    // Without bytes 0xFD to 0xFF the statement's text is already its
    // marked text, and the first pass reads it where it is.
    std::string_view marked = text;
    if (findMarkerByte(text, special) != text.size()) {
        appendStatementText(*current, text);
        marked = *current;
    }
    if (findAnyOf<'&', 0xFF>(marked, 0) != marked.size()) {
        Pooled<std::vector<OpenCall>> calls(in.expr.callStacks);
        for (int pass = 1;; ++pass) {
            next->clear();
            calls->clear();
            Pass one(in, marked, *next, *calls, pass >= passLimit);
            one.run();
            std::swap(current, next);
            marked = *current;
            if (!one.replaced || !one.active || pass >= passLimit) {
                if (one.active) {
                    *next = flattenPendingCalls(*current);
                    marked = *next;
                }
                break;
            }
        }
    }
    if (evaluate == Evaluate::Yes && looksLikeExpression(marked)) return plainValue(in, marked);
    return stripMarkers(marked);
}

}  // namespace korven
