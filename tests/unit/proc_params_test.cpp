/*
 * Checks how a PROC statement's operands are bound from a parameter string: positional values,
 * keywords with defaults, prompts and errors. Every test goes through bind, which sets up a
 * one-statement script, runs bindProcParameters on it and returns the error, the prompts and the
 * final parameter string. Variables are not part of that result; tests read them afterwards with
 * value. They outlive a call of bind, so a test that binds repeatedly and looks at variables has
 * to clear the store in between.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "conditions/conditions.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "platform/fake_platform.h"
#include "test_fixture.h"
#include "proc/proc_statements.h"

namespace korven {
namespace {

enum class Prompting { No, Yes };

struct Binding {
    std::optional<std::pair<int, int>> error;   // (condition code, message)
    std::string output;
    std::string parameterText;
};

struct ParamsTest : public InterpreterTest {

    // Runs the PROC statement "PROC " + declaration with the parameter
    // string; the answers are the lines of standard input.
    Binding bind(const std::string& declaration, const std::string& parameters, Prompting prompting,
                 std::deque<std::string> answers = {}) {
        Statement proc;
        proc.type = StatementType::Proc;
        proc.number = 1;
        proc.text = in.script.texts.keep("PROC " + declaration);
        // The mode decides what a missing value does: ScriptParameters asks for it, Procedure
        // raises an error.
        proc.setMode(prompting == Prompting::Yes ? ProcMode::ScriptParameters : ProcMode::Procedure);
        in.script.statementList = {proc};
        in.script.head = 0;
        in.exec.currentStatement = 0;
        in.exec.parameterText = parameters;
        platform.inputLines = std::move(answers);
        // A test may bind several times, so output left by an earlier call must not count in this
        // one.
        platform.output.clear();

        Binding result;
        Tokenizer scan(in.statement(0).text);
        // Steps over the word PROC, so that binding starts at the count of positional names.
        scan.nextToken();
        try {
            bindProcParameters(in, scan);
        } catch (const ConditionRaised& raised) {
            result.error = std::make_pair(static_cast<int>(raised.code), messageNumber(raised.message));
        }
        // Taken after the catch, so that the output and the parameter string are reported even
        // when binding ends in an error.
        result.output = platform.output;
        result.parameterText = in.exec.parameterText;
        return result;
    }

};

struct BindingRow {
    std::string declaration;
    std::string parameters;
    Prompting prompting;
    std::deque<std::string> answers;
    // Only the names listed here are compared; an expected "" also fits a name that was never
    // declared, like ANYTHING in the last row.
    std::map<std::string, std::string> expected;
    std::optional<std::pair<int, int>> error;
    std::string output;
};

TEST_F(ParamsTest, BindsTheTableOfDeclarationsAndStrings) {
    const auto no = Prompting::No;
    const auto yes = Prompting::Yes;
    // A lone positional with no keywords declared takes the rest of the string, so "a b,c" gives
    // NAME the value "A B,C"; with two, "x y extra words" gives B just Y and ignores the rest.
    // Text from the string is upper-cased, while defaults and typed values keep their case. A
    // typed positional value loses its leading blanks, but a typed keyword value keeps them, as "
    // Seven " does.
    const std::vector<BindingRow> rows = {
        // Positional words, with blanks and single commas between them.
        {"1 NAME", "a b,c", no, {}, {{"NAME", "A B,C"}}, {}, ""},
        {"1 NAME", "  lead and trail  ", no, {}, {{"NAME", "LEAD AND TRAIL  "}}, {}, ""},
        {"2 A B", "x,y", no, {}, {{"A", "X"}, {"B", "Y"}}, {}, ""},
        {"2 A B", "x , y", no, {}, {{"A", "X"}, {"B", ""}}, {}, ""},
        {"2 A,B", "x y extra words", no, {}, {{"A", "X"}, {"B", "Y"}}, {}, ""},
        {"2 A B", "x", no, {}, {{"A", "X"}, {"B", ""}}, std::make_pair(560, 37), ""},
        {"2 A B", "x", yes, {"  typed Here "}, {{"A", "X"}, {"B", "typed Here "}}, {}, "Enter B: "},
        {"2 A B", "", yes, {}, {{"A", ""}, {"B", ""}}, {}, "Enter A: Enter B: "},
        {"1 NAME", "", yes, {"  Joe  Smith"}, {{"NAME", "Joe  Smith"}}, {}, "Enter NAME: "},
        {"1 NAME", "   ", no, {}, {}, std::make_pair(560, 37), ""},
        // Keywords: defaults, switches, values in any case and spacing.
        {"1 A DEBUG LEVEL(3)", "v level(5) debug", no, {},
         {{"A", "V"}, {"LEVEL", "5"}, {"DEBUG", "DEBUG"}}, {}, ""},
        {"1 A DEBUG LEVEL(3)", "v", no, {}, {{"A", "V"}, {"LEVEL", "3"}, {"DEBUG", ""}}, {}, ""},
        {"1 A LEVEL(3)", "v level (5)", no, {}, {{"LEVEL", "5"}}, {}, ""},
        {"0 NAME()", "name(a(b)c)", no, {}, {{"NAME", "A(B)C"}}, {}, ""},
        {"0 NAME(x(y)z)", "", no, {}, {{"NAME", "x(y)z"}}, {}, ""},
        {"0 NAME(open", "", no, {}, {{"NAME", "open"}}, {}, ""},
        {"0 NAME", "name(unclosed", no, {}, {{"NAME", "NAME"}}, std::make_pair(560, 39), ""},
        {"0 level(3)", "LeVeL(9)", no, {}, {{"level", "9"}}, {}, ""},
        {"0 A B C(1)", "b,a c(2)", no, {}, {{"A", "A"}, {"B", "B"}, {"C", "2"}}, {}, ""},
        {"0 A B", "a , , b", no, {}, {{"A", "A"}, {"B", "B"}}, {}, ""},
        // A keyword where a positional value is expected leaves it missing.
        {"1 A LEVEL(3)", "level(5)", yes, {"aa"}, {{"A", "aa"}, {"LEVEL", "5"}}, {}, "Enter A: "},
        {"1 A LEVEL(3)", "level(5)", no, {}, {{"A", ""}, {"LEVEL", "3"}}, std::make_pair(560, 37), ""},
        {"2 P Q LEVEL(1)", "x level(2)", yes, {"q"}, {{"P", "X"}, {"Q", "q"}, {"LEVEL", "2"}}, {}, "Enter Q: "},
        // A valued keyword given without a value is asked for, default or not.
        {"1 A LEVEL(3)", "v level", no, {}, {{"LEVEL", "3"}}, std::make_pair(560, 38), ""},
        {"1 A LEVEL(3)", "v level()", no, {}, {{"LEVEL", "3"}}, std::make_pair(560, 38), ""},
        {"1 A LEVEL(3)", "v level", yes, {"  Seven "}, {{"LEVEL", "  Seven "}}, {}, "Enter value of LEVEL: "},
        {"1 A LEVEL(3)", "v level debug", no, {}, {{"LEVEL", "3"}}, std::make_pair(560, 38), ""},
        // Undeclared keywords: re-entered in place, or message 39.
        {"0 DEBUG", "debug(1)", no, {}, {{"DEBUG", "DEBUG"}}, std::make_pair(560, 39), ""},
        {"0 DEBUG", "debug(1)", yes, {""}, {{"DEBUG", "DEBUG"}}, {},
         "Invalid or undefined keyword: (1)\nRe-enter: "},
        {"0 LEVEL(3) DEBUG", "xyz debug", yes, {"level(7)"}, {{"LEVEL", "7"}, {"DEBUG", "DEBUG"}}, {},
         "Invalid or undefined keyword: XYZ\nRe-enter: "},
        {"0 LEVEL(3)", "xyz", yes, {"bad", "level(Mixed)"}, {{"LEVEL", "MIXED"}}, {},
         "Invalid or undefined keyword: XYZ\nRe-enter: Invalid or undefined keyword: BAD\nRe-enter: "},
        {"1 A COLOR(RED)", "x size(2) color(blue)", no, {}, {{"A", "X"}, {"COLOR", "RED"}},
         std::make_pair(560, 39), ""},
        // Nothing declared: the string is ignored.
        {"0", "anything (at all", no, {}, {{"ANYTHING", ""}}, {}, ""},
    };
    for (const BindingRow& row : rows) {
        SCOPED_TRACE("PROC " + row.declaration + " <- [" + row.parameters + "]");
        // The rows reuse names such as A and LEVEL, so a value left by one row could make a later
        // one pass or fail wrongly.
        in.store.clear();
        Binding result = bind(row.declaration, row.parameters, row.prompting, row.answers);
        EXPECT_EQ(result.error, row.error);
        EXPECT_EQ(result.output, row.output);
        for (const auto& [name, expected] : row.expected) EXPECT_EQ(value(name), expected) << name;
    }
}

// A count with too few names after it gives message 32, and so does one too large for an integer.
// A word that is no valid name gives message 40, even after the counted names, as in "1 A &B".
TEST_F(ParamsTest, DeclarationErrorsComeBeforeAnyBindingOrPrompt) {
    const std::vector<std::pair<std::string, std::pair<int, int>>> rows = {
        {"3 A B", {528, 32}},
        {"1", {528, 32}},
        {"99999999999999999999999 A", {528, 32}},
        {"2 A 5", {532, 40}},
        {"1 A &B", {532, 40}},
        {"1 A +", {532, 40}},
        {"0 X 12(3)", {532, 40}},
    };
    for (const auto& [declaration, error] : rows) {
        SCOPED_TRACE("PROC " + declaration);
        // Prompting is on and the string is empty, so a missing positional would be asked for if
        // binding got that far; the answer still queued shows that nothing was read.
        Binding result = bind(declaration, "", Prompting::Yes, {"never read"});
        EXPECT_EQ(result.error, std::make_optional(error));
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(platform.inputLines.size(), 1u);
    }
}

// The string supplies A but not B, so the call ends with message 37, yet LEVEL already holds its
// default 3.
TEST_F(ParamsTest, KeywordDefaultsAreAssignedBeforeAPositionalProblem) {
    Binding result = bind("2 A B LEVEL(3) DEBUG", "x", Prompting::No);
    EXPECT_EQ(result.error, std::make_optional(std::make_pair(560, 37)));
    EXPECT_EQ(value("A"), "X");
    EXPECT_EQ(value("LEVEL"), "3");
}

// No answers are queued, so both prompts meet the end of input. LEVEL was given without a value,
// and the empty answer replaces its default 3.
TEST_F(ParamsTest, AnAnswerCutOffByTheEndOfInputIsEmpty) {
    Binding result = bind("1 A LEVEL(3)", "level", Prompting::Yes);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.output, "Enter A: Enter value of LEVEL: ");
    EXPECT_EQ(value("A"), "");
    EXPECT_EQ(value("LEVEL"), "");
}

TEST_F(ParamsTest, TheParameterStringIsUpperCasedAndReplacedByAReentry) {
    // XYZ is not declared, so the typed level(7) takes its place in the string and is upper-cased,
    // while the DEBUG after it stays.
    Binding result = bind("0 LEVEL(3) DEBUG", "xyz debug", Prompting::Yes, {"level(7)"});
    EXPECT_EQ(result.parameterText, "LEVEL(7) DEBUG");
    result = bind("1 A", "lower Case", Prompting::No);
    EXPECT_EQ(result.parameterText, "LOWER CASE");
}

// The keyword is the positional's name plus K, 301 characters against 300, so names that differ
// only at the very end must be told apart. The keyword comes without a value, so a typed answer of
// 5005 characters replaces its default of 5000.
TEST_F(ParamsTest, NamesAndValuesHaveNoLengthLimit) {
    const std::string name(300, 'N');
    const std::string longValue(5000, 'V');
    Binding result = bind("1 " + name + " " + name + "K(" + longValue + ")",
                          longValue + " " + name + "K", Prompting::Yes, {longValue + "typed"});
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(value(name), longValue);
    EXPECT_EQ(value(name + "K"), longValue + "typed");
}

TEST_F(ParamsTest, ANameTheTokenizerCannotReadEndsTheDeclaration) {
    // "%" reads as the empty word without moving on; the declaration must
    // stop there rather than read the same place for ever.
    Binding result = bind("0 A % B", "a b", Prompting::No);
    EXPECT_EQ(value("A"), "A");
    // The declaration ended at "%", so B was never declared and the b in the string is an
    // undefined keyword, message 39.
    EXPECT_EQ(value("B"), "");
    EXPECT_EQ(result.error, std::make_optional(std::make_pair(560, 39)));
}

}  // namespace
}  // namespace korven
