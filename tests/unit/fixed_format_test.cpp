/*
 * Checks how sequence fields in columns 73 to 80 are recognised and cut away, with columns counted
 * in characters and not in bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/fixed_format.h"

namespace korven {
namespace {

// A record: text padded to column 72, then what follows column 72.
std::string record(const std::string& text, const std::string& tail) {
    // The text may take at most 72 bytes, or the subtraction wraps round. The padding counts
    // bytes, so rows with a two-byte character write out their blanks themselves: 7 characters and
    // 65 blanks make 72 columns.
    return text + std::string(72 - text.size(), ' ') + tail + "\n";
}

struct FormatRow {
    const char* what;
    std::string bytes;
    bool fixed;
};

TEST(FixedFormat, DetectsSequenceFieldsAfterColumn72) {
    // One tail that is no field, such as 9 characters or TEXT after a closed comment, makes the
    // whole file count as not fixed, even beside a good record. The tail of an open comment counts
    // neither way: alone it gives false, next to a field true. Bytes after 0x1A are not looked at,
    // or the 100 x would make a line that is too long.
    const std::vector<FormatRow> rows = {
        {"numbers", record("WRITE A", "00000100") + record("WRITE B", "00000200"), true},
        {"tag of letters and digits", record("WRITE A", "LB1100"), true},
        {"field among lines without one", "WRITE A\n" + record("WRITE B", "00000200") + "\nWRITE C\n", false},
        {"field with blanks around it", record("WRITE A", "  0010  "), true},
        {"one digit only", record("WRITE A", "A1"), false},
        {"punctuation in the field", record("WRITE A", "0001-00"), false},
        {"no field anywhere", "WRITE A\nWRITE B\n", false},
        {"only comment tails", record("/* remark", "more */"), false},
        {"comment tail beside a field",
         record("/* remark", "more */") + record("WRITE A", "00000200"), true},
        {"comment left open by columns 1 to 72",
         record("WRITE A /* remark", "any text") + record("WRITE B", "00000200"), true},
        {"comment closed before column 72", record("WRITE A /* x */", "TEXT") + record("WRITE B", "00000200"),
         false},
        {"comment start inside STR is data", record("WRITE &STR(/*)", "TEXT") + record("WRITE B", "00000200"),
         false},
        {"line of 81 columns", record("WRITE A", "000001000") + record("WRITE B", "00000200"), false},
        {"carriage return takes no column", record("WRITE A", "00000100\r"), true},
        {"two-byte character takes one column",
         "WRITE \xC2\xAC" + std::string(65, ' ') + "00000100\n", true},
        {"lone high byte takes one column", "WRITE \xAA" + std::string(65, ' ') + "00000100\n", true},
        {"end-of-file byte ends the lines", record("WRITE A", "00000100") + "\x1A" + std::string(100, 'x'), true},
        {"empty file", "", false},
    };
    for (const FormatRow& row : rows) EXPECT_EQ(looksFixedFormat(row.bytes), row.fixed) << row.what;
}

// The text after removeSequenceColumns, which works in place.
std::string withoutSequenceColumns(std::string text) {
    removeSequenceColumns(text);
    return text;
}

TEST(FixedFormat, CutsColumns73To80) {
    // Blanks left at the end by the cut go too, while those inside "WRITE B  +" stay.
    EXPECT_EQ(withoutSequenceColumns(record("WRITE A", "00000100") + record("WRITE B  +", "LB1200")),
              "WRITE A\nWRITE B  +\n");
    // The carriage return goes with its line end, and a last line without a newline gets none.
    EXPECT_EQ(withoutSequenceColumns("SHORT\r\nLAST"), "SHORT\nLAST");
    // Columns past 80 stay, with the blanks in front of column 73.
    EXPECT_EQ(withoutSequenceColumns(record("WRITE A", "00000100") .substr(0, 80) + "MORE\n"),
              "WRITE A" + std::string(65, ' ') + "MORE\n");
    // The not sign takes two bytes but one column. Counted in bytes, the cut would start one place
    // early and leave the last 0 behind.
    EXPECT_EQ(withoutSequenceColumns("WRITE \xC2\xAC" + std::string(65, ' ') + "00000100\n"), "WRITE \xC2\xAC\n");
}

}  // namespace
}  // namespace korven
