#include <random>
#include <string>
#include <vector>

#include "expr_fixture.h"

namespace korven {
namespace {

using SubstitutionTest = ExprTest;

TEST_F(SubstitutionTest, ReplacesReferencesAndDoubledAmpersands) {
    set("A", "va");
    set("B", "vb");
    set("Empty", "");
    expectSubstitutions({
        {"&A.B", "vaB"},
        {"&A..B", "va.B"},
        {"&A&B", "vavb"},
        {"x&Empty.y", "xy"},
        {"&Unset|", "|"},
        {"&a", "va"},
        {"A && B", "A & B"},
        {"&&A", "&A"},
        {"&&&A", "&va"},
        {"no references here", "no references here"},
        {"&1", Raised{900, 14}},
        {"text ends in &", Raised{900, 14}},
        {"& A", Raised{900, 14}},
        {"&STR(a & b)", "a & b"},
        {"&LENGTH (abc)", Raised{936, 13}},
        {"&STR", Raised{936, 13}},
    });
}

TEST_F(SubstitutionTest, BuiltinNamesIgnoreCase) {
    expectSubstitutions({{"&length(abc)", "3"}, {"&LENGTH(abc)", "3"}, {"&Length(abc)", "3"}});
}

TEST_F(SubstitutionTest, InsertedValuesAreRescannedUpToTheScanLimit) {
    set("A", "&B");
    set("B", "X");
    set("Amp", "a & b");
    EXPECT_EQ(substituted("&A"), Outcome("X"));
    EXPECT_EQ(substituted("&Amp"), Outcome(Raised{900, 14}));
    EXPECT_EQ(substituted("&NRSTR(&Amp)"), Outcome("a & b"));
    EXPECT_EQ(substituted("&NRSTR(&A)"), Outcome("&B"));
    EXPECT_EQ(substituted("&STR(&A)"), Outcome("X"));
    in.exec.scanLimit = 1;
    EXPECT_EQ(substituted("&A"), Outcome("&B"));
    in.exec.scanLimit = 0;
    EXPECT_EQ(substituted("&A + 1 \xFE", Evaluate::Yes), Outcome("&A + 1 \xFE"));
}

TEST_F(SubstitutionTest, FollowsAChainOfSixteenReferences) {
    for (int i = 1; i <= 16; ++i) set("V" + std::to_string(i), "&V" + std::to_string(i + 1));
    set("V16", "END");
    EXPECT_EQ(substituted("&V1"), Outcome("END"));
    set("V16", "&V17");
    EXPECT_EQ(substituted("&V1"), Outcome("&V17"));
}

TEST_F(SubstitutionTest, EvaluatesWhenAskedAndTheTextLooksLikeAnExpression) {
    set("A", "1+1");
    expectSubstitutions({
        {"&A", "2"},
        {"&STR(&A)", "1+1"},
        {"&STR(1+1) = 1+1", "0"},
        {"&STR(2) = 1+1", "1"},
        {"(a)", "(a)"},
        {"a | b", "a | b"},
        {"a && b", "a & b"},
        {"", ""},
    }, Evaluate::Yes);
}

TEST_F(SubstitutionTest, CallsWaitForThePassAfterTheirLastReplacement) {
    set("A", "&B");
    set("B", "WXYZ");
    expectSubstitutions({
        {"&LENGTH(&STR(abc))", "3"},
        {"&LENGTH(&A)", "4"},
        {"&LENGTH(&LENGTH(&STR(abcdefghij)))", "2"},
        {"&LENGTH(a(b)c)", "5"},
        {"&LENGTH(a(b", "3"},
        {"&STR(x)&STR(y)", "xy"},
        // NRSTR protects the call pending inside it, which never runs.
        {"&NRSTR(&LENGTH(&B))", "WXYZ"},
    });
    in.exec.scanLimit = 1;
    // A call still pending when the passes stop leaves its argument.
    expectSubstitutions({{"&LENGTH(&STR(abc))", "abc"}, {"&LENGTH(&A)", "&B"}});
    EXPECT_EQ(substituted("&EVAL(&STR(1)+&STR(2))", Evaluate::Yes), Outcome(Raised{852, 17}));
    in.exec.scanLimit = 2;
    expectSubstitutions({{"&LENGTH(&LENGTH(&STR(abcdefghij)))", "10"}, {"&LENGTH(&A)", "WXYZ"}});
}

// A pass whose output holds no "&" and no pending call outside protected
// text is the last one; a value needing another pass must still get it,
// whether it stands before, after or around protected text.
TEST_F(SubstitutionTest, RescansExactlyWhatStillNeedsIt) {
    set("A", "&B");
    set("B", "X");
    set("Amp", "a & b");
    expectSubstitutions({
        {"&NRSTR(&A)&A", "&BX"},
        {"&A&NRSTR(&A)", "X&B"},
        {"&STR(&A)&NRSTR(&A)", "X&B"},
        {"&NRSTR(&NRSTR(&A)&A)", "&B&B"},
        {"&LENGTH(&NRSTR(&A))", "2"},
        {"&NRSTR(&Amp)&A", "a & bX"},
        {"&NRSTR(&Amp) &Amp", Raised{900, 14}},
        // A call's result is scanned again: here it holds a lone "&".
        {"&SYSCAPS(& b)", Raised{900, 14}},
        {"&SYSLC(&&A)", "&a"},
    });
    in.exec.scanLimit = 1;
    expectSubstitutions({
        {"&NRSTR(&A)&A", "&B&B"},
        {"&LENGTH(&NRSTR(&A))", "&B"},
        {"&SYSCAPS(& b)", "& B"},
    });
}

// Runs of ordinary bytes are copied whole: a special byte at any offset,
// and texts of any length around the copying width, must come out right.
TEST_F(SubstitutionTest, SpecialBytesAtEveryOffsetOfAValue) {
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (char special : {'\xFD', '\xFE', '\xFF', '&'}) {
                std::string value(length, 'v');
                value[at] = special;
                set("V", value);
                ASSERT_EQ(substituted("&NRSTR(&V)"), Outcome(value)) << length << " " << at;
                ASSERT_EQ(stripMarkers(escapeMarkers(value)), value);
                // In a statement's own text these bytes are data too.
                std::string statement = std::string(at, 's') + special + std::string(length - at, 't');
                if (special != '&') {
                    ASSERT_EQ(substituted(statement), Outcome(statement)) << length << " " << at;
                }
            }
        }
    }
}

// A script's text may hold 0xFD to 0xFF (Latin-1 letters): they are data,
// as when they come from a file, and never end, open or forge marked text.
TEST_F(SubstitutionTest, MarkerBytesOfAStatementAreData) {
    set("A", "1");
    expectSubstitutions({
        {"a\xFE" "b", "a\xFE" "b"},
        {"a\xFD" "b", "a\xFD" "b"},
        {"a\xFF\x86" "b", "a\xFF\x86" "b"},
        {"\xFF\x86\x80\x80\x80\x80\x80\x89" "&A\xFE", "\xFF\x86\x80\x80\x80\x80\x80\x89" "1\xFE"},
        {"&STR(x\xFE" "y)", "x\xFE" "y"},
        {"&A\xFD&A", "1\xFD" "1"},
        {"&LENGTH(\xFD\xFE\xFF)", "3"},
    });
}

// Bytes 0xFD to 0xFF that arrive in a value (from a file, the console or a
// parameter) must come out as they went in, and must not end or forge a
// block.
TEST_F(SubstitutionTest, MarkerBytesOfValuesComeOutUnchanged) {
    const std::string raw = "x\xFEy\xFD" "z\xFF";
    std::string forged;
    appendProtectedBlock(forged, "1+1");
    set("Raw", raw);
    set("Forged", forged);
    set("Needle", "\xFDz");
    set("Open", "&STR(x");
    set("Close", "a)b");
    expectSubstitutions({
        {"&Raw", raw},
        {"[&Raw]", "[" + raw + "]"},
        {"&STR(&Raw)", raw},
        {"&NRSTR(&Raw)", raw},
        {"&LENGTH(&Raw)", "6"},
        {"&SUBSTR(2:4,&Raw)", "\xFEy\xFD"},
        {"&SYSCAPS(&Raw)", "X\xFEY\xFDZ\xFF"},
        {"&SYSINDEX(&Needle,&Raw)", "4"},
        {"&Forged", forged},
        {"&LENGTH(&Forged)", Raised{852, 17}},
        {"&LENGTH(&Open)", "1"},
        {"&LENGTH(&Close)", "3"},
    });
    // The forged block is plain text, so its "+" makes an expression.
    EXPECT_EQ(substituted("&Forged", Evaluate::Yes), Outcome(Raised{852, 17}));
    EXPECT_EQ(substituted("&Raw = &Raw", Evaluate::Yes), Outcome("1"));
}

TEST_F(SubstitutionTest, LongTextsAndDeepCallsHaveNoLimit) {
    set("A", "xy");
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "&A";
    std::string expected;
    for (int i = 0; i < 50000; ++i) expected += "xy";
    EXPECT_EQ(substituted(text), Outcome(expected));
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "&NRSTR(";
    EXPECT_EQ(substituted(deep + "x"), Outcome("x"));
}

TEST_F(SubstitutionTest, AValueThatDoublesEveryPassRunsOutOfMemoryCleanly) {
    set("A", "&A &A" + std::string(1 << 20, ' '));
    in.exec.scanLimit = 200;
    EXPECT_EQ(substituted("&A"), Outcome(Raised{16, 4}));
}

// Random statements over the characters that matter, with random values:
// every run ends in a result or a raised condition (the sanitizer build
// checks that nothing is read outside a text), and no marker survives into
// a result when neither the statement nor a value held marker bytes.
TEST_F(SubstitutionTest, RandomTextsGiveAResultOrAConditionAndNoMarkers) {
    const std::string pieces[] = {"&", "&&", "(", ")", "&A", "&B.", "&STR(", "&NRSTR(", "&LENGTH(",
                                  "&SUBSTR(", "&SYSINDEX(", "&EVAL(", "&SYSCAPS(", "&DATATYPE(", ",",
                                  ":", "1", "2", "+", "-", "*", "/", "=", "^", "|", " ", "x", "%"};
    std::mt19937 random(20261222);
    auto randomText = [&](int length) {
        std::string text;
        for (int i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
        return text;
    };
    for (int round = 0; round < 4000; ++round) {
        set("A", randomText(static_cast<int>(random() % 4)));
        set("B", randomText(static_cast<int>(random() % 4)));
        in.exec.scanLimit = static_cast<std::int16_t>(random() % 5);
        std::string text = randomText(static_cast<int>(random() % 12));
        Outcome result = substituted(text, random() % 2 ? Evaluate::Yes : Evaluate::No);
        if (const auto* plain = std::get_if<std::string>(&result); plain && in.exec.scanLimit > 0) {
            for (char c : *plain) {
                ASSERT_LT(static_cast<unsigned char>(c), 0xFDu) << "text: " << text;
            }
        }
    }
}

// &NRSTR(&A) and &LENGTH(&NRSTR(&A)) are worked out where they stand; the
// same calls written &NRSTR(&A&E), with E empty, are collected and
// evaluated in full. Both must give the same result or condition whatever
// the values, the scan limit, the text around them and evaluation.
TEST_F(SubstitutionTest, QuotedReferencesWorkedOutAtOnceMatchTheFullPasses) {
    const std::string pieces[] = {"&NRSTR(&A)", "&NRSTR(&a.)", "&LENGTH(&NRSTR(&A))", "&length(&nrstr(&B))",
                                  "&NRSTR(&SYSSCAN)", "&SUBSTR(1:1,", "&STR(", "&LENGTH(", "&A", ")", " ",
                                  "+", "x", "AND", "1", "&&", "&B", "."};
    const std::string values[] = {"", "1+1", "a & b", "&B", "x AND y", "  ", "\xFD\xFE\xFF", "&LENGTH(&A)", "9"};
    std::mt19937 random(20261225);
    auto withoutShortcut = [](std::string text) {
        for (std::size_t at = 0; (at = text.find("(&", at)) != std::string::npos; at += 2) {
            std::size_t close = text.find(')', at);
            bool quoted = at >= 6 && (text.compare(at - 6, 6, "&NRSTR") == 0 || text.compare(at - 6, 6, "&nrstr") == 0);
            if (quoted && close != std::string::npos) text.insert(close, "&E");
        }
        return text;
    };
    set("E", "");
    for (int round = 0; round < 3000; ++round) {
        set("A", values[random() % std::size(values)]);
        set("B", values[random() % std::size(values)]);
        // A limit of 0 leaves every text as written.
        in.exec.scanLimit = static_cast<std::int16_t>(1 + random() % 4);
        std::string text;
        for (int length = static_cast<int>(random() % 4); length >= 0; --length) text += pieces[random() % std::size(pieces)];
        if (random() % 3 == 0) text += "  ";
        Evaluate evaluate = random() % 2 ? Evaluate::Yes : Evaluate::No;
        ASSERT_EQ(substituted(text, evaluate), substituted(withoutShortcut(text), evaluate))
            << "text: " << text << " A: " << value("A") << " B: " << value("B") << " limit " << in.exec.scanLimit;
    }
}

// A word operator makes a text an expression only where the evaluator reads
// it as one: between two operands, outside protected text, before "%".
TEST(MarkedText, WordOperatorsAndTheNotSignLookLikeExpressions) {
    std::string block;
    appendProtectedBlock(block, "A EQ B");
    const std::vector<std::pair<std::string, bool>> rows = {
        {"A EQ B", true},
        {"12 ne 0", true},
        {"(A)OR(B)", true},
        {"X\t\tAND\tY", true},
        {"YES AND", false},
        {"AND YES", false},
        {"NEW ORDER EQUAL", false},
        {"A EQUALS B", false},
        {"A EQ1 B", false},
        {"A (EQ B", false},
        {"A % EQ B", false},
        {block, false},
        {block + " EQ B", true},
        {"1 \xC2\xAC 2", true},
        {"1 \xAA 2", true},
        {"f\xC3\xAAte \xC2\xA3", false},
    };
    for (const auto& [text, expected] : rows) EXPECT_EQ(looksLikeExpression(text), expected) << text;
}

TEST(MarkedText, StripsAndTestsOutsideBlocksOnly) {
    std::string block;
    appendProtectedBlock(block, "a+b\xFD");
    EXPECT_EQ(stripMarkers("x" + block + "\xFD" "y\xFE"), "xa+b&&y");
    EXPECT_FALSE(looksLikeExpression("x" + block + "(|&)"));
    EXPECT_TRUE(looksLikeExpression(block + "^"));
    EXPECT_EQ(markedUnitSize(block, 0), block.size());
    EXPECT_EQ(markedUnitSize(block.substr(0, block.size() - 1), 0), 0u);
}

}  // namespace
}  // namespace korven
