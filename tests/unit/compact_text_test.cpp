/*
 * Checks that a CompactText reads back exactly what was last put into it by assign, assignDecimal
 * or clear, reusing one object because what it held before is what could spoil the next write.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/compact_text.h"

namespace korven {
namespace {

// One text written again and again: in place and on the heap, each way
// round, and from a view into its own bytes.
TEST(CompactTextTest, KeepsEveryTextWhateverItHeldBefore) {
    const std::string longText(300, 'y');
    // Each text overwrites the one before it, so the order makes the object grow and shrink. The
    // explicit length 8 keeps the zero byte, where a plain literal would stop after "nul".
    const std::vector<std::string> texts = {
        "", "x", std::string(15, 'a'), std::string(16, 'b'), longText, "short", std::string("nul\0byte", 8),
        std::string(15, 'c'), "", std::string(1000, 'z'), std::string(17, '\xFF'),
    };
    CompactText text;
    EXPECT_EQ(text.view(), "");
    for (const std::string& expected : texts) {
        text.assign(expected);
        EXPECT_EQ(text.view(), expected) << expected.size();
        EXPECT_EQ(text.size(), expected.size());
    }
    for (const std::string& start : {std::string(12, 'q'), longText}) {
        text.assign(start);
        // The argument points into the bytes being overwritten: 12 characters must become their
        // own last 10, and 300 their last 298.
        text.assign(text.view().substr(2));
        EXPECT_EQ(text.view(), start.substr(2));
    }
}

TEST(CompactTextTest, DecimalsAndClearingFromEitherForm) {
    struct Row {
        std::string before;
        std::int32_t number;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"", 0, "0"}, {"", -2147483647 - 1, "-2147483648"}, {std::string(40, 'x'), 2147483647, "2147483647"},
        {"abc", -7, "-7"}, {std::string(16, 'x'), 12, "12"},
    };
    for (const Row& row : rows) {
        CompactText text;
        text.assign(row.before);
        text.assignDecimal(row.number);
        EXPECT_EQ(text.view(), row.expected);
        text.assign(row.before);
        EXPECT_EQ(text.view(), row.before);
    }
    // The two arguments lie below and above the 100 bytes written; either way the object must read
    // as empty and take new text.
    for (std::size_t kept : {std::size_t{0}, std::size_t{1000}}) {
        CompactText text;
        text.assign(std::string(100, 'k'));
        text.clear(kept);
        EXPECT_TRUE(text.empty());
        text.assign("again");
        EXPECT_EQ(text.view(), "again");
    }
}

}  // namespace
}  // namespace korven
