#include <string>
#include <utility>

#include "expr_fixture.h"

namespace korven {
namespace {

using StoreTest = ExprTest;

TEST_F(StoreTest, UnassignedNamesReadEmptyAndCreateNothing) {
    EXPECT_EQ(value("NEVER"), "");
    EXPECT_EQ(in.store.localVariables.size(), 0u);
}

TEST_F(StoreTest, NamesIgnoreCaseAndKeepTheCaseOfTheFirstAssignment) {
    set("abc", "1");
    set("ABC", "2");
    set("Abc", "three");
    EXPECT_EQ(value("aBC"), "three");
    ASSERT_EQ(in.store.localVariables.size(), 1u);
    EXPECT_EQ(in.store.localVariables.at(0)->name, "abc");
}

// Only ASCII letters fold: bytes that differ by the case bit but are not
// letters, and letters beyond ASCII, name different variables.
TEST_F(StoreTest, OnlyAsciiLettersFoldInNames) {
    const std::pair<std::string, std::string> distinct[] = {
        {"[", "{"}, {"@", "`"}, {"\xE9", "\xC9"}, {"A^", "A~"}, {"X_1", "X\x7F" "1"},
    };
    for (const auto& [first, second] : distinct) {
        set(first, "first");
        set(second, "second");
        EXPECT_EQ(value(first), "first") << first;
        EXPECT_EQ(value(second), "second") << second;
    }
    set("MiXeD_Name9", "m");
    EXPECT_EQ(value("mixed_NAME9"), "m");
}

TEST_F(StoreTest, AssignmentGivesTheRecordItWrote) {
    const std::shared_ptr<Variable>* first = assignVariable(in, "A", "1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, in.store.localVariables.at(0));
    assignVariable(in, "B", "2");
    const std::shared_ptr<Variable>* again = assignVariable(in, "a", "3");
    ASSERT_EQ(in.store.localVariables.size(), 2u);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(*again, in.store.localVariables.at(0));
    EXPECT_EQ((*again)->value, "3");
    EXPECT_EQ(assignVariable(in, "SYSSCAN", "8"), nullptr);
    EXPECT_EQ(value("a"), "3");
}

TEST_F(StoreTest, ANameIndexedTwiceKeepsItsFirstRecord) {
    auto first = std::make_shared<Variable>();
    auto second = std::make_shared<Variable>();
    in.store.globalAliases.append("g", first);
    in.store.globalAliases.append("G", second);
    EXPECT_EQ(in.store.globalAliases.find("g"), first);
    EXPECT_EQ(in.store.globalAliases.size(), 2u);
    in.store.globalAliases.clear();
    EXPECT_EQ(in.store.globalAliases.find("g"), nullptr);
    in.store.globalAliases.append("G", second);
    EXPECT_EQ(in.store.globalAliases.find("g"), second);
}

TEST_F(StoreTest, AnyTextIsAName) {
    set("", "empty name");
    set("a b&c", "odd");
    EXPECT_EQ(value(""), "empty name");
    EXPECT_EQ(value("A B&C"), "odd");
}

TEST_F(StoreTest, LocalsHideAliasesWhichHideNamedGlobals) {
    auto top = std::make_shared<Variable>();
    top->name = "G";
    top->value = "top";
    top->hasValue = true;
    in.store.globalAliases.append("g", top);
    in.store.namedGlobals.append("G");
    in.store.namedGlobals.append("N");

    EXPECT_EQ(value("N"), "");
    EXPECT_EQ(value("G"), "top");
    set("G", "through alias");
    EXPECT_EQ(top->value, "through alias");
    set("N", "named");
    EXPECT_EQ(in.store.namedGlobals.find("n")->value, "named");
    EXPECT_EQ(in.store.localVariables.size(), 0u);

    in.store.localVariables.append("G");
    EXPECT_EQ(value("G"), "");
    set("G", "local");
    EXPECT_EQ(top->value, "through alias");
    EXPECT_EQ(value("g"), "local");
}

TEST_F(StoreTest, ScopesMoveOutAndBackWhole) {
    set("X", "outer");
    VariableTable saved = std::move(in.store.localVariables);
    in.store.localVariables.clear();
    EXPECT_EQ(value("X"), "");
    set("X", "inner");
    in.store.localVariables = std::move(saved);
    EXPECT_EQ(value("X"), "outer");
}

TEST_F(StoreTest, ManyVariablesStayIndexed) {
    for (int i = 0; i < 20000; ++i) set("V" + std::to_string(i), std::to_string(i));
    EXPECT_EQ(value("v19999"), "19999");
    EXPECT_EQ(value("V0"), "0");
    EXPECT_EQ(in.store.localVariables.size(), 20000u);
}

}  // namespace
}  // namespace korven
