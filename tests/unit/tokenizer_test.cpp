/*
 * Checks how the tokenizer splits text, mostly through tables whose rows pair an input with the
 * kinds and texts expected. tokensOf runs a fresh Tokenizer over one input with nextToken until
 * EndOfText and collects what it reports, so a row is compared as a whole. The cases that expect
 * an empty word step the Tokenizer by hand instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/marked_text.h"
#include "text/tokenizer.h"

namespace korven {
namespace {

struct TokenRow {
    std::string input;
    std::vector<std::pair<TokenKind, std::string>> tokens;
};

// The limit bounds the loop because a character such as "%" gives empty words without end, so
// EndOfText would not come. Eight is enough for the longest rows, such as a**b//c with five
// tokens; a longer row would be cut off and needs a higher limit.
std::vector<std::pair<TokenKind, std::string>> tokensOf(const std::string& text, std::size_t limit = 8) {
    Tokenizer scan(text);
    std::vector<std::pair<TokenKind, std::string>> result;
    for (std::size_t i = 0; i < limit; ++i) {
        scan.nextToken();
        if (scan.tokenKind == TokenKind::EndOfText) break;
        result.emplace_back(scan.tokenKind, std::string(scan.tokenText));
    }
    return result;
}

constexpr auto Op = TokenKind::Operator;
constexpr auto Var = TokenKind::VariableRef;
constexpr auto Num = TokenKind::Number;
constexpr auto Word = TokenKind::Word;

TEST(Tokenizer, ReadsTheTableOfInputs) {
    // One period after a variable name ends the name and is swallowed; of two, the second begins
    // the next word. "=>" is two operators, while a caret takes the comparison signs after it into
    // one token.
    const std::vector<TokenRow> rows = {
        {"ABC.DEF", {{Word, "ABC.DEF"}}},
        {"&ABC.DEF", {{Var, "ABC"}, {Word, "DEF"}}},
        {"&ABC..DEF", {{Var, "ABC"}, {Word, ".DEF"}}},
        {"<>", {{Op, "<"}, {Op, ">"}}},
        {"=>", {{Op, "="}, {Op, ">"}}},
        {"=<", {{Op, "="}, {Op, "<"}}},
        {"^", {{Op, "^"}}},
        {"^=< x", {{Op, "^=<"}, {Word, "x"}}},
        {"&1", {{Op, "&"}, {Num, "1"}}},
        {"a && b", {{Word, "a"}, {Op, "&&"}, {Word, "b"}}},
        {"12AB 1.5", {{Num, "12AB"}, {Num, "1.5"}}},
        {"a**b//c", {{Word, "a"}, {Op, "**"}, {Word, "b"}, {Op, "//"}, {Word, "c"}}},
        {"x\ty", {{Word, "x"}, {Word, "y"}}},
        {"x\ny", {{Word, "x\ny"}}},
        {"   ", {}},
        {"A:B,C", {{Word, "A"}, {Op, ":"}, {Word, "B"}, {Op, ","}, {Word, "C"}}},
        {"'quoted text'", {{Word, "'quoted"}, {Word, "text'"}}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(tokensOf(row.input), row.tokens) << "input: " << row.input;
    }
}

// The "5" leaves the cursor at 1, on the "%", and no later call moves it.
TEST(Tokenizer, PercentGivesTheSameEmptyWordForever) {
    Tokenizer scan("5%2");
    scan.nextToken();
    EXPECT_EQ(scan.tokenKind, Num);
    for (int i = 0; i < 3; ++i) {
        scan.nextToken();
        EXPECT_EQ(scan.tokenKind, Word);
        EXPECT_EQ(scan.tokenText, "");
        EXPECT_EQ(scan.cursor(), 1u);
    }
}

TEST(Tokenizer, HighBytesAreWordCharactersButTheComparisonSignsEndWords) {
    // The literal is in pieces because a hex escape takes in every hex digit that follows, and "b"
    // and "c" are such digits.
    std::string text = "a\x80" "b" "\xF2" "c";
    Tokenizer scan(text);
    scan.nextToken();
    EXPECT_EQ(scan.tokenText, "a\x80" "b");
    scan.nextToken();
    EXPECT_EQ(scan.tokenKind, Word);
    EXPECT_EQ(scan.tokenText, "");
}

// The not-sign spells "^" in UTF-8 (C2 AC) and as the code-page-437 byte AA,
// but AA continuing a UTF-8 character and C2 before anything but AC are
// word bytes.
TEST(Tokenizer, NotSignIsACaret) {
    const std::vector<TokenRow> rows = {
        {"5\xC2\xAC=3", {{Num, "5"}, {Op, "\xC2\xAC="}, {Num, "3"}}},
        {"a\xAA<b", {{Word, "a"}, {Op, "\xAA<"}, {Word, "b"}}},
        {"\xAA> \xC2\xAC", {{Op, "\xAA>"}, {Op, "\xC2\xAC"}}},
        {"f\xC3\xAAte \xC2\xAA", {{Word, "f\xC3\xAAte"}, {Word, "\xC2\xAA"}}},
        {"\xC2\xA3" "1 x\xC2", {{Word, "\xC2\xA3" "1"}, {Word, "x\xC2"}}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(tokensOf(row.input), row.tokens) << "input: " << row.input;
    }
}

TEST(Tokenizer, MarkedUnitsAreNeverSplit) {
    std::string block;
    appendProtectedBlock(block, "a b+c");
    std::string escaped = escapeMarkers("\xFE");
    // The space and plus inside the block would end a word if they stood bare. A number also takes
    // the block in and stays a Number. In the cut-off row the first word is the header and "a", up
    // to the space.
    const std::vector<TokenRow> rows = {
        {block + "+1", {{Word, block}, {Op, "+"}, {Num, "1"}}},
        {"x" + block + "y z", {{Word, "x" + block + "y"}, {Word, "z"}}},
        {"1" + block, {{Num, "1" + block}}},
        {escaped + "q-r", {{Word, escaped + "q"}, {Op, "-"}, {Word, "r"}}},
        // A header without its block end is no unit: its bytes are read as
        // word characters and the scan stays inside the text.
        {block.substr(0, block.size() - 1), {{Word, block.substr(0, blockHeaderSize + 1)}, {Word, "b"}, {Op, "+"}, {Word, "c"}}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(tokensOf(row.input), row.tokens) << "input: " << row.input;
    }
}

TEST(Tokenizer, TokensHaveNoLengthLimit) {
    std::string longWord(100000, 'x');
    auto tokens = tokensOf(longWord + " y");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].second.size(), 100000u);
}

}  // namespace
}  // namespace korven
