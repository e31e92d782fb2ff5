#include <iterator>
#include <string>
#include <utility>

#include "exec/executor.h"
#include "expr_fixture.h"
#include "loader/loader.h"
#include "proc/call_frame.h"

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
    EXPECT_EQ(in.store.localVariables.at(0)->name.view(), "abc");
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
    Variable* first = assignVariable(in, "A", "1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, in.store.localVariables.at(0));
    assignVariable(in, "B", "2");
    Variable* again = assignVariable(in, "a", "3");
    ASSERT_EQ(in.store.localVariables.size(), 2u);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, in.store.localVariables.at(0));
    EXPECT_EQ(again->value.view(), "3");
    EXPECT_EQ(assignVariable(in, "SYSSCAN", "8"), nullptr);
    EXPECT_EQ(value("a"), "3");
}

TEST_F(StoreTest, ANameIndexedTwiceKeepsItsFirstRecord) {
    Variable first;
    Variable second;
    in.store.globalAliases.append("g", &first);
    in.store.globalAliases.append("G", &second);
    EXPECT_EQ(in.store.globalAliases.find("g"), &first);
    EXPECT_EQ(in.store.globalAliases.size(), 2u);
    in.store.globalAliases.clear();
    EXPECT_EQ(in.store.globalAliases.find("g"), nullptr);
    in.store.globalAliases.append("G", &second);
    EXPECT_EQ(in.store.globalAliases.find("g"), &second);
}

TEST_F(StoreTest, AnyTextIsAName) {
    set("", "empty name");
    set("a b&c", "odd");
    EXPECT_EQ(value(""), "empty name");
    EXPECT_EQ(value("A B&C"), "odd");
}

TEST_F(StoreTest, LocalsHideAliasesWhichHideNamedGlobals) {
    Variable top;
    top.name.assign("G");
    assignText(top, "top");
    in.store.globalAliases.append("g", &top);
    in.store.namedGlobals.append("G");
    in.store.namedGlobals.append("N");

    EXPECT_EQ(value("N"), "");
    EXPECT_EQ(value("G"), "top");
    set("G", "through alias");
    EXPECT_EQ(top.value.view(), "through alias");
    set("N", "named");
    EXPECT_EQ(in.store.namedGlobals.find("n")->value.view(), "named");
    EXPECT_EQ(in.store.localVariables.size(), 0u);

    in.store.localVariables.append("G");
    EXPECT_EQ(value("G"), "");
    set("G", "local");
    EXPECT_EQ(top.value.view(), "through alias");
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

// A name's trailing digits are hashed as a number, so names whose digits
// read as the same number, or whose last nine digits agree, share a chain
// of the index: each must still find its own record.
TEST_F(StoreTest, NamesWhoseDigitsHashAlikeStayApart) {
    const char* names[] = {
        "V1", "V01", "V001", "v0001", "1", "01", "",
        "X1234567891", "X234567891", "X0234567891", "X1", "X",
        "ROW7", "ROW", "RO7", "R7OW", "ROW7X",
    };
    for (const char* name : names) set(name, std::string("<") + name + ">");
    for (const char* name : names) EXPECT_EQ(value(name), std::string("<") + name + ">") << name;
    EXPECT_EQ(value("V0001"), "<v0001>");
    EXPECT_EQ(value("V2"), "");
    EXPECT_EQ(in.store.localVariables.size(), std::size(names));
}

// Two rows of names laid over each other, read back after the index has
// grown many times, with names absent from the middle of the rows.
TEST_F(StoreTest, InterleavedRowsStayIndexed) {
    for (int i = 0; i < 5000; ++i) {
        set("A" + std::to_string(i), "a" + std::to_string(i));
        if (i % 3 == 0) set("b" + std::to_string(i), "b" + std::to_string(i));
    }
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(value("a" + std::to_string(i)), "a" + std::to_string(i)) << i;
        ASSERT_EQ(value("B" + std::to_string(i)), i % 3 == 0 ? "b" + std::to_string(i) : "") << i;
    }
    EXPECT_EQ(value("A5000"), "");
    EXPECT_EQ(in.store.localVariables.size(), 5000u + 1667u);
}

// ---- Records shared between scopes ------------------------------------

// A record of a scope stays where it is while its table grows and while
// the table is set aside for a call: aliases and SYSREF parameters of other
// scopes hold its address.
TEST_F(StoreTest, RecordsStayPutWhileTheirScopeGrowsAndIsSetAside) {
    Variable* global = assignVariable(in, "G", "top");
    in.store.globalDeclarations.append("G", global);
    Variable* first = assignVariable(in, "A", "a value longer than fifteen bytes");

    CallFrame frame;
    saveCallFrame(in, frame);
    in.store.globalAliases = in.store.globalDeclarations;
    // What SYSREF does to a caller's name that was never set: the caller's
    // set-aside table grows.
    for (int i = 0; i < 5000; ++i) frame.localVariables.append("C" + std::to_string(i));
    EXPECT_EQ(value("A"), "");
    set("G", "set by the callee");
    restoreCallFrame(in, frame);

    EXPECT_EQ(in.store.localVariables.find("a"), first);
    EXPECT_EQ(value("A"), "a value longer than fifteen bytes");
    EXPECT_EQ(value("G"), "set by the callee");
    EXPECT_EQ(global->value.view(), "set by the callee");
    EXPECT_EQ(in.store.localVariables.size(), 5002u);
}

TEST_F(StoreTest, ARenamedParameterReadsAndWritesTheCallersRecord) {
    VariableTable caller;
    Variable* target = caller.append("TARGET");
    assignText(*target, "caller's");

    VariableTable& local = in.store.localVariables;
    set("P", "TARGET");
    local.rebind("p", target);
    local.rebind("Q", target);   // a name the procedure never set
    EXPECT_EQ(local.size(), 2u);
    EXPECT_EQ(local.find("P"), target);
    EXPECT_EQ(local.find("q"), target);
    EXPECT_EQ(value("P"), "caller's");
    set("Q", "through the parameter");
    EXPECT_EQ(target->value.view(), "through the parameter");

    // Rebound again, the name follows its new record; the first keeps its value.
    Variable* other = caller.append("OTHER");
    local.rebind("P", other);
    set("P", "other");
    EXPECT_EQ(target->value.view(), "through the parameter");
    EXPECT_EQ(other->value.view(), "other");

    // The procedure's scope ends; the caller's records are not its to empty.
    local.clear();
    EXPECT_EQ(local.find("P"), nullptr);
    EXPECT_EQ(target->value.view(), "through the parameter");
    EXPECT_EQ(caller.find("other"), other);
}

// A cleared table is reused for the next call: it holds none of the names
// and values of the one before, whatever their lengths.
TEST_F(StoreTest, AReusedTableStartsEmpty) {
    VariableTable table;
    const std::string longText(300, 'x');
    for (int call = 0; call < 3; ++call) {
        for (int i = 0; i < 40; ++i) {
            std::string name = "N" + std::to_string(call) + "_" + std::to_string(i);
            EXPECT_EQ(table.find(name), nullptr);
            Variable* variable = table.append(name);
            EXPECT_FALSE(variable->hasValue) << name;
            EXPECT_EQ(variable->value.view(), "") << name;
            assignText(*variable, i % 2 ? longText : name);
        }
        EXPECT_EQ(table.size(), 40u);
        EXPECT_EQ(table.find("n" + std::to_string(call) + "_39")->value.view(), longText);
        EXPECT_EQ(table.find("N" + std::to_string(call) + "_38")->value.view(), "N" + std::to_string(call) + "_38");
        if (call > 0) {
            EXPECT_EQ(table.find("N0_1"), nullptr);
        }
        table.clear();
        EXPECT_EQ(table.size(), 0u);
    }
}

// Through the statement cycle: a procedure's reference bound in one call
// must not reach, in the next, the record that its table's reuse put at
// the same place; a GLOBAL and a SYSREF parameter reach the caller's
// variables from every call.
TEST_F(StoreTest, CallAfterCallSeesItsOwnScope) {
    const std::string script =
        "GLOBAL G\n"
        "SET G = 0\n"
        "DO I = 1 TO 4\n"
        "  SYSCALL P &I OUT&I\n"
        "END\n"
        "WRITE &G &OUT1 &OUT3 &OUT4\n"
        "EXIT\n"
        "P: PROC 2 N R\n"
        "SYSREF R\n"
        "IF &N // 2 = 0 THEN SET Z = ZZ\n"
        "SET W = [&X]\n"
        "SET X = X&N\n"
        "SET V = [&X]\n"
        "SET G = &G + &N\n"
        "SET R = &W&V\n"
        "END\n";
    ASSERT_TRUE(loadScriptText(in, script));
    runScript(in, in.script.head);
    EXPECT_EQ(platform.output, "10 [][X1] [][X3] [][X4]\n");
}

// A record that found no variable for a name finds the one a later
// assignment creates, by a computed name or by another record; one that
// found its variable keeps it while others are created.
TEST_F(StoreTest, RecordsFindVariablesCreatedAfterThem) {
    const std::string script =
        "DO I = 1 TO 4\n"
        "  SET W = [&X2] [&X3] [&Y]\n"
        "  SET X&I = V&I\n"
        "  IF &I = 3 THEN SET Y = Y\n"
        "  WRITE &W\n"
        "END\n";
    ASSERT_TRUE(loadScriptText(in, script));
    runScript(in, in.script.head);
    EXPECT_EQ(platform.output, "[] [] []\n[] [] []\n[V2] [] []\n[V2] [V3] [Y]\n");
}

}  // namespace
}  // namespace korven
