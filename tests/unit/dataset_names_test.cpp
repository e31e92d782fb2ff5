// Data set names and keyword operands as procedures from the host write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/dataset_names.h"
#include "io/keyword_operands.h"
#include "platform/fake_platform.h"

namespace korven {
namespace {

TEST(DatasetNames, QuotesAndMembersMapOntoFiles) {
    FakePlatform fake;
    fake.files = {{"/cwd/Lib/Report.txt", ""}, {"/cwd/Lib/report.zip", ""}, {"/cwd/Lib/b.krv", ""},
                  {"/cwd/Lib/a.krv", ""}, {"/cwd/Lib/.a", ""}, {"/cwd/plain(x)", ""}, {"/cwd/Lib/sub/x", ""}};
    struct Row {
        std::string name;
        std::string path;
    };
    // Quotes come off only as a matching pair, so a lone quote stays while '' gives an empty name.
    // Directory and member are matched without regard to case and take the spelling on disk: A
    // gives a.krv, and REPORT gives Report.txt although report.zip shares its stem. A member with
    // no match keeps its own spelling. The name stays whole when no directory matches, or when the
    // member is empty or holds a slash.
    const std::vector<Row> rows = {
        {"'data.txt'", "data.txt"},
        {"\"data.txt\"", "data.txt"},
        {"'data.txt\"", "'data.txt\""},
        {"'", "'"},
        {"''", ""},
        {"lib(report.txt)", "Lib/Report.txt"},
        {"'LIB(REPORT)'", "Lib/Report.txt"},
        {"lib(A)", "Lib/a.krv"},
        {"lib(new.txt)", "Lib/new.txt"},
        {"lib(none)", "Lib/none"},
        {"lib(sub)", "Lib/sub"},
        {"lib(.a)", "Lib/.a"},
        {"lib(sub/x)", "lib(sub/x)"},
        {"lib()", "lib()"},
        {"plain(x)", "plain(x)"},
        {"nodir(x)", "nodir(x)"},
        {"(x)", "(x)"},
    };
    for (const Row& row : rows) EXPECT_EQ(datasetPath(fake, row.name), row.path) << row.name;
}

TEST(KeywordOperands, ReadKeywordsValuesAndFaults) {
    struct Row {
        std::string text;
        std::vector<std::string> operands;   // keyword, or keyword=value
        std::string fault;
    };
    // Blanks and commas part the operands, but not inside quotes or parentheses. A fault holds the
    // text of the faulty operand and ends the reading: F(X) DA(Y keeps F=X and reports DA(Y.
    const std::vector<Row> rows = {
        {"F(IN) DA('a b.txt') SHR", {"F=IN", "DA='a b.txt'", "SHR"}, ""},
        {" F(IN),DA(x) ,REUSE ", {"F=IN", "DA=x", "REUSE"}, ""},
        {"DA(LIB(MEM)) SPACE(1,(2,3))", {"DA=LIB(MEM)", "SPACE=1,(2,3)"}, ""},
        {"DA('a)b')", {"DA='a)b'"}, ""},
        {"F()", {"F="}, ""},
        {"F(X", {}, "F(X"},
        {"F(X) DA(Y", {"F=X"}, "DA(Y"},
        {"F(X)) SHR", {}, "F(X))"},
        {"F(X)Y", {}, "F(X)Y"},
        {") SHR", {}, ")"},
        {"(X)", {}, "(X)"},
        {"", {}, ""},
    };
    for (const Row& row : rows) {
        KeywordOperands read = readKeywordOperands(row.text);
        std::vector<std::string> operands;
        for (const KeywordOperand& operand : read.operands) {
            std::string shown(operand.keyword);
            // An operand without parentheses has no value, while F() has an empty one; the equals
            // sign keeps the two apart.
            if (operand.value) shown += "=" + std::string(*operand.value);
            operands.push_back(shown);
        }
        EXPECT_EQ(operands, row.operands) << row.text;
        EXPECT_EQ(read.fault, row.fault) << row.text;
    }
}

TEST(KeywordOperands, ValueWordsAndTheKeywordFormTest) {
    EXPECT_EQ(valueWords("a.txt, 'b c.txt' lib(m n)  ,"),
              (std::vector<std::string_view>{"a.txt", "'b c.txt'", "lib(m n)"}));
    EXPECT_EQ(valueWords(" , "), std::vector<std::string_view>{});

    const std::vector<std::string_view> keywords = {"F", "DA"};
    struct Row {
        std::string text;
        bool keywordForm;
    };
    // A keyword counts only at the start of a word and directly before its parenthesis, in upper
    // or lower case: X,F(1) qualifies, XF(1) and F (X) do not, and DATA is not taken for DA.
    const std::vector<Row> rows = {
        {"F(X) DA(Y)", true}, {"SHR da(y)", true}, {"F X.TXT", false}, {"IN DATA(1).TXT", false},
        {"IN X,F(1)", true},  {"IN XF(1)", false}, {"F (X)", false},   {"", false},
    };
    for (const Row& row : rows) EXPECT_EQ(holdsKeywordOperand(row.text, keywords), row.keywordForm) << row.text;
}

}  // namespace
}  // namespace korven
