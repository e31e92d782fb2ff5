/*
 * Feeds expression texts to the evaluator and compares each result, either a text or a raised code
 * and message, with the expected one. Most tests are tables handed to expectRows, which evaluates
 * them through the fixture, so variables set at the top of a test hold for its whole table. A
 * raised pair must match in both numbers, because one code can come with different messages: 864
 * has 17 for an operand that is no number and 20 for a division by zero.
 */
#include <limits>
#include <string>
#include <vector>

#include "expr_fixture.h"

namespace korven {
namespace {

struct Row {
    std::string expression;
    Outcome expected;
};

using EvaluatorTest = ExprTest;

void expectRows(EvaluatorTest& test, const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        EXPECT_EQ(test.evaluated(row.expression), row.expected) << "expression: " << row.expression;
    }
}

TEST_F(EvaluatorTest, ArithmeticWrapsAt32Bits) {
    // Results keep the low 32 bits, read as signed: 65536 * 65536 is 2 to the power 32 and gives
    // 0. Division cuts towards zero and the remainder takes the sign of the dividend, so -7 // 2
    // is -1. Powers group from the right, which makes 2 ** 3 ** 2 equal 2 ** 9, and a sign binds
    // before the power, so -2 ** 2 is 4.
    expectRows(*this, {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 - 4 - 3", "3"},
        {"7 // 2", "1"},
        {"-7 // 2", "-1"},
        {"7 / -2", "-3"},
        {"-2147483648 / -1", "-2147483648"},
        {"-2147483648 // -1", "0"},
        {"2147483647 + 1", "-2147483648"},
        {"4294967296 + 5", "5"},
        {"65536 * 65536", "0"},
        {"0 - 2147483647 - 2", "2147483647"},
        {"2 ** 0", "1"},
        {"2 ** -3", "1"},
        {"0 ** 0", "1"},
        {"-2 ** 3", "-8"},
        {"-2 ** 2", "4"},
        {"2 ** 3 ** 2", "512"},
        {"3 ** 40", "689956897"},
        {"007 + 0", "7"},
        {"", ""},
    });
}

TEST_F(EvaluatorTest, SignsTakeOneTokenAndConvertLeniently) {
    // Plus hands its operand on as text, so 007 keeps its zeros, while minus converts to a number:
    // ABC counts as 0 and 12AB as 12. A sign covers only the operand next to it, so - 3 + 1 is -2.
    expectRows(*this, {
        {"--5", "-5"},
        {"+007", "007"},
        {"+ABC", "ABC"},
        {"-ABC", "0"},
        {"-12AB", "-12"},
        {"- 3 + 1", "-2"},
        {"2 - -3", "5"},
        {"-(2 + 3)", "-5"},
        {"2 ** -(1)", "1"},
    });
}

TEST_F(EvaluatorTest, ComparisonsAreNumericOnlyForTwoIntegers) {
    // One side that is no integer turns the comparison into one of texts: 9 < 10 holds, but 9 <
    // 10X does not, as the character 9 sorts after 1. Chains run from the left, so 2 = 2 = 2
    // becomes 1 = 2. Bytes compare as unsigned, which puts 0xE9 above z.
    expectRows(*this, {
        {"5 = 5.0", "0"},
        {"007 = 7", "1"},
        {"A B = A B", "1"},
        {"ABC = abc", "0"},
        {"AB < ABC", "1"},
        {"9 < 10", "1"},
        {"9 < 10X", "0"},
        {"-1 < 0", "1"},
        {"1 ^= 2", "1"},
        {"2 ^> 1", "0"},
        {"1 ^< 2", "0"},
        {"3 >= 3", "1"},
        {"3 <= 2", "0"},
        {"1 = 1 = 1", "1"},
        {"2 = 2 = 2", "0"},
        {"5 =< 3", "1"},
        {"1 <> 2", "0"},
        {"\xE9 > z", "1"},
    });
}

TEST_F(EvaluatorTest, AndOrLookAtFirstCharactersOnly) {
    // 10 and 12 count as true because they begin with 1. In 1 | 1 & 0 the "and" binds tighter;
    // read from left to right it would give 0.
    expectRows(*this, {
        {"1 = 1 && 2 = 3", "0"},
        {"1 = 1 | 2 = 3", "1"},
        {"10 && 1", "1"},
        {"1 & 0", "0"},
        {"0 || 12", "1"},
        {"1 \xFD 1", "1"},
        {"1 | 1 & 0", "1"},
    });
}

TEST_F(EvaluatorTest, WordRunsKeepTheBlanksBetweenWords) {
    set("X", "a  b");
    expectRows(*this, {
        {"HELLO   WORLD  ", "HELLO   WORLD"},
        {"&X = a  b", "1"},
        {"&X = a b", "0"},
        {"A B C = A B C", "1"},
    });
}

TEST_F(EvaluatorTest, EmptyWordEndsTheExpression) {
    // Nothing after the empty word is read: % 1 2 gives an empty text, though 1 2 alone raises
    // 800.
    expectRows(*this, {
        {"5 % 2 + 1", "5"},
        {"5 + %", Raised{852, 17}},
        {"% 1 2", ""},
        {"(5 % 2))", "5"},
        {"3 \xF2 2", "3"},
    });
}

TEST_F(EvaluatorTest, RaisesEachErrorWithItsCode) {
    // Precedence decides which error comes first: in A + 1 / 0 the division runs before the sum
    // looks at A, so 864 is raised and not 852.
    expectRows(*this, {
        {"1 2", Raised{800, 34}},
        {"(1 + 2))", Raised{800, 34}},
        {"(1 2)", Raised{800, 34}},
        {"1 + 2 :", Raised{800, 34}},
        {"1 ^ 2", Raised{820, 16}},
        {"1 ^=< 2", Raised{820, 16}},
        {"HELLO-WORLD", Raised{856, 17}},
        {"A + 1", Raised{852, 17}},
        {"1 +", Raised{852, 17}},
        {"A * 2", Raised{860, 17}},
        {"A ** 2", Raised{860, 17}},
        {"A / 2", Raised{864, 17}},
        {"A // 2", Raised{864, 17}},
        {"1 / 0", Raised{864, 20}},
        {"1 // 0", Raised{864, 20}},
        {"1.5 + 1", Raised{852, 17}},
        {"+1 + 1", "2"},
        // The operands before an offending token are evaluated first.
        {"1 / 0 2", Raised{864, 20}},
        {"A + 1 ^ 2", Raised{852, 17}},
        {"A + 1 / 0", Raised{864, 20}},
        // Inside parentheses only the parenthesised operands come first:
        // the operator waiting outside never gets its right operand.
        {"A + (1 2)", Raised{800, 34}},
        {"A + (1 + 2 3", Raised{800, 34}},
        {"A * -(B + (1 2", Raised{800, 34}},
        {"A + (1 / 0 2)", Raised{864, 20}},
        {"A + (B + 1) 2", Raised{852, 17}},
    });
}

// Two numbers and one operator, the commonest expression, in every form
// that reads differently from the plain case: each must give what the
// full reading of the expression gives.
TEST_F(EvaluatorTest, TwoNumbersAndAnOperatorReadLikeAnyExpression) {
    // 4294967295 wraps to -1, so 7 divided by it is -7. The explicit length 7 keeps the zero byte
    // and the x in the text, and the result 2 shows that reading stops at that byte.
    expectRows(*this, {
        {"1+1", "2"},
        {"  5 - 7  ", "-2"},
        {"1\t+\t2", "3"},
        {"1 \n+ 2", "3"},
        {"10 > 9", "1"},
        {"10 < 9", "0"},
        {"1 = 01", "1"},
        {"007 ^= 7", "0"},
        {"12 >= 12", "1"},
        {"12 ^< 13", "0"},
        {"2 ** 10", "1024"},
        {"0 ** 0", "1"},
        {"4294967295 / 1", "-1"},
        {"7 / 4294967295", "-7"},
        {"2147483648 // 4294967295", "0"},
        {"2147483648 / 4294967295", "-2147483648"},
        {"-7 // 2", "-1"},
        {"10 // 0", Raised{864, 20}},
        {"10 / 00", Raised{864, 20}},
        // A number ends only at a delimiter: a line feed is a blank but
        // not a delimiter, so it belongs to the number.
        {"1 + 1\n", Raised{852, 17}},
        {"1\n + 1", Raised{852, 17}},
        {"1 + 1A", Raised{852, 17}},
        {"1 + 1%", "2"},
        {"1 + 1 )", Raised{800, 34}},
        {std::string("1 + 1\0x", 7), "2"},
        {"1 + 1 2", Raised{800, 34}},
        {"1 ^ 1", Raised{820, 16}},
        {"1 ^=> 1", Raised{820, 16}},
        {"1 == 1", "0"},
        {"1 >> 1", "0"},
        {"1 ** * 1", Raised{860, 17}},
        {"3 NE 4", "1"},
        {"3 ne\t3", "0"},
        {"3 EQ 3 ", "1"},
        {"3 EQX 3", Raised{800, 34}},
        {"3 EQ\n3", Raised{800, 34}},
        {"1 AND 0", "0"},
        {"10 and 1", "1"},
        {"01 OR 0", "0"},
        {"2 OR 1", "1"},
        {"3 E 3", Raised{800, 34}},
        {"3 EQ", Raised{800, 34}},
    });
}

// The words stand for their signs, at the same precedence, only between two
// operands; elsewhere, and as part of a longer word, they are text.
TEST_F(EvaluatorTest, WordOperatorsBetweenOperands) {
    set("RC", "0");
    set("X", "YES");
    // In EQ EQ EQ only the middle word is the operator, and the outer two are equal texts. A EQ
    // has no right operand and stays text, but 1 EQ raises 800, because a plain word cannot follow
    // a number.
    expectRows(*this, {
        {"&RC NE 0 AND &X EQ YES", "0"},
        {"&RC EQ 0 AND &X EQ YES", "1"},
        {"3 lt 4", "1"},
        {"4 Gt 3 or 1 eq 2", "1"},
        {"4 NG 5", "1"},
        {"4 NL 5", "0"},
        {"5 GE 5", "1"},
        {"5 LE 4", "0"},
        {"ABC NE ABD", "1"},
        {"HELLO WORLD EQ HELLO WORLD", "1"},
        {"2 + 3 EQ 5", "1"},
        {"(1) EQ (1)", "1"},
        {"1 EQ -1", "0"},
        {"EQ EQ EQ", "1"},
        {"1 OR 0 AND 0", "1"},
        {"NEW ORDER EQUAL", "NEW ORDER EQUAL"},
        {"A EQ", "A EQ"},
        {"EQ B", "EQ B"},
        {"1 EQ", Raised{800, 34}},
        {"1 EQ1", Raised{800, 34}},
        {"1 AND )", Raised{800, 34}},
        {"A + 1 EQ 1", Raised{852, 17}},
    });
}

TEST_F(EvaluatorTest, NotSignSpellsTheCaret) {
    // The not sign comes either as its two UTF-8 bytes, C2 AC, or as the single byte AA.
    expectRows(*this, {
        {"1 \xC2\xAC= 2", "1"},
        {"2\xC2\xAC>1", "0"},
        {"1 \xAA< 2", "0"},
        {"A\xAA=A", "0"},
        {"1 \xC2\xAC 2", Raised{820, 16}},
        {"1 \xAA=< 2", Raised{820, 16}},
    });
}

TEST_F(EvaluatorTest, ParenthesesMayStayOpenAtTheEnd) {
    expectRows(*this, {
        {"(1 + 2", "3"},
        {"((2) * (3 + 1", "8"},
        {"()", ""},
    });
}

TEST_F(EvaluatorTest, ProtectedTextComparesByContentButRefusesArithmetic) {
    std::string one;
    appendProtectedBlock(one, "12");
    // The row with > 9 shows that the content is compared as a number: as texts, 12 would sort
    // before 9.
    expectRows(*this, {
        {one + " = 12", "1"},
        {one + " > 9", "1"},
        {one + " + 1", Raised{852, 17}},
        {"+" + one, "12"},
    });
}

TEST_F(EvaluatorTest, DeepNestingNeedsNoNativeStack) {
    std::string open(100000, '(');
    EXPECT_EQ(evaluated(open + "1"), Outcome("1"));
    EXPECT_EQ(evaluated(open + "1" + std::string(100000, ')')), Outcome("1"));
    std::string signs;
    // The number of minus signs is even, so they cancel out and 7 comes back.
    for (int i = 0; i < 50000; ++i) signs += "-(";
    EXPECT_EQ(evaluated(signs + "7"), Outcome("7"));
    std::string powers;
    // Grouping from the right makes each ** wait until the last operand has been read.
    for (int i = 0; i < 100000; ++i) powers += "1 ** ";
    EXPECT_EQ(evaluated(powers + "1"), Outcome("1"));
}

TEST_F(EvaluatorTest, OperandsHaveNoLengthLimit) {
    std::string digits(200, '1');
    std::string word(5000, 'w');
    EXPECT_EQ(evaluated(word + " = " + word), Outcome("1"));
    // The expected value comes from toInteger itself, so this checks that the evaluator and the
    // converter wrap 200 digits alike.
    EXPECT_EQ(evaluated("0 + " + digits), Outcome(std::to_string(toInteger(digits))));
}

struct NumericRow {
    std::string text;
    bool integer;
    std::int32_t value;
};

TEST(NumericText, IsIntegerIsStrictAndToIntegerLenient) {
    // toInteger is checked for texts that are no integers too: it reads the leading number, 12
    // from 12AB, and gives 0 if there is none.
    const std::vector<NumericRow> rows = {
        {"123", true, 123},     {"-5", true, -5},      {"007", true, 7},
        {"", false, 0},         {"-", false, 0},       {"+5", false, 5},
        {" 5", false, 5},       {"5 ", false, 5},      {"12AB", false, 12},
        {"ABC", false, 0},      {"1.5", false, 1},     {"4294967297", true, 1},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(isInteger(row.text), row.integer) << row.text;
        EXPECT_EQ(toInteger(row.text), row.value) << row.text;
    }
}

}  // namespace
}  // namespace korven
