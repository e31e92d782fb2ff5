/*
 * Writes, reads and removes the units embedded in marked text, and tests whether such text holds
 * an operator. A block is opened with an empty length, its content is appended, and closing it
 * fills the length in, which needs the position where the block was opened. Stripping, flattening
 * and the sign search share one decoder, which checks a unit before reporting it, and they pass
 * over a 0xFF it rejects as a single ordinary byte. The expression test reads tokens only when no
 * sign was found.
 */
#include "text/marked_text.h"

#include <cstring>
#include <vector>

#include "text/byte_scan.h"
#include "text/char_classes.h"
#include "text/operators.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

constexpr unsigned kindBase = 0x80;
constexpr unsigned escapeBase = 0xC0;
constexpr unsigned digitBase = 0x80;
constexpr int lastFunction = 11;

unsigned byteAt(std::string_view text, std::size_t pos) { return static_cast<unsigned char>(text[pos]); }

}  // namespace

// Validates as it decodes: a unit is reported only when its kind, length digits and end byte all
// fit, otherwise the result is kind None with size 0. Callers that advance by the size must handle
// that 0 themselves.
MarkedUnit markedUnitAfterStart(std::string_view text, std::size_t pos) {
    unsigned second = byteAt(text, pos + 1);
    if (second >= escapeBase && second < escapeBase + 3) return {UnitKind::Escape, 0, escapeSize};
    int function = static_cast<int>(second) - static_cast<int>(kindBase);
    if (function < 1 || function > lastFunction) return {};
    // The smallest block is a header and an end byte, nine bytes; with fewer left, the digit reads
    // below would run past the text.
    if (text.size() - pos < blockHeaderSize + 1) return {};
    std::size_t length = 0;
    // The digits are stored least significant first, so they are read from the last back. Digits
    // 0x89, 0x81 and four times 0x80 give 1, then 1 * 64 + 9 = 73.
    for (std::size_t i = blockLengthDigits; i-- > 0;) {
        unsigned digit = byteAt(text, pos + 2 + i);
        if (digit < digitBase || digit >= digitBase + 64) return {};
        length = (length << 6) | (digit - digitBase);
    }
    // This must come before the end byte is read, since the length picks its position. The lower
    // bound also keeps the subtraction in blockContent from wrapping.
    if (length < blockHeaderSize + 1 || length > text.size() - pos) return {};
    if (text[pos + length - 1] != blockEnd) return {};
    return {function == protectedKind ? UnitKind::Protected : UnitKind::Pending, function, length};
}

void openBlock(std::string& out, int kind) {
    out.push_back(blockStart);
    out.push_back(static_cast<char>(kindBase + static_cast<unsigned>(kind)));
    // Until closeBlock runs these digits read as length 0, which the decoder rejects, so an open
    // block is not yet a unit.
    out.append(blockLengthDigits, static_cast<char>(digitBase));
}

void closeBlock(std::string& out, std::size_t start) {
    out.push_back(blockEnd);
    // Taken after the end byte is appended, so the length covers header, content and end: content
    // "abc" gives 8 + 3 + 1 = 12, and the first digit becomes 0x8C.
    std::size_t length = out.size() - start;
    for (std::size_t i = 0; i < blockLengthDigits; ++i) {
        out[start + 2 + i] = static_cast<char>(digitBase + ((length >> (6 * i)) & 0x3F));
    }
}

void appendProtectedBlock(std::string& out, std::string_view content) {
    std::size_t start = out.size();
    openBlock(out, protectedKind);
    out.append(content);
    closeBlock(out, start);
}

void appendEscaped(std::string& out, std::string_view plain) {
    for (std::size_t pos = 0;;) {
        std::size_t marker = findMarkerByte(plain, pos);
        out.append(plain.data() + pos, marker - pos);
        if (marker == plain.size()) return;
        out.push_back(blockStart);
        // 0xFD, 0xFE and 0xFF become 0xC0, 0xC1 and 0xC2 after the start byte, so a raw 0xFE is
        // written as 0xFF 0xC1.
        out.push_back(static_cast<char>(escapeBase + (byteAt(plain, marker) - 0xFD)));
        pos = marker + 1;
    }
}

std::string escapeMarkers(std::string_view plain) {
    std::string out;
    out.reserve(plain.size());
    appendEscaped(out, plain);
    return out;
}

void appendStatementText(std::string& out, std::string_view text) { appendEscaped(out, text); }

std::string stripMarkers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t marker = findMarkerByte(text, pos);
        out.append(text, pos, marker - pos);
        pos = marker;
        if (pos == text.size()) break;
        char c = text[pos];
        if (c == blockStart) {
            MarkedUnit unit = markedUnitAt(text, pos);
            if (unit.kind == UnitKind::Escape) {
                // The restored byte goes straight to the output and both escape bytes are skipped,
                // so a data byte 0xFE is not mistaken for a block end and dropped.
                out.push_back(static_cast<char>(0xFD + (byteAt(text, pos + 1) - escapeBase)));
                pos += escapeSize;
                continue;
            }
            if (unit.kind != UnitKind::None) {
                // The content is read on; its own block end is dropped below.
                pos += blockHeaderSize;
                continue;
            }
            out.push_back(c);
        } else if (c == literalAmpersand) {
            out.push_back('&');
        } else if (c != blockEnd) {
            out.push_back(c);
        }
        ++pos;
    }
    return out;
}

std::string flattenPendingCalls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::vector<std::size_t> pendingEnds;   // positions of the block ends to drop
    for (std::size_t pos = 0; pos < text.size();) {
        // Tested before anything else: at a pending end the search below would have an empty range
        // and pos would never move. Nested calls close innermost first, so the next end is on top
        // of the stack.
        if (!pendingEnds.empty() && pos == pendingEnds.back()) {
            pendingEnds.pop_back();
            ++pos;
            continue;
        }
        if (text[pos] != blockStart) {
            // Up to the next unit or the next block end to drop.
            std::size_t stop = pendingEnds.empty() ? text.size() : pendingEnds.back();
            const void* found = std::memchr(text.data() + pos, blockStart, stop - pos);
            std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : stop;
            out.append(text, pos, end - pos);
            pos = end;
            continue;
        }
        MarkedUnit unit = markedUnitAt(text, pos);
        if (unit.kind == UnitKind::Pending) {
            pendingEnds.push_back(pos + unit.size - 1);
            pos += blockHeaderSize;
        } else if (unit.kind != UnitKind::None) {
            // Protected blocks are copied whole, so a pending call inside one keeps its framing;
            // escapes stay encoded.
            out.append(text.substr(pos, unit.size));
            pos += unit.size;
        } else {
            out.push_back(text[pos++]);
        }
    }
    return out;
}

namespace {

// The bytes looksLikeExpression stops at: the operator signs, 0xFF where a
// unit to step over may start, and the bytes that may start a not-sign.
struct ExpressionSigns {
    bool stop[256] = {};
    constexpr ExpressionSigns() {
        // The unsigned loop variable turns '\xFF', negative where char is signed, into index 255.
        for (unsigned char c : {'+', '-', '*', '/', '>', '<', '=', '^', '\xFF'}) stop[c] = true;
        stop[notSignLead] = true;
        stop[notSignByte] = true;
    }
};
constexpr ExpressionSigns expressionSigns{};

bool holdsSign(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        while (pos < text.size() && !expressionSigns.stop[byteAt(text, pos)]) ++pos;
        if (pos == text.size()) break;
        if (text[pos] == blockStart) {
            std::size_t size = markedUnitSize(text, pos);
            // Stepping over the whole unit keeps signs in its content from counting; a stray 0xFF
            // has size 0 and must still advance by one.
            pos += size > 0 ? size : 1;
        } else if (mayStartNotSign(text[pos]) && notSignLength(text, pos) == 0) {
            ++pos;
        } else {
            return true;
        }
    }
    return false;
}

// A word operator follows the end of an operand: a blank (which the
// tokenizer skips), a ")" or the end of a marked unit stands in front of it.
struct WordBoundaries {
    bool stop[256] = {};
    constexpr WordBoundaries() {
        for (unsigned char c : {' ', '\t', '\r', ')', '\xFE'}) stop[c] = true;
    }
};
constexpr WordBoundaries wordBoundaries{};

// A cheap look for an operator word after such a place, so that texts
// without one need no tokens read.
bool mayHoldOperatorWord(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        while (pos < text.size() && !wordBoundaries.stop[byteAt(text, pos)]) ++pos;
        if (pos == text.size()) break;
        for (++pos; pos < text.size() && isBlank(text[pos]);) ++pos;
        std::size_t end = pos;
        while (end < text.size() && end - pos < 4 && isLetter(text[end])) ++end;
        // At most four letters are gathered, and the character after them must not continue a
        // name: in "A EQ1" the word read is "EQ", but the "1" rules it out. Block contents are
        // searched too, so a hit is only a hint for the token scan to confirm.
        if (mnemonicOperator(text.substr(pos, end - pos)) && (end == text.size() || !isNameChar(text[end]))) {
            return true;
        }
    }
    return false;
}

// Kept apart from the search for signs, which most expressions end with.
[[gnu::noinline]] bool holdsOperatorWord(std::string_view text) {
    if (!mayHoldOperatorWord(text)) return false;
    Tokenizer scan(text);
    // Starts false, so an operator word at the very beginning, with no operand before it, does not
    // count.
    bool afterOperand = false;
    for (scan.nextToken(); scan.tokenKind != TokenKind::EndOfText; scan.nextToken()) {
        // Uses the flag left by the previous token, so it has to run before the flag is updated
        // for this one.
        if (afterOperand && standsAsOperator(scan)) return true;
        // The evaluator reads nothing after "%" and the comparison signs
        // of code page 437, where the tokenizer stops with an empty word.
        if (scan.atStop()) return false;
        afterOperand = endsOperand(scan);
    }
    return false;
}

}  // namespace

bool looksLikeExpression(std::string_view text) {
    return holdsSign(text) || holdsOperatorWord(text);
}

}  // namespace korven
