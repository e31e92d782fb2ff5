/*
 * Cuts CLIST text into tokens, one for each call of nextToken, which chooses by the byte under the
 * cursor and the one after it. The take functions set the token's kind and a view of its bytes,
 * then move the cursor past them. A word operator such as EQ comes out as a plain Word, so
 * standsAsOperator and endsOperand look at the tokens around it to tell an operator from an
 * operand.
 */
#include "text/tokenizer.h"

#include "text/char_classes.h"
#include "text/marked_text.h"
#include "text/operators.h"

namespace korven {

void Tokenizer::skipBlanks() {
    while (scanCursor < source.size() && isBlank(source[scanCursor])) ++scanCursor;
}

// In "A%B" the calls give A, the empty word and B; with nextToken alone the empty word would come
// back for ever.
void Tokenizer::nextTokenMoving() {
    nextToken();
    if (atStop()) ++scanCursor;
}

bool Tokenizer::atEnd() const { return at(scanCursor) == '\0'; }

void Tokenizer::takeOperator(std::size_t length) {
    tokenKind = TokenKind::Operator;
    tokenText = source.substr(scanCursor, length);
    scanCursor += length;
}

// "^" or the not-sign, with every comparison sign that follows it.
void Tokenizer::takeNegation(std::size_t signLength) {
    std::size_t length = signLength;
    // A run such as "^==" becomes one token, which comparisonOperator then turns away, instead of
    // a valid "^=" with a stray "=" after it.
    for (char n = at(scanCursor + length); n == '=' || n == '>' || n == '<'; n = at(scanCursor + length)) ++length;
    takeOperator(length);
}

// A Number or Word: every byte up to the next delimiter or not-sign. A
// marked unit inside the run is taken whole, so a delimiter inside
// protected text never splits it.
void Tokenizer::takeRun(TokenKind kind) {
    std::size_t end = scanCursor;
    for (;;) {
        RunEnd stop = RunEnd::None;
        while (end < source.size() && (stop = runEndAt(source[end])) == RunEnd::None) ++end;
        if (end == source.size() || stop == RunEnd::Delimiter) break;
        if (stop == RunEnd::MarkedUnit) {
            std::size_t unit = markedUnitSize(source, end);
            // A size of 0 still moves on one byte, or the loop would stay here for ever.
            end += unit > 0 ? unit : 1;
            continue;
        }
        // A not-sign ends the run, or is the token itself.
        std::size_t sign = notSignLength(source, end);
        if (sign == 0) {
            ++end;
            continue;
        }
        // A not-sign is the token itself when the word has no byte yet. After "A" it ends the
        // word, and the next call starts on it.
        if (end == scanCursor && kind == TokenKind::Word) {
            takeNegation(sign);
            return;
        }
        break;
    }
    tokenKind = kind;
    tokenText = source.substr(scanCursor, end - scanCursor);
    scanCursor = end;
}

void Tokenizer::nextToken() {
    tokenKind = TokenKind::EndOfText;
    tokenText = {};
    skipBlanks();
    tokenStart = scanCursor;
    char c = at(scanCursor);
    char following = at(scanCursor + 1);
    switch (c) {
    case '\0':
        return;
    case '&':
        if (isNameStart(following)) {
            std::size_t start = scanCursor + 1;
            std::size_t end = start;
            while (end < source.size() && isNameChar(source[end])) ++end;
            tokenKind = TokenKind::VariableRef;
            tokenText = source.substr(start, end - start);
            // The period that ends a name is used up but is not in tokenText: "&A.B" gives the
            // reference A, then the word B.
            scanCursor = (at(end) == '.') ? end + 1 : end;
            return;
        }
        takeOperator(following == '&' ? 2 : 1);
        return;
    case '|':
        takeOperator(following == '|' ? 2 : 1);
        return;
    case '^':
        takeNegation(1);
        return;
    case '>': case '<':
        takeOperator(following == '=' ? 2 : 1);
        return;
    case '/':
        takeOperator(following == '/' ? 2 : 1);
        return;
    case '*':
        takeOperator(following == '*' ? 2 : 1);
        return;
    case '+': case '-': case '=': case '(': case ')': case ':': case ',':
        takeOperator(1);
        return;
    default:
        break;
    }
    if (isDigit(c)) {
        takeRun(TokenKind::Number);
        return;
    }
    // A protected or pending unit at the start is a token by itself, even with text right after
    // it; other units go on to takeRun.
    if (c == blockStart) {
        if (MarkedUnit unit = markedUnitAt(source, scanCursor);
            unit.kind == UnitKind::Protected || unit.kind == UnitKind::Pending) {
            tokenKind = TokenKind::Word;
            tokenText = source.substr(scanCursor, unit.size);
            scanCursor += unit.size;
            return;
        }
    }
    if (c == literalAmpersand) {
        takeOperator(1);
        return;
    }
    // "%", 0xF2 and 0xF3 are delimiters no step above takes: the empty
    // word, and the cursor stays. A not-sign here is taken by the run.
    takeRun(TokenKind::Word);
}

namespace {

bool beginsOperand(const Tokenizer& scan) {
    switch (scan.tokenKind) {
    case TokenKind::Word: return !scan.tokenText.empty();
    case TokenKind::Number:
    case TokenKind::VariableRef: return true;
    case TokenKind::Operator: return scan.tokenText == "(" || scan.tokenText == "+" || scan.tokenText == "-";
    case TokenKind::EndOfText: break;
    }
    return false;
}

}  // namespace

bool standsAsOperator(const Tokenizer& scan) {
    if (scan.tokenKind != TokenKind::Word || !mnemonicOperator(scan.tokenText)) return false;
    // The look ahead runs on a copy, so the caller's cursor stays put. In "A EQ -1" the sign can
    // begin an operand, so EQ is an operator; in "A EQ" nothing follows, and it is not.
    Tokenizer following = scan;
    following.nextToken();
    return beginsOperand(following);
}

bool endsOperand(const Tokenizer& scan) {
    switch (scan.tokenKind) {
    case TokenKind::Word: return !scan.tokenText.empty();
    case TokenKind::Number:
    case TokenKind::VariableRef: return true;
    case TokenKind::Operator: return scan.tokenText == ")";
    case TokenKind::EndOfText: break;
    }
    return false;
}

}  // namespace korven
