#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/case_fold.h"
#include "text/name_index.h"

namespace korven {
namespace {

TEST(CaseFold, OnlyAsciiLettersFold) {
    struct Row {
        std::string left;
        std::string right;
        bool same;
    };
    // Bytes one case bit away from each other that are not letters must
    // stay apart.
    const std::vector<Row> rows = {
        {"loop", "LOOP", true},       {"Loop_2", "lOOP_2", true}, {"", "", true},
        {"@", "`", false},            {"[", "{", false},          {"^", "~", false},
        {"\xE4", "\xC4", false},      {"AB", "ABC", false},       {"A1", "A2", false},
        {"z", "Z", true},             {"a", "A", true},           {"\x7F", "_", false},
        // Trailing digits hash as a number: names whose digits read alike
        // still differ.
        {"L1", "L01", false},         {"l01", "L01", true},       {"1", "01", false},
        {"X1234567891", "X234567891", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(equalsIgnoreCase(row.left, row.right), row.same) << row.left << " / " << row.right;
        NameIndex<int> index;
        index.insert(row.left, 1);
        EXPECT_EQ(index.contains(row.right), row.same) << row.left << " / " << row.right;
    }
    EXPECT_EQ(upperCased("MiXed az@[`{ \xE4"), "MIXED AZ@[`{ \xE4");
    EXPECT_EQ(toLowerAscii('A'), 'a');
    EXPECT_EQ(toLowerAscii('Z'), 'z');
    EXPECT_EQ(toLowerAscii('['), '[');
}

TEST(NameIndex, KeepsTheFirstValueOfAName) {
    NameIndex<int> index;
    index.insert("Name", 1);
    index.insert("NAME", 2);
    ASSERT_NE(index.find("name"), nullptr);
    EXPECT_EQ(*index.find("name"), 1);
    EXPECT_EQ(index.size(), 1u);
    index.clear();
    EXPECT_EQ(index.find("name"), nullptr);
    index.insert("name", 3);
    EXPECT_EQ(*index.find("NAME"), 3);
}

// Erasing moves later names of a probe run back and the last entry into the
// hole: every name left must still be found, through growth and reuse.
TEST(NameIndex, ErasedNamesAreGoneAndTheRestStayFound) {
    NameIndex<int> index;
    const int count = 3000;
    for (int i = 0; i < count; ++i) index.insert("n" + std::to_string(i), i);
    for (int i = 0; i < count; i += 3) index.erase("N" + std::to_string(i));
    index.erase("absent");
    for (int i = 0; i < count; ++i) {
        const int* found = index.find("n" + std::to_string(i));
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, i);
        }
    }
    EXPECT_EQ(index.size(), static_cast<std::size_t>(count - count / 3));
    for (int i = 0; i < count; i += 3) index.insert("n" + std::to_string(i), -i);
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(index.find("N" + std::to_string(i)), nullptr) << i;
        EXPECT_EQ(*index.find("N" + std::to_string(i)), i % 3 == 0 ? -i : i);
    }
    while (index.size() > 0) {
        std::size_t before = index.size();
        for (int i = 0; i < count; ++i) index.erase("n" + std::to_string(i));
        EXPECT_LT(index.size(), before);
    }
    EXPECT_EQ(index.find("n1"), nullptr);
}

}  // namespace
}  // namespace korven
