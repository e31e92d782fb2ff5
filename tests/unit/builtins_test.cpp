/*
 * Checks the built-in functions by putting calls into text and comparing what takes their place,
 * or the error raised instead. Name lookup is tested first, without the fixture; the other tests
 * pair a call with its result through expectSubstitutions. Runs with Evaluate::Yes go one step
 * further and show whether a result is plain, and so takes part in arithmetic, or protected, and
 * so stays as it is. Variables and options are set on the fixture before the calls that use them.
 */
#include <optional>
#include <string>
#include <vector>

#include "expr/builtins.h"
#include "expr_fixture.h"

namespace korven {
namespace {

using BuiltinsTest = ExprTest;

// Every reference name is looked up: each function by its name in any case,
// and names one letter away, longer or shorter, are no function.
TEST(BuiltinNames, FindEachFunctionAndNoOtherName) {
    struct Case {
        const char* name;
        std::optional<BuiltinFunction> function;
    };
    // The names with nullopt are near misses that a lookup by length, prefix or letters alone
    // would accept: TRS has the letters of STR, and SYS begins several real names.
    const Case cases[] = {
        {"str", BuiltinFunction::Str},           {"EVAL", BuiltinFunction::Eval},
        {"SubStr", BuiltinFunction::Substr},     {"DATATYPE", BuiltinFunction::Datatype},
        {"length", BuiltinFunction::Length},     {"NRSTR", BuiltinFunction::Nrstr},
        {"sysCaps", BuiltinFunction::Syscaps},   {"SYSDSN", BuiltinFunction::Sysdsn},
        {"SYSINDEX", BuiltinFunction::Sysindex}, {"syslc", BuiltinFunction::Syslc},
        {"SYSNSUB", BuiltinFunction::Sysnsub},   {"STRX", std::nullopt},
        {"ST", std::nullopt},                    {"SUBSTX", std::nullopt},
        {"LENGTHS", std::nullopt},               {"SYSDSM", std::nullopt},
        {"SYSCAP", std::nullopt},                {"SYSINDEXX", std::nullopt},
        {"SYS", std::nullopt},                   {"TRS", std::nullopt},
        {"LENGTG", std::nullopt},                {"NRSTS", std::nullopt},
        {"A", std::nullopt},                     {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findBuiltinFunction(c.name), c.function) << c.name;
    }
}

TEST_F(BuiltinsTest, Substr) {
    set("I", "1");
    // The first comma ends the range, and later commas and colons are text: 2:3 of "A,B,C" is
    // ",B". A start of 0 counts as 1, and an end before the start gives empty text, but an end
    // past the text raises 932. The brackets make an empty result visible.
    expectSubstitutions({
        {"&SUBSTR(2:4,ABCDEF)", "BCD"},
        {"&SUBSTR(3,ABCDEF)", "C"},
        {"&SUBSTR(2:3,A,B,C)", ",B"},
        {"&SUBSTR(&I+1:&I+2,ABCDEF)", "BC"},
        {"&SUBSTR(-5:2,ABC)", "B"},
        {"&SUBSTR(2:4,A:B:C)", ":B:"},
        {"&SUBSTR(&STR(2:3),ABCD)", "BC"},
        {"&SUBSTR(3:3,XYZ)", "Z"},
        {"[&SUBSTR(0:2,ABC)]", "[AB]"},
        {"[&SUBSTR(3:2,ABCDEF)]", "[]"},
        {"[&SUBSTR(5:3,ABCDEF)]", "[]"},
        {"[&SUBSTR(2:,ABC)]", "[]"},
        {"&SUBSTR(1:7,ABC)", Raised{932, 15}},
        {"&SUBSTR(0:-1,ABC)", Raised{932, 15}},
        {"&SUBSTR(ABC)", Raised{912, 15}},
        {"&SUBSTR(-1:-2,ABC)", Raised{912, 15}},
        {"&SUBSTR(2:3)", Raised{920, 15}},
        {"&SUBSTR(2:-3,ABC)", Raised{920, 15}},
        {"&SUBSTR(1:2:3,ABC)", Raised{924, 1}},
        {"&SUBSTR(X+1:2,ABC)", Raised{852, 17}},
    });
}

// Positions past 65535 are counted in full, not cut to 16 bits (65537 once
// read as 1), and the range checks apply to the whole value.
TEST_F(BuiltinsTest, PositionsUseTheWhole32BitValue) {
    set("LONG", std::string(65536, 'a') + "XYZ");
    // LONG holds X, Y and Z at 65537 to 65539, so 65540 is one past its end. Cut to 16 bits, 65537
    // and -65535 would both become 1 and 65536 would become 0, all of them valid positions in ABC;
    // the errors show that the whole value is checked.
    expectSubstitutions({
        {"&SUBSTR(65537:65538,&LONG)", "XY"},
        {"&SUBSTR(65539,&LONG)", "Z"},
        {"[&SUBSTR(65537:1,ABC)]", "[]"},
        {"&SUBSTR(1:65540,&LONG)", Raised{932, 15}},
        {"&SUBSTR(1:65537,ABC)", Raised{932, 15}},
        {"&SYSINDEX(X,&LONG,65537)", "65537"},
        {"&SYSINDEX(a,&LONG,65537)", "0"},
        {"&SYSINDEX(X,&LONG,65540)", Raised{712, 15}},
        {"&SYSINDEX(A,ABC,65536)", Raised{712, 15}},
        {"&SYSINDEX(A,ABC,-65535)", Raised{712, 15}},
    });
}

TEST_F(BuiltinsTest, SubstrResultIsProtected) {
    set("A", "1+1");
    // If the results were plain, "1+1" would be evaluated to 2 and the "&" in "a & b" would be
    // read as an operator.
    expectSubstitutions({{"&SUBSTR(1:3,&A)", "1+1"}, {"&SUBSTR(1:5,a & b)", "a & b"}}, Evaluate::Yes);
}

TEST_F(BuiltinsTest, DatatypeAndLength) {
    // The argument is evaluated before it is looked at: 1+1 becomes 2, which has length 1, and a-b
    // raises 856 because its operands are not numbers. STR prevents this, so a-b then has length
    // 3, but its digits also stop being a number: 12 gives CHAR. In "a && b" the pair counts as
    // one character, hence 5.
    expectSubstitutions({
        {"&DATATYPE(123)", "NUM"},
        {"&DATATYPE(-5)", "NUM"},
        {"&DATATYPE(+5)", "NUM"},
        {"&DATATYPE(1.5)", "CHAR"},
        {"&DATATYPE(1 2)", "CHAR"},
        {"&DATATYPE()", "NUM"},
        {"&DATATYPE(-)", "NUM"},
        {"&DATATYPE(&STR(12))", "CHAR"},
        {"&DATATYPE(AB-1)", Raised{856, 17}},
        {"&LENGTH(abc def)", "7"},
        {"&LENGTH()", "0"},
        {"&LENGTH(1+1)", "1"},
        {"&LENGTH(&STR(a-b))", "3"},
        {"&LENGTH(a-b)", Raised{856, 17}},
        {"&LENGTH(a && b)", "5"},
    });
    // A LENGTH result is plain, so it takes part in the expression.
    EXPECT_EQ(substituted("&LENGTH(abc) + 1", Evaluate::Yes), Outcome("4"));
    // The plain result NUM can be compared, and a true comparison gives 1.
    EXPECT_EQ(substituted("&DATATYPE(1) = NUM", Evaluate::Yes), Outcome("1"));
}

TEST_F(BuiltinsTest, EvalStrAndNrstr) {
    set("A", "&B");
    set("B", "b");
    // A holds "&B". STR follows that reference to b, while NRSTR stops after one replacement and
    // leaves "&B". A protected 1 is no number to EVAL, so adding to it raises 852.
    expectSubstitutions({
        {"&EVAL(2*3)", "6"},
        {"&EVAL(ABC)", "ABC"},
        {"&EVAL(&STR(1)+1)", Raised{852, 17}},
        {"&EVAL(1/0)", Raised{864, 20}},
        {"&STR(&A)", "b"},
        {"&NRSTR(&A)", "&B"},
        {"&STR(2+2)", "2+2"},
    });
    // EVAL gives plain text, which is scanned again and evaluated.
    EXPECT_EQ(substituted("&EVAL(2*3) * 2", Evaluate::Yes), Outcome("12"));
    EXPECT_EQ(substituted("&STR(2+2)", Evaluate::Yes), Outcome("2+2"));
}

TEST_F(BuiltinsTest, CaseFunctionsKeepProtectedFramingAndAreRescanned) {
    set("A", "Mixed");
    // In "&&a" the pair stands for one ampersand and does not start a reference: the result is
    // "&A", not the value of A.
    expectSubstitutions({
        {"&SYSCAPS(abc)", "ABC"},
        {"&SYSLC(ABC)", "abc"},
        {"&SYSCAPS(&A)", "MIXED"},
        {"&SYSLC(X&STR(A-B)Y)", "xa-by"},
        {"&SYSCAPS(a & b)", Raised{900, 14}},
        {"&SYSCAPS(&&a)", "&A"},
    });
    // The text inside STR changes case but stays protected, or this would be a subtraction of two
    // words.
    EXPECT_EQ(substituted("&SYSLC(&STR(A-B))", Evaluate::Yes), Outcome("a-b"));
}

TEST_F(BuiltinsTest, Sysindex) {
    // The third argument is where the search starts, but the result still counts from the first
    // character: from 3, the B in ABCABC is found at 5. A start of 0 counts as 1, and one past the
    // end raises 712, which even the default start does on empty text. An empty search text is
    // found at the start.
    expectSubstitutions({
        {"&SYSINDEX(B,ABCABC)", "2"},
        {"&SYSINDEX(B,ABCABC,3)", "5"},
        {"&SYSINDEX(B,ABCABC,1+2)", "5"},
        {"&SYSINDEX(X,ABC)", "0"},
        {"&SYSINDEX(b,ABC)", "2"},
        {"&SYSINDEX(,ABC)", "1"},
        {"&SYSINDEX(A,ABC,0)", "1"},
        {"&SYSINDEX(&STR(,),A&STR(,)B)", "2"},
        {"&SYSINDEX(A,ABC,4)", Raised{712, 15}},
        {"&SYSINDEX(A,)", Raised{712, 15}},
        {"&SYSINDEX(A,ABC,-1)", Raised{712, 15}},
        {"&SYSINDEX(A)", Raised{708, 15}},
        {"&SYSINDEX(A,B,1,2)", Raised{708, 15}},
    });
    // Until here b matched B; with asis on, case counts.
    in.options.asis = true;
    expectSubstitutions({{"&SYSINDEX(b,ABC)", "0"}, {"&SYSINDEX(b,abc)", "2"}});
}

TEST_F(BuiltinsTest, SysdsnSearchesTheFileSystem) {
    platform.files["/cwd/data/report.txt"] = "text";
    platform.files["/cwd/notes.lst"] = "text";
    // Relative names are looked up from /cwd, and a pattern is enough if a file matches it. The
    // directory data exists only as part of a path and is not found as a file.
    expectSubstitutions({
        {"&SYSDSN(data/report.txt)", "OK"},
        {"&SYSDSN(notes.lst)", "OK"},
        {"&SYSDSN(*.lst)", "OK"},
        {"&SYSDSN(  notes.lst)", "OK"},
        {"&SYSDSN(missing.txt)", "NOT FOUND"},
        {"&SYSDSN(data)", "NOT FOUND"},
        {"&SYSDSN()", "MISSING DATASET NAME"},
        {"&SYSDSN(   )", "MISSING DATASET NAME"},
    });
}

TEST_F(BuiltinsTest, SysnsubKeepsItsWholeArgument) {
    set("A", "x");
    expectSubstitutions({{"&SYSNSUB(1,&A)", "1,x"}, {"&SYSNSUB(2,A+B)", "2,A+B"}});
    // Even when evaluated, the argument keeps its comma and its 1+1, so the result is protected.
    EXPECT_EQ(substituted("&SYSNSUB(0,1+1)", Evaluate::Yes), Outcome("0,1+1"));
}

}  // namespace
}  // namespace korven
