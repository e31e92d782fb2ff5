/*
 * Checks how ScriptReader turns the bytes of a script into statements: joining continued lines,
 * removing comments and stopping at the end of the data. A table compares whole lists of
 * statements gathered by statementsOf, and two further tests try very long statements and
 * pseudo-random bytes. Both loops over readStatement have an upper limit, so a reader that never
 * ends fails a test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/script_reader.h"

namespace korven {
namespace {

// Every statement the reader gives until the end of the file, blank ones
// included (as "").
std::vector<std::string> statementsOf(std::string bytes) {
    ScriptReader reader(bytes);
    std::vector<std::string> statements;
    std::string_view statement;
    while (reader.readStatement(statement)) {
        // The view is copied into a string before the next read, so the list does not depend on
        // how long the reader keeps its text.
        statements.emplace_back(statement);
        if (statements.size() > 1000) break;   // a reader that never ends
    }
    return statements;
}

struct ReaderRow {
    const char* what;
    std::string bytes;
    std::vector<std::string> statements;
};

TEST(ScriptReader, JoinsContinuationsAndRemovesComments) {
    // Plus drops the leading blanks of the next line and minus keeps them: "WRITE A-" before "  B"
    // gives "WRITE A  B". Just the last mark is removed, so "1 ++" before "2" gives "1 +2". A
    // literal is split after a hex escape, as in "\x1A" "C", because C would otherwise be read as
    // one more hex digit.
    const std::vector<ReaderRow> rows = {
        {"last line without line feed", "SET A = 1", {"SET A = 1"}},
        {"plus skips empty lines and leading blanks", "WRITE A +\n\n\n\n    B\n", {"WRITE A B"}},
        {"plus right after the text", "WRITE A+\nB\n", {"WRITE AB"}},
        {"minus keeps leading blanks", "WRITE A-\n  B\n", {"WRITE A  B"}},
        {"minus does not skip an empty line", "WRITE A-\n\nB\n", {"WRITE A", "B"}},
        {"blanks after the continuation are dropped", "WRITE C +   \nD\n", {"WRITE C D"}},
        {"doubled plus keeps one", "SET X = 1 ++\n2\n", {"SET X = 1 +2"}},
        {"closed comment joins its neighbours", "WRITE A/*x*/B\n", {"WRITE AB"}},
        {"closed comment between blanks", "WRITE A /*x*/ B\n", {"WRITE A  B"}},
        {"two asterisks and a slash close", "WRITE C/* one ** two **/D\n", {"WRITE CD"}},
        {"open comment runs to the line end", "WRITE E /* to the end\nWRITE F\n", {"WRITE E ", "WRITE F"}},
        {"comment-only line is blank", "/* only */\nWRITE G\n", {"", "WRITE G"}},
        {"a slash that opens nothing stays", "WRITE 6/2\n", {"WRITE 6/2"}},
        {"final slash", "WRITE 6/\nWRITE 7\n", {"WRITE 6/", "WRITE 7"}},
        {"continuation before a closed comment", "WRITE A + /*c*/\nB\n", {"WRITE A B"}},
        {"plus inside a comment is not looked at", "WRITE A /* + */\nB\n", {"WRITE A ", "B"}},
        {"open comment after minus ends the statement", "WRITE A -/* x\nB\n", {"WRITE A ", "B"}},
        {"open comment after plus continues", "WRITE A +/* x\nB\n", {"WRITE A B"}},
        {"continued last line is dropped", "WRITE A\nWRITE B +\n", {"WRITE A"}},
        {"continued last line with empty lines after it", "WRITE B +\n\n\n", {}},
        {"carriage returns vanish", "WR\rITE A\r\nWRITE B +\r\n C\r\n", {"WRITE A", "WRITE B C"}},
        {"0x1A ends the file mid-line", std::string("WRITE A\nWRITE B\x1A" "C\nWRITE D\n"), {"WRITE A", "WRITE B"}},
        {"0xFF is data", "WRITE A\xFF" "B\n", {"WRITE A\xFF" "B"}},
        {"0xFF after a continuation mark is the last byte", "WRITE A +\xFF\nB\n", {"WRITE A +\xFF", "B"}},
        {"a plus inside the line continues nothing", "WRITE A + B\nC\n", {"WRITE A + B", "C"}},
        {"carriage return between minus and line feed", "WRITE A -\r\nB\n", {"WRITE A B"}},
        {"0x1A right after a plus", std::string("WRITE A\nWRITE B +\x1A" "C\n"), {"WRITE A"}},
        {"empty file", "", {}},
        {"blank lines only", "\n  \n\t\n", {}},
    };
    for (const ReaderRow& row : rows) {
        EXPECT_EQ(statementsOf(row.bytes), row.statements) << row.what;
    }
}

TEST(ScriptReader, ReadsStatementsOfAnyLength) {
    std::string longLine = "WRITE " + std::string(100000, 'x');
    std::string continued = "WRITE ";
    // Each round adds ten digits and a mark that is removed on joining, so the statement has 6 +
    // 30000 + 3 = 30009 characters.
    for (int i = 0; i < 3000; ++i) continued += "0123456789+\n";
    continued += "END\n";
    auto statements = statementsOf(longLine + "\n" + continued);
    // An ASSERT, because the lines below index the list and must not run if it is shorter.
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0], longLine);
    EXPECT_EQ(statements[1].size(), 6u + 3000u * 10u + 3u);
}

TEST(ScriptReader, EndsOnEveryByteSequence) {
    // Random bytes, NUL and marker bytes included: the reader always ends
    // and never gives more statements than there are bytes.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        for (int i = 0; i < 300; ++i) {
            // The seed is fixed and unsigned arithmetic wraps, so every run sees the same bytes
            // and a failure can be repeated.
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after a short period, so the byte is taken
            // from bits 16 to 23.
            bytes.push_back(static_cast<char>((seed >> 16) & 0xFF));
        }
        ScriptReader reader(bytes);
        std::string_view statement;
        // With 300 bytes, a 301st statement fails the ASSERT and leaves the test.
        std::size_t count = 0;
        while (reader.readStatement(statement)) ASSERT_LE(++count, bytes.size());
    }
}

}  // namespace
}  // namespace korven
