/*
 * Checks matchesWildcard on plain strings, without touching files: first a table of patterns and
 * names, then one input that is costly for a matcher that retries every star.
 */
#include "platform/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace korven {
namespace {

struct Row {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(Wildcard, MatchesAsFnmatchWithCaseFolding) {
    // A "]" directly after "[" or "[!" is a member of the set, and a "-" just before the closing
    // bracket stands for itself.
    const Row rows[] = {
        {"*", "", true},
        {"*", "anything.txt", true},
        {"*.txt", "NOTES.TXT", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.*", "README", false},   // the caller takes "*.*" for every name
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"*a*", "bbb", false},
        {"??.dat", "ab.dat", true},
        {"??.dat", "a.dat", false},
        {"?", "", false},
        {"[abc]x", "Bx", true},
        {"[abc]x", "dx", false},
        {"[!abc]x", "dx", true},
        {"[^abc]x", "ax", false},
        {"[a-c]1", "B1", true},
        {"[a-c]1", "d1", false},
        {"[]]", "]", true},
        {"[!]]", "]", false},
        {"[a-]", "-", true},
        {"[[:digit:]]*", "7up", true},
        {"[[:digit:]]*", "up7", false},
        {"[ab", "[ab", true},   // no closing bracket: "[" is itself
        {"[ab", "a", false},
        {".*", ".hidden", true},
        {"*x", ".x", true},
        {"file", "FILE", true},
        {"file", "file2", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(matchesWildcard(row.pattern, row.name), row.matches) << row.pattern << " ~ " << row.name;
    }
}

TEST(Wildcard, ManyStarsOnALongNameEndQuickly) {
    std::string pattern;
    // The name holds no "b", so the match must fail, but trying every way to share 20000 letters
    // among 200 stars would not end. No time is asserted: a slow matcher shows as a hanging test.
    for (int i = 0; i < 200; ++i) pattern += "*a";
    pattern += "*b";
    EXPECT_FALSE(matchesWildcard(pattern, std::string(20000, 'a')));
}

}  // namespace
}  // namespace korven
