/*
 * Loads small scripts from the in-memory platform and compares the messages, the result and the
 * declarations left in the interpreter. A load gives 0 or 12 and goes on after an error, so one
 * script can yield several messages; unclosed blocks are reported at the end, followed by a single
 * closing line. Globals outlive a load, because a nested script ties its own names to them by
 * position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/system_variables.h"
#include "interpreter.h"
#include "loader/loader.h"
#include "platform/fake_platform.h"
#include "test_fixture.h"
#include "run/run.h"

namespace korven {
namespace {

// Tests that call loadFile more than once keep the same interpreter, so they also see what one
// load leaves for the next.
class LoadMessagesTest : public InterpreterTest {
protected:

    // Loads the script as the file t.krv; gives loadScript's result.
    int loadFile(const std::string& script) {
        platform.files["/cwd/t.krv"] = script;
        return loadScript(in, "t.krv");
    }
};

// One script that must fail, with its messages but without the closing "Execution Terminated",
// which the loop adds.
struct MessageRow {
    const char* script;
    const char* output;   // everything the load writes
};

TEST_F(LoadMessagesTest, EveryLoadTimeMessageHasItsText) {
    // Numbers count statements, not lines: the clause in "attn attn write x" is statement 2. A
    // comment is not counted, yet it separates ELSE from its IF. Most messages follow the text of
    // the statement; those on duplicate names don't. A DO in error is still counted as unpaired
    // although an END follows, and open blocks are reported from the innermost outwards, 3 before
    // 2. The comma in "global c,d" is taken as a name, so a second one is a duplicate.
    const std::vector<MessageRow> rows = {
        {"a: write 1\nA: write 2\n", "STMT 2: 'A' is a duplicate label.\n"},
        {"If x = 1 Write NoThen\n", "If x = 1 Write NoThen\nSTMT 1: IF statement missing THEN\n"},
        {"lbl: if x\n", "lbl: if x\nSTMT 1: IF statement missing THEN\n"},
        {"eLsE Other\n", "eLsE Other\nSTMT 1: ELSE statement without preceeding IF\n"},
        {"if 1 then write a\n/* between */\nelse write b\n",
         "else write b\nSTMT 3: ELSE statement without preceeding IF\n"},
        {"attn attn write x\n", "attn write x\nSTMT 2: ATTN statement within ATTN block\n"},
        {"error do\nerror write x\nend\n", "error write x\nSTMT 3: ERROR statement within ERROR block\n"},
        {"global a b A\n", "STMT 1: 'A' is a duplicate name.\n"},
        {"global c,d\nglobal ,\n", "STMT 2: ',' is a duplicate name.\n"},
        {"nglobal x y X\n", "STMT 1: 'X' is a duplicate name.\n"},
        {"when (1) write x\n", "when (1) write x\nSTMT 1: WHEN statement without SELECT\n"},
        {"otherwise write x\n", "otherwise write x\nSTMT 1: OTHERWISE statement without SELECT\n"},
        {"sysref a\n", "sysref a\nSTMT 1: SYSREF statement outside PROC\n"},
        {"x: do i 1 to 2\nend\n",
         " do i 1 to 2\nSTMT 1: Iterative DO assignment missing\nDO not paired with END.  Occurences:1\n"},
        {"do forever \nend\n",
         "do forever \nSTMT 1: Iterative DO assignment missing\nDO not paired with END.  Occurences:1\n"},
        {"do i =to 5\nend\n", "do i =to 5\nSTMT 1: DO FROM value missing\nDO not paired with END.  Occurences:1\n"},
        {"do i = 1 by 2\nend\n",
         "do i = 1 by 2\nSTMT 1: DO TO value missing\nDO not paired with END.  Occurences:1\n"},
        {"write never\nDO\nDO WHILE 1 = 1\nwrite body\n",
         "STMT 3: Missing END\nSTMT 2: Missing END\nDO not paired with END.  Occurences:2\n"},
        {"write 1\np: proc x\nend\n",
         "p: proc x\nSTMT 2: PROC statement number of positional parameters missing or invalid\n"},
        {"write 1\nproc 1 a\nend\n", "proc 1 a\nSTMT 2: PROC statement missing required label\n"},
        {"write 1\np: proc 0\nwrite 2\n", "STMT 2: Missing END\nPROC not paired with END.  Occurences:1\n"},
        {"select\nwhen (1) write 1\n",
         "STMT 1: Missing END\nSELECT not paired with END.  Occurences:1\n"},
        {"select\notherwise write 1\nwhen (1) write 2\nend\n",
         "when (1) write 2\nSTMT 4: WHEN statement after OTHERWISE\n"},
        {"select\notherwise write 1\notherwise write 2\nend\n",
         "otherwise write 2\nSTMT 4: OTHERWISE statement repeated\n"},
        {"select\nwhen 1 write 2\nwhen (1 write 3\nend\n",
         "when 1 write 2\nSTMT 2: WHEN statement missing (condition)\n"
         "when (1 write 3\nSTMT 3: WHEN statement missing (condition)\n"},
        // A WHEN written as a clause belongs to no SELECT.
        {"select\nwhen (1) when (2) write 1\nend\n",
         "when (2) write 1\nSTMT 3: WHEN statement without SELECT\n"},
        {"select\nwhen (1) do\nwhen (2) write 1\nend\nend\n",
         "when (2) write 1\nSTMT 4: WHEN statement without SELECT\n"},
    };
    for (const MessageRow& row : rows) {
        // Each row needs its own platform and interpreter, since globals declared by one row would
        // be duplicates in another and the output accumulates.
        FakePlatform fake;
        Interpreter fresh(fake);
        fake.files["/cwd/t.krv"] = row.script;
        EXPECT_EQ(loadScript(fresh, "t.krv"), 12) << row.script;
        EXPECT_EQ(fake.output, std::string(row.output) + "Execution Terminated\n") << row.script;
    }
}

// A surplus END is accepted silently, so only a missing one can fail a load.
TEST_F(LoadMessagesTest, EndThatClosesNothingIsNoError) {
    EXPECT_EQ(loadFile("write 1\nend\nend\n"), 0);
    EXPECT_EQ(platform.output, "");
}

// The message alone does not decide the result: this one is printed and the load still gives 0.
TEST_F(LoadMessagesTest, UnknownControlOperandDoesNotFailTheLoad) {
    EXPECT_EQ(loadFile("control xyz\nwrite 1\n"), 0);
    EXPECT_EQ(platform.output, "Unknown Keyword\n");
}

TEST_F(LoadMessagesTest, OneLoadReportsEveryError) {
    // Statement 6, the DO left open, is reported after 7 and 8 because it is known to be unclosed
    // only at the end of the script. The count of 2 is made up of that DO and the faulty one in
    // statement 8.
    EXPECT_EQ(loadFile("Write fine\nIf x = 1 Write NoThen\neLsE Other\nl: write a\nL: write b\n"
                       "do\nsysref x\ndo i =\n"),
              12);
    EXPECT_EQ(platform.output,
              "If x = 1 Write NoThen\nSTMT 2: IF statement missing THEN\n"
              "eLsE Other\nSTMT 3: ELSE statement without preceeding IF\n"
              "STMT 5: 'L' is a duplicate label.\n"
              "sysref x\nSTMT 7: SYSREF statement outside PROC\n"
              "do i =\nSTMT 8: DO FROM value missing\n"
              "STMT 6: Missing END\n"
              "DO not paired with END.  Occurences:2\n"
              "Execution Terminated\n");
}

TEST_F(LoadMessagesTest, ScriptThatCannotBeOpenedIsNamedWithTheReason) {
    // A directory named like the script, with a file inside it.
    platform.files["/cwd/folder.krv/inner.krv"] = "WRITE X\n";
    struct Row {
        std::string_view name;
        std::string_view output;
    } rows[] = {
        {"nosuch", "Cannot open nosuch.krv\nNo such file or directory\n"},
        {"folder", "Cannot open folder.krv\nIs a directory\n"},
    };
    // The extension is added to the given name. When the script can't be opened the output ends
    // with the reason, without the closing line of a failed load.
    for (const Row& row : rows) {
        platform.output.clear();
        EXPECT_EQ(loadAndRun(in, row.name, ""), 12) << row.name;
        EXPECT_EQ(platform.output, row.output) << row.name;
    }
}

TEST_F(LoadMessagesTest, LoadResetsTheStateOfTheLastLoad) {
    // The first load fails on purpose, leaving an open DO, a label and an option behind; more
    // state is then set by hand. The second script uses the same label, which would be a duplicate
    // if the old one had stayed.
    ASSERT_EQ(loadFile("control list\ndo\nl: write 1\n"), 12);
    in.options.symlist = true;
    in.exec.currentStatement = 3;
    in.loader.globalCount = 2;
    platform.output.clear();
    EXPECT_EQ(loadFile("l: write 2\n"), 0);
    EXPECT_EQ(platform.output, "");
    EXPECT_EQ(in.script.statementList.size(), 1u);
    EXPECT_EQ(in.script.findLabel("L")->statement, 0u);
    EXPECT_FALSE(in.options.symlist);
    EXPECT_EQ(in.exec.currentStatement, noStatement);
    // The count of globals is the exception: it is kept, as nested scripts are matched against it.
    EXPECT_EQ(in.loader.globalCount, 2);
    EXPECT_EQ(in.loader.unclosedDo, 0);
}

// ---- Declarations ----------------------------------------------------------

TEST_F(LoadMessagesTest, TopLevelGlobalsAreDeclaredAndCounted) {
    ASSERT_EQ(loadFile("global a,b\nnglobal n\nwrite 1\n"), 0);
    // The comma between a and b is declared as a name too, which makes three. The name from
    // NGLOBAL goes to a separate table and is not counted here.
    EXPECT_EQ(in.loader.globalCount, 3);
    ASSERT_EQ(in.store.globalDeclarations.size(), 3u);
    EXPECT_TRUE(in.store.globalDeclarations.contains(","));
    // Each declaration refers to a variable that holds the empty text.
    auto a = in.store.globalDeclarations.find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->hasValue);
    EXPECT_EQ(a->value.view(), "");
    EXPECT_TRUE(in.store.namedGlobals.contains("n"));
    // Declarations take effect during the load and leave no record, so WRITE is the only
    // statement.
    EXPECT_EQ(in.script.statementList.size(), 1u);
    // The empty word at "%" is no name, and nothing after it is read.
    ASSERT_EQ(loadFile("global p % q\n"), 0);
    EXPECT_TRUE(in.store.globalDeclarations.contains("P"));
    EXPECT_FALSE(in.store.globalDeclarations.contains("Q"));
}

TEST_F(LoadMessagesTest, NestedGlobalsStandForTopLevelOnesByPosition) {
    Variable top1;
    Variable top2;
    in.store.globalDeclarations.append("TOP1", &top1);
    in.store.globalDeclarations.append("TOP2", &top2);
    in.loader.globalCount = 2;
    in.exec.nestingLevel = 1;
    ASSERT_EQ(loadFile("global x\nglobal y\n"), 0);
    // Positions run on across GLOBAL statements, so x is the first and y the second. The pointers
    // are compared, because an alias must lead to the very same variable and not to a copy of its
    // value.
    EXPECT_EQ(in.store.globalAliases.find("x"), in.store.globalDeclarations.find("TOP1"));
    EXPECT_EQ(in.store.globalAliases.find("Y"), in.store.globalDeclarations.find("TOP2"));
    EXPECT_EQ(in.store.globalDeclarations.size(), 2u);

    platform.output.clear();
    // Positions start again with each load, and x and y from the load before are not duplicates.
    // Only z fails, being the third name for two top-level globals.
    EXPECT_EQ(loadFile("global x y z\n"), 12);
    EXPECT_EQ(platform.output, "STMT 1: Nested CLIST has too many globals.\nExecution Terminated\n");
    platform.output.clear();
    EXPECT_EQ(loadFile("global x X\n"), 12);
    EXPECT_EQ(platform.output, "STMT 1: 'X' is a duplicate name.\nExecution Terminated\n");
}

TEST_F(LoadMessagesTest, LabelOnADeclarationNamesTheNextRecord) {
    // Both g and n fall through to WRITE, because the declarations they stand on leave no record
    // of their own.
    ASSERT_EQ(loadFile("g: global a\nn: nglobal b\nwrite 1\nlast: global c\n"), 0);
    const auto& list = in.script.statementList;
    EXPECT_EQ(in.script.findLabel("g")->statement, 0u);
    EXPECT_EQ(in.script.findLabel("n")->statement, 0u);
    EXPECT_EQ(list[0].type, StatementType::Write);
    // Nothing follows the last one: it names a landing at the end.
    StatementIndex last = in.script.findLabel("last")->statement;
    // Guards the access below: the label at the end must point at a real record, not one past the
    // list.
    ASSERT_LT(last, list.size());
    EXPECT_EQ(list[last].type, StatementType::Landing);
}

TEST_F(LoadMessagesTest, SystemVariableCannotBeDeclared) {
    EXPECT_EQ(loadFile("global a sysdate b\nnglobal SysScan\n"), 12);
    EXPECT_EQ(platform.output,
              "STMT 1: 'sysdate' is a system variable.\nSTMT 2: 'SysScan' is a system variable.\n"
              "Execution Terminated\n");
    // The system name ends its own declaration: a, before it, is declared and b, after it, is not.
    // The next statement is still checked, as its message shows.
    EXPECT_TRUE(in.store.globalDeclarations.contains("a"));
    EXPECT_FALSE(in.store.globalDeclarations.contains("b"));
}

}  // namespace
}  // namespace korven
