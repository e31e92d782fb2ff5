// The language guide must show every statement, built-in function and
// system variable in a runnable example (the guide test runs them): a name
// added to one of the tables and left out of the guide fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include "expr/builtins.h"
#include "expr/system_variables.h"
#include "loader/keywords.h"
#include "loader/statement.h"

namespace korven {
namespace {

// The words of the guide's script blocks, in capitals.
std::set<std::string> exampleWords() {
    std::ifstream guide(KORVEN_SOURCE_DIR "/doc/language.md");
    std::set<std::string> words;
    std::string line;
    bool inScript = false;
    while (std::getline(guide, line)) {
        if (line.rfind("```", 0) == 0) {
            inScript = !inScript && line.rfind("```krv", 0) == 0;
            continue;
        }
        if (!inScript) continue;
        std::string word;
        for (char c : line + " ") {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                word += c;
            } else if (!word.empty()) {
                words.insert(upperCased(word));
                word.clear();
            }
        }
    }
    return words;
}

TEST(GuideCoverage, EveryStatementFunctionAndSystemVariableHasAnExample) {
    std::set<std::string> words = exampleWords();
    ASSERT_FALSE(words.empty()) << "no examples read from " KORVEN_SOURCE_DIR "/doc/language.md";
    for (std::string_view keyword : keywordTable) {
        EXPECT_TRUE(words.count(upperCased(keyword))) << "statement " << keyword;
    }
    for (int n = static_cast<int>(BuiltinFunction::Str); n <= static_cast<int>(BuiltinFunction::Sysnsub); ++n) {
        std::string_view name = builtinFunctionName(static_cast<BuiltinFunction>(n));
        EXPECT_TRUE(words.count(upperCased(name))) << "built-in function " << name;
    }
    for (int n = static_cast<int>(SystemVariable::Sysdate); n <= static_cast<int>(SystemVariable::Sysoutline); ++n) {
        std::string_view name = systemVariableName(static_cast<SystemVariable>(n));
        EXPECT_TRUE(words.count(upperCased(name))) << "system variable " << name;
    }
}

}  // namespace
}  // namespace korven
