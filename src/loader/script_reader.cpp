#include "loader/script_reader.h"

#include <cstring>

#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

constexpr unsigned char endOfFileByte = 0x1A;

bool isBlankByte(int c) { return c >= 0 && isBlank(static_cast<char>(c)); }

// Bytes that ask the reader for no decision of its own: everything but the
// line end, a carriage return, the end-of-file byte and the bytes of
// comments and quoting calls.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes() {
        for (int c = 0; c < 256; ++c) plain[c] = true;
        for (int c : {int{'\n'}, int{'\r'}, int{'('}, int{')'}, int{'/'}, int{endOfFileByte}}) plain[c] = false;
    }
};
constexpr PlainBytes plainBytes{};

}  // namespace

int ScriptReader::get() {
    for (;;) {
        lastStart = position;
        if (position >= size) return endOfFile;
        auto byte = static_cast<unsigned char>(bytes[position]);
        // 0x1A ends the file even mid-line; the position stays on it so that
        // every later read meets the end again.
        if (byte == endOfFileByte) return endOfFile;
        ++position;
        if (byte != '\r') return byte;
    }
}

// Called after "/*". Gives ' ' for a comment closed by "*/" and '\n' for one
// ended by the end of the line; that line feed stays unread, so that it is
// met again as the end of the line (and as an empty line after a "-").
int ScriptReader::skipComment() {
    for (;;) {
        int c = get();
        if (c == endOfFile || c == '\n') {
            unget();
            return '\n';
        }
        if (c != '*') continue;
        int after = get();
        if (after == '/') return ' ';
        if (after == endOfFile || after == '\n') {
            unget();
            return '\n';
        }
        unget();   // "**/" closes too: the second "*" is looked at again
    }
}

bool opensQuotingCall(std::string_view text) {
    for (std::string_view name : {std::string_view("&STR("), std::string_view("&NRSTR(")}) {
        if (text.size() < name.size()) continue;
        std::size_t start = text.size() - name.size();
        if (!equalsIgnoreCase(text.substr(start), name)) continue;
        // "&&" is a literal ampersand: the call needs an odd run of them.
        std::size_t ampersands = 1;
        while (ampersands <= start && text[start - ampersands] == '&') ++ampersands;
        if (ampersands % 2 == 1) return true;
    }
    return false;
}

// c, a plain byte just read, and the plain bytes after it go to the
// statement in one move; last becomes the last of them that is no blank.
// Gives the byte after them, as the loop below would read it.
int ScriptReader::copyPlainRun(int c, int& last) {
    std::size_t end = position;
    while (end < size && plainBytes.plain[static_cast<unsigned char>(bytes[end])]) ++end;
    if (!isBlankByte(c)) last = c;
    for (std::size_t at = end; at > position; --at) {
        if (!isBlank(bytes[at - 1])) {
            last = static_cast<unsigned char>(bytes[at - 1]);
            break;
        }
    }
    put(static_cast<char>(c));
    // The run moves down over bytes already read, or stays where it is.
    std::memmove(bytes + written, bytes + position, end - position);
    written += end - position;
    position = end;
    int next = get();
    return next == endOfFile ? '\n' : next;
}

bool ScriptReader::readStatement(std::string_view& statement) {
    statementStart = written;
    // The last non-blank byte of the physical line outside comments decides
    // continuation. Starting as "+" skips blank lines and leading blanks.
    int last = '+';
    for (;;) {
        int c = get();
        if (last == '+') {
            while (isBlankByte(c)) c = get();
        }
        if (c == endOfFile) return false;
        last = ' ';
        // Inside the parentheses of &STR(...) or &NRSTR(...) on this line a
        // "/*" is data: scripts write JCL comment cards as &STR(//*).
        std::size_t lineStart = written;
        std::size_t quotingDepth = 0;
        while (c != '\n') {
            if (plainBytes.plain[c]) {
                c = copyPlainRun(c, last);
                continue;
            }
            put(static_cast<char>(c));
            if (c == '(') {
                if (quotingDepth > 0 || opensQuotingCall(std::string_view(bytes + lineStart, written - lineStart))) {
                    ++quotingDepth;
                }
            } else if (c == ')' && quotingDepth > 0) {
                --quotingDepth;
            } else if (c == '/' && quotingDepth == 0) {
                int following = get();
                if (following == '*') {
                    --written;
                    c = skipComment();
                } else {
                    unget();
                    c = following == endOfFile ? '\n' : following;
                }
            }
            if (c != '\n') {
                if (!isBlankByte(c)) last = c;
                c = get();
                if (c == endOfFile) c = '\n';
            }
        }
        if (last != '+' && last != '-') {
            statement = gathered();
            return true;
        }
        // Drop the continuation character with the blanks after it; the
        // blanks written before it stay.
        while (written > statementStart && isBlank(bytes[written - 1])) --written;
        if (written > statementStart) --written;
    }
}

}  // namespace korven
