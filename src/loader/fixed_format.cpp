#include "loader/fixed_format.h"

#include "loader/script_reader.h"
#include "text/char_classes.h"

namespace korven {

namespace {

constexpr std::size_t textColumns = 72;
constexpr std::size_t recordColumns = 80;
constexpr std::size_t longestSequenceField = 8;
constexpr char endOfFileByte = '\x1A';

bool isContinuationByte(char c) { return (byteOf(c) & 0xC0) == 0x80; }

// A column is one character: a complete UTF-8 sequence (a not-sign written
// as C2 AC, say) is one column, any other byte is one.
std::size_t characterLength(std::string_view line, std::size_t pos) {
    unsigned char lead = byteOf(line[pos]);
    if (lead < 0xC2 || lead > 0xF4) return 1;
    std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (pos + length > line.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuationByte(line[pos + i])) return 1;
    }
    return length;
}

// Where columns 73 and 81 start in a physical line, and how many columns
// it has. Carriage returns take no column: the reader drops them.
struct Columns {
    std::size_t tailStart;
    std::size_t tailEnd;
    std::size_t count = 0;
};

Columns columnsOf(std::string_view line) {
    Columns columns{line.size(), line.size()};
    // Most lines end before column 73: a byte is a column at most.
    if (line.size() <= textColumns) {
        columns.count = line.size();
        return columns;
    }
    for (std::size_t pos = 0; pos < line.size();) {
        if (line[pos] == '\r') {
            ++pos;
            continue;
        }
        if (columns.count == textColumns) columns.tailStart = pos;
        if (columns.count == recordColumns) columns.tailEnd = pos;
        pos += characterLength(line, pos);
        ++columns.count;
    }
    return columns;
}

// One to eight letters and digits, at least two of them digits.
bool isSequenceField(std::string_view tail) {
    if (tail.empty() || tail.size() > longestSequenceField) return false;
    int digits = 0;
    for (char c : tail) {
        if (isDigit(c)) ++digits;
        else if (!isLetter(c)) return false;
    }
    return digits >= 2;
}

// Follows the reader's comment rules over columns 1 to 72.
bool leavesCommentOpen(std::string_view head) {
    bool inComment = false;
    std::size_t quotingDepth = 0;
    for (std::size_t pos = 0; pos < head.size(); ++pos) {
        char c = head[pos];
        bool starFollows = pos + 1 < head.size() && head[pos + 1] == '*';
        if (inComment) {
            if (c == '*' && pos + 1 < head.size() && head[pos + 1] == '/') {
                inComment = false;
                ++pos;
            }
        } else if (c == '(') {
            if (quotingDepth > 0 || opensQuotingCall(head.substr(0, pos + 1))) ++quotingDepth;
        } else if (c == ')' && quotingDepth > 0) {
            --quotingDepth;
        } else if (c == '/' && starFollows && quotingDepth == 0) {
            inComment = true;
            ++pos;
        }
    }
    return inComment;
}

// Text after column 72 that says nothing about the format: the end of a
// comment, or the inside of one that columns 1 to 72 leave open.
bool isNeutralTail(std::string_view line, std::string_view tail, std::size_t tailStart) {
    return tail.ends_with("*/") || leavesCommentOpen(line.substr(0, tailStart));
}

template <typename Visit>
void forEachLine(std::string_view bytes, Visit visit) {
    std::string_view text = bytes.substr(0, bytes.find(endOfFileByte));
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        bool ended = end != std::string_view::npos;
        if (!visit(text.substr(0, ended ? end : text.size()), ended)) return;
        text.remove_prefix(ended ? end + 1 : text.size());
    }
}

// Writes text without its carriage returns at out, which is never after
// text's start.
char* putWithoutCarriageReturns(char* out, std::string_view text) {
    for (char c : text) {
        if (c != '\r') *out++ = c;
    }
    return out;
}

}  // namespace

bool looksFixedFormat(std::string_view bytes) {
    bool fixed = true;
    bool sequenceSeen = false;
    forEachLine(bytes, [&](std::string_view line, bool) {
        Columns columns = columnsOf(line);
        if (columns.count > recordColumns) return fixed = false;
        std::string_view tail = trimBlanks(line.substr(columns.tailStart));
        if (isSequenceField(tail)) return sequenceSeen = true;
        return fixed = isNeutralTail(line, tail, columns.tailStart);
    });
    return fixed && sequenceSeen;
}

void removeSequenceColumns(std::string& text, std::size_t start) {
    // Every line is written over where it was read, never after it, so the
    // lines still to read are left as they are.
    char* out = text.data() + start;
    forEachLine(std::string_view(text).substr(start), [&](std::string_view line, bool ended) {
        Columns columns = columnsOf(line);
        std::string_view kept = line.substr(0, columns.tailStart);
        std::string_view beyond = line.substr(columns.tailEnd);
        // The blanks that pad a record up to its sequence field are no text.
        if (columns.tailStart < line.size() && beyond.empty()) {
            while (!kept.empty() && isBlank(kept.back())) kept.remove_suffix(1);
        }
        out = putWithoutCarriageReturns(out, kept);
        out = putWithoutCarriageReturns(out, beyond);
        if (ended) *out++ = '\n';
        return true;
    });
    text.resize(static_cast<std::size_t>(out - text.data()));
}

}  // namespace korven
