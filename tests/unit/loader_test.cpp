/*
 * Loads scripts through loadScriptText and compares the flat statement list they leave in the
 * interpreter with expected listings, texts, numbers and settings. A listing from recordListing
 * gives the records by type, mode and target position, so one string shows both their order and
 * where the jumps lead. One fixture works on the interpreter it inherits; the other makes a new
 * interpreter per script, so the rows of a table cannot affect one another. The robustness tests
 * at the end feed deep, long or random scripts and check structural rules, sizes or texts instead
 * of full listings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter.h"
#include "loader/generated_texts.h"
#include "loader/keywords.h"
#include "loader/loader.h"
#include "loader/record_listing.h"
#include "loader/statement_builder.h"
#include "platform/fake_platform.h"
#include "test_fixture.h"
#include "platform/platform.h"

namespace korven {
namespace {

// The interpreter `in` is inherited from InterpreterTest. A test here loads at most one script
// into it, so fixed positions such as text(15) count from the first record of that script.
class LoaderTest : public InterpreterTest {
protected:

    bool load(std::string_view script) { return loadScriptText(in, script); }

    // The statement list as "Type[:mode][>target],..." with targets as
    // positions in the list; also checks that next follows list order.
    std::string dump() {
        const auto& list = in.script.statementList;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // For a list of three records the links must read 1, 2, noStatement. EXPECT lets the
            // listing still be returned, so a broken link and a wrong sequence are reported
            // together.
            EXPECT_EQ(list[i].next, i + 1 < list.size() ? i + 1 : noStatement) << "next of " << i;
        }
        return recordListing(list);
    }
    std::vector<std::int32_t> numbers() {
        std::vector<std::int32_t> result;
        for (const Statement& s : in.script.statementList) result.push_back(s.number);
        return result;
    }
    // at() throws on a position past the end, which GoogleTest reports as a failure of this test,
    // where operator[] would be undefined behaviour.
    std::string text(std::size_t index) { return std::string(in.script.statementList.at(index).text.view()); }
};

// ---- Keywords --------------------------------------------------------------

TEST_F(LoaderTest, KeywordsClassifyInTableOrderInAnyCase) {
    for (std::size_t i = 0; i < keywordTable.size(); ++i) {
        // Table position 0 must match enumerator value 1, position 1 value 2, and so on.
        // Reordering or inserting in either the keyword table or StatementType without the other
        // breaks the cast.
        EXPECT_EQ(classifyKeyword(keywordTable[i]), static_cast<StatementType>(i + 1)) << keywordTable[i];
    }
    EXPECT_EQ(classifyKeyword("SeT"), StatementType::Set);
    // A word that merely begins with a keyword is no keyword: the whole word has to match. Digits
    // and the empty word fall to Command in the same way.
    EXPECT_EQ(classifyKeyword("sets"), StatementType::Command);
    EXPECT_EQ(classifyKeyword("123"), StatementType::Command);
    EXPECT_EQ(classifyKeyword(""), StatementType::Command);
}

TEST_F(LoaderTest, RecordsKeepTheirTextsAndLabels) {
    // Six statements at positions 0 to 5. The ampersand in front of write does not hide the
    // keyword, and a label is cut off together with its colon, while a blank after the colon stays
    // in the text, as " WRITE HI" shows against "write in".
    ASSERT_TRUE(load("sEt a = 1\n&write x\nsets x = 1\n123 go\nL1: WRITE HI\nwhere:write in\n"));
    EXPECT_EQ(dump(), "Set,Write,Command,Command,Write,Write");
    EXPECT_EQ(text(0), "sEt a = 1");
    EXPECT_EQ(text(2), "sets x = 1");
    EXPECT_EQ(text(4), " WRITE HI");
    EXPECT_EQ(text(5), "write in");
    // Labels are found in either case, but the stored name keeps the spelling of the script.
    const Label* label = in.script.findLabel("l1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->name, "L1");
    EXPECT_EQ(label->statement, 4u);
    EXPECT_EQ(in.script.findLabel("WHERE")->statement, 5u);
    EXPECT_EQ(in.script.findLabel("nowhere"), nullptr);
}

TEST_F(LoaderTest, NumbersCountStatementsAndClauses) {
    // Blank lines and lines holding just a comment take no number, and a statement continued with
    // + counts once, so "write b" is statement 2.
    ASSERT_TRUE(load("write a\n\n/* note */\nwrite b +\n c\nif 1 then write c\nelse write d\nwrite e\n"));
    // If 3, its clause 4, the ELSE 5, its clause 6, then 7.
    EXPECT_EQ(dump(), "Write,Write,If,Jump>6,Write,Jump>9,Landing,Else,Write,Landing,Write");
    // Generated records repeat the number of the statement loaded before them. The IF and its jump
    // share 3; the THEN clause, its exit jump and the landing share 4; the ELSE clause and its
    // landing share 6.
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3, 3, 4, 4, 4, 5, 6, 6, 7}));
    EXPECT_EQ(in.loader.statementCounter, 7);
}

// ---- IF constructs ---------------------------------------------------------

struct SequenceRow {
    const char* script;
    // Targets are list positions counted from 0. Adding a record to an expected string therefore
    // shifts the targets that point behind it.
    const char* records;
};

// Independent of the inherited interpreter: sequenceOf builds its own platform and interpreter per
// call, so each script's records start at position 0.
class SequenceTest : public ::testing::Test {
protected:
    std::string sequenceOf(std::string_view script, bool expectLoaded = true) {
        FakePlatform platform;
        Interpreter in(platform);
        bool loaded = loadScriptText(in, script);
        // The platform output is added to the failure text so that the loader's own message is
        // visible. The fatal ASSERT macros cannot be used in this method, because they return
        // without a value.
        EXPECT_EQ(loaded, expectLoaded) << script << "\n" << platform.output;
        const auto& list = in.script.statementList;
        for (const Statement& s : list) {
            // noStatement marks a record that leads nowhere. Any other target has to be a real
            // position; one equal to the list size would already be past the end.
            EXPECT_TRUE(s.target == noStatement || s.target < list.size()) << script;
            EXPECT_NE(s.type, StatementType::IfMarker) << script;
        }
        return recordListing(list);
    }
};

TEST_F(SequenceTest, IfConstructs) {
    // In the first row the records stand at 0 to 5. The jump at 1 passes the THEN clause and
    // arrives at the landing 4; the jump at 3 ends the clause and goes to 5. With an ELSE that
    // exit jump goes to 7 instead, over the ELSE clause. When the script ends after the IF, a
    // second Landing is added, since the exit jump needs an existing record to arrive at.
    const std::vector<SequenceRow> rows = {
        {"if c then write 1\nwrite 2\n", "If,Jump>4,Write,Jump>5,Landing,Write"},
        {"if c then write 1\nelse write 3\n", "If,Jump>4,Write,Jump>7,Landing,Else,Write,Landing"},
        {"if c1 then if c2 then write 1\nwrite 2\n", "If,Jump>7,If,Jump>6,Write,Jump>7,Landing,Write"},
        {"if c then\nwrite 2\n", "If,Jump>3,Jump>4,Landing,Write"},
        {"if c then write 1\n", "If,Jump>4,Write,Jump>5,Landing,Landing"},
        {"if c then\nelse write 3\n", "If,Jump>3,Jump>6,Landing,Else,Write,Landing"},
        // Dangling ELSE: it belongs to the inner IF.
        {"if a then if b then write 1\nelse write 2\nwrite 3\n",
         "If,Jump>11,If,Jump>6,Write,Jump>9,Landing,Else,Write,Landing,Jump>12,Landing,Write"},
        // An ELSE clause that is itself an IF without ELSE.
        {"if a then write 1\nelse if b then write 2\nwrite 3\n",
         "If,Jump>4,Write,Jump>11,Landing,Else,If,Jump>10,Write,Jump>11,Landing,Write"},
        // Consecutive IF statements: each one's THEN jump leads to the next IF.
        {"if a then write 1\nif b then write 2\nwrite 3\n",
         "If,Jump>4,Write,Jump>5,Landing,If,Jump>9,Write,Jump>10,Landing,Write"},
        {"if a then write 1\nif b then write 2\n",
         "If,Jump>4,Write,Jump>5,Landing,If,Jump>9,Write,Jump>10,Landing,Landing"},
        // The statement after an IF may be a DO group: it is not the clause.
        {"if a then\ndo\nwrite 1\nend\n", "If,Jump>3,Jump>4,Landing,Do:0,Write,End,Landing"},
        {"if a then do\nwrite 1\nend\nwrite 2\n", "If,Jump>7,Do:0,Write,End,Landing,Jump>8,Landing,Write"},
        // The search for THEN steps over a delimiter the tokenizer does not take.
        {"if 5 % 2 \xF2 1 then write 1\n", "If,Jump>4,Write,Jump>5,Landing,Landing"},
    };
    for (const SequenceRow& row : rows) EXPECT_EQ(sequenceOf(row.script), row.records) << row.script;
}

// A procedure in the middle of a script is jumped over in line: in
// "Write,Jump>5,Proc:0,Write,Return:1,Landing" the jump at 1 goes to 5, and the END has become a
// Return:1. A PROC that opens the script gets mode 1 and no jump. ERROR actions are passed by a
// jump in the same way and close with a RoutineEnd.
TEST_F(SequenceTest, BlocksAndActions) {
    // A WHILE is tested ahead of the body and leaves to the landing, an UNTIL is tested behind the
    // END and leads back. In "Do:1,DoIteration,DoIteration>7,WhileTest>7,Write,End,Jump>2,Landing"
    // the jump back goes to 2, not to 0 or 1: the record at 1 sets the loop up and must not run
    // again on later rounds.
    const std::vector<SequenceRow> rows = {
        {"do\nwrite 1\nend\n", "Do:0,Write,End,Landing"},
        {"do while c\nwrite 1\nend\n", "Do:1,WhileTest>5,Write,End,Jump>0,Landing"},
        {"do until c\nwrite 1\nend\n", "Do:1,Write,End,UntilTest>0,Landing"},
        {"do i = 1 to 3 by 1 while c\nwrite 1\nend\n",
         "Do:1,DoIteration,DoIteration>7,WhileTest>7,Write,End,Jump>2,Landing"},
        {"do i = 1 to 3 until c\nwrite 1\nend\n", "Do:1,DoIteration,DoIteration>6,Write,End,UntilTest>2,Landing"},
        {"do forever\nend\n", "Do:1,End,Jump>0,Landing"},
        {"write 0\np: proc 1 x\nwrite 1\nend\n", "Write,Jump>5,Proc:0,Write,Return:1,Landing"},
        {"proc 0\nwrite 1\n", "Proc:1,Write"},
        {"error do\nwrite 1\nend\n", "Error:3,Jump>7,Do:0,Write,End,Landing,RoutineEnd>7,Landing"},
        {"error write 1\n", "Error:3,Jump>4,Write,RoutineEnd>4,Landing"},
        {"error off\nerror\nattn off\n", "Error:1,Error:2,Attn:1"},
        // The IF of an ERROR action reads the next statement while looking
        // for ELSE; the action ends after it.
        {"error if c then write 1\nwrite 2\n",
         "Error:3,Jump>9,If,Jump>6,Write,Jump>7,Landing,Write,RoutineEnd>9,Landing"},
        // An END written as a THEN clause does not close the DO.
        {"do\nif c then end\nwrite 1\nend\n", "Do:0,If,Jump>5,End,Jump>6,Landing,Write,End,Landing"},
        // RETURN modes: outside, in a procedure, in an action inside a procedure.
        {"return\np: proc 0\nreturn\nerror return\nend\n",
         "Return:0,Jump>10,Proc:0,Return:1,Error:3,Jump>8,Return:2,RoutineEnd>8,Landing,Return:1,Landing"},
        // GLOBAL and NGLOBAL leave no record.
        {"global a\nnglobal b\nwrite 1\n", "Write"},
        {"do i = 1 to 5 % 2 while %\nend\n", "Do:1,DoIteration,DoIteration>6,WhileTest>6,End,Jump>2,Landing"},
    };
    for (const SequenceRow& row : rows) EXPECT_EQ(sequenceOf(row.script), row.records) << row.script;
}

TEST_F(SequenceTest, SelectBlocks) {
    // In the first row the test at 2 leads to the next WHEN at 5, the test at 6 to the OTHERWISE
    // at 9, and both exit jumps go to 13, behind the END at 12. WhenTest has mode 0 without a
    // SELECT subject, 1 with one, and 2 for OTHERWISE, which has no target. The last action before
    // the END needs no exit jump and runs into it.
    const std::vector<SequenceRow> rows = {
        {"select\nwhen (a) write 1\nwhen (b) write 2\notherwise write 3\nend\n",
         "Select:0,When,WhenTest:0>5,Write,Jump>13,When,WhenTest:0>9,Write,Jump>13,Otherwise,WhenTest:2,Write,"
         "End,Landing"},
        {"select &x\nwhen (1|2) write 1\nend\n", "Select:1,When,WhenTest:1>4,Write,End,Landing"},
        {"select\nend\n", "Select:0,End,Landing"},
        {"select\nwhen (a) do\nwrite 1\nend\notherwise write 2\nend\n",
         "Select:0,When,WhenTest:0>8,Do:0,Write,End,Landing,Jump>12,Otherwise,WhenTest:2,Write,End,Landing"},
        // The END after a SELECT closes the SELECT, not the DO around it.
        {"do\nselect\nwhen (a) write 1\nend\nwrite 2\nend\n",
         "Do:0,Select:0,When,WhenTest:0>5,Write,End,Landing,Write,End,Landing"},
        // A WHEN action that is an IF without ELSE reads the next WHEN: that
        // WHEN still belongs to the SELECT, and the IF leaves by its exit jump.
        {"select\nwhen (a) if c then write 1\nwhen (b) write 2\nend\n",
         "Select:0,When,WhenTest:0>9,If,Jump>7,Write,Jump>8,Landing,Jump>13,When,WhenTest:0>12,Write,End,"
         "Landing"},
        {"select\nwhen (a) if c then write 1\nend\n",
         "Select:0,When,WhenTest:0>8,If,Jump>7,Write,Jump>8,Landing,End,Landing"},
        // Nested SELECT as an action.
        {"select\nwhen (a) select\nwhen (b) write 1\nend\notherwise write 2\nend\n",
         "Select:0,When,WhenTest:0>10,Select:0,When,WhenTest:0>7,Write,End,Landing,Jump>14,Otherwise,"
         "WhenTest:2,Write,End,Landing"},
    };
    for (const SequenceRow& row : rows) EXPECT_EQ(sequenceOf(row.script), row.records) << row.script;
}

// ---- Generated texts -------------------------------------------------------

TEST_F(LoaderTest, IterativeDoKeepsItsValueTexts) {
    ASSERT_TRUE(load("do &i = 1 + 2 to &n by -1\nend\ndo j = 5 to 6\nend\nDO K = 1 TO 9 WHILE &A < 2 UNTIL &B\nend\n"));
    // The first loop fills positions 0 to 5, the second 6 to 11, and the third starts at 12. In
    // each loop the setup record with the value texts comes directly after the DO, hence 1 and 7.
    const Statement& setup = in.script.statementList[1];
    LoopValueTexts texts = loopValueTexts(setup);
    // The blanks around a value stay in its text, so the pieces are compared with them.
    EXPECT_EQ(texts.from, " 1 + 2 ");
    EXPECT_EQ(texts.to, " &n ");
    EXPECT_TRUE(texts.hasBy);
    EXPECT_EQ(texts.by, " -1");
    // The control variable is stored without its ampersand.
    EXPECT_EQ(text(2), "i");
    const Statement& second = in.script.statementList[7];
    EXPECT_EQ(loopValueTexts(second).to, " 6");
    // hasBy tells a missing BY from one that was written; the by text is then empty.
    EXPECT_FALSE(loopValueTexts(second).hasBy);
    EXPECT_EQ(loopValueTexts(second).by, "");
    // The generated text has the keyword in capitals and two blanks where the script has one.
    EXPECT_EQ(text(15), "WHILE  &A < 2 ");
    EXPECT_EQ(text(17), "UNTIL  &B");
}

TEST_F(LoaderTest, WhileAndUntilTakeTheLastOccurrence) {
    ASSERT_TRUE(load("do while a until b while c\nend\n"));
    // The second WHILE replaces the first, so "a" is gone from the records. The UNTIL text ends
    // where that second WHILE begins, which leaves its trailing blank in "UNTIL  b ".
    EXPECT_EQ(dump(), "Do:1,WhileTest>4,End,UntilTest>0,Landing");
    EXPECT_EQ(text(1), "WHILE  c");
    EXPECT_EQ(text(3), "UNTIL  b ");
}

TEST_F(LoaderTest, LongLoopValuesNeedNoRejection) {
    // FROM and TO of 300 digits have to come back whole: the loader keeps them as text and sets no
    // limit on their length here.
    std::string from(300, '1');
    std::string to(300, '9');
    ASSERT_TRUE(load("do i = " + from + " to " + to + " by 2\nend\n"));
    LoopValueTexts texts = loopValueTexts(in.script.statementList[1]);
    EXPECT_EQ(texts.from, " " + from + " ");
    EXPECT_EQ(texts.to, " " + to + " ");
    EXPECT_EQ(texts.by, " 2");
}

TEST_F(LoaderTest, WhenTestsCarryTheirTests) {
    // The outer parentheses of WHEN are removed and inner ones kept: "((&b = 1))" gives "(&b =
    // 1)", and "(2)" does not end the test early. The first SELECT fills positions 0 to 5, which
    // puts the second one's test at 8.
    ASSERT_TRUE(load("select &a + 1\nwhen (1 | (2) | 3:4) write x\nend\nselect\nwhen ((&b = 1)) write y\nend\n"));
    WhenTestTexts value = whenTestTexts(in.script.statementList[2]);
    EXPECT_EQ(value.test, "1 | (2) | 3:4");
    EXPECT_EQ(value.subject, " &a + 1");
    WhenTestTexts condition = whenTestTexts(in.script.statementList[8]);
    EXPECT_EQ(condition.test, "(&b = 1)");
    EXPECT_EQ(condition.subject, "");
}

// ---- CONTROL ---------------------------------------------------------------

TEST_F(LoaderTest, ControlOperandsFillTheSlots) {
    struct Row {
        const char* operands;
        // Eight characters, in the order symlist, conlist, list, asis, msg, flush, main, prompt.
        // '0' means the operand was not given; '2' stands for symlist, conlist, list, asis, nomsg,
        // noflush, main and noprompt, '1' for their opposites.
        const char* slots;
        const char* output;
    };
    // The later of two contrary operands wins: "nolist list" leaves 2 in the third slot and "asis
    // caps" leaves 1 in the fourth. Three letters are enough for list, but "li" is unknown, and
    // "noc" fits both noconlist and nocaps and is refused. A refused word leaves the slots alone
    // and reading goes on with the next, while after a % the rest is not taken.
    const std::vector<Row> rows = {
        {"", "00000000", ""},
        {"nolist list", "00200000", ""},
        {"list,conlist", "02200000", ""},
        {"symlist conlist list asis nomsg noflush main noprompt", "22222222", ""},
        {"nosymlist noconlist nolist caps msg flush prompt", "11111101", ""},
        {"NoCaps", "00020000", ""},
        {"asis caps", "00010000", ""},
        {"xyz list", "00200000", "Unknown Keyword\n"},
        {"&x", "00000000", "Unknown Keyword\n"},
        {"% list", "00000000", "Unknown Keyword\n"},
        {"sym con lis cap", "22210000", ""},
        {"nosym nocon nol noca msg flu mai prom", "11121121", ""},
        {"Nomsg NOFLU noPro asi", "00022202", ""},
        {"noc list", "00200000", "Unknown Keyword\n"},
        {"li no listx", "00000000", "Unknown Keyword\nUnknown Keyword\nUnknown Keyword\n"},
    };
    for (const Row& row : rows) {
        FakePlatform fake;
        Interpreter fresh(fake);
        // An unknown operand is reported in the output but does not make the load fail.
        EXPECT_TRUE(loadScriptText(fresh, std::string("control ") + row.operands + "\n")) << row.operands;
        const Statement& control = fresh.script.statementList.at(0);
        std::string slots;
        // The cast works because the ControlSetting values are themselves the digit characters.
        for (ControlSetting setting : controlSettings(control)) slots += static_cast<char>(setting);
        EXPECT_EQ(slots, row.slots) << row.operands;
        EXPECT_EQ(fake.output, row.output) << row.operands;
    }
}

// ---- Robustness -----------------------------------------------------------

// Every record's target lies in the list and no IfMarker is left.
void expectSoundRecords(const Interpreter& in) {
    const auto& list = in.script.statementList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The ASSERT macros return from this helper alone, not from the test that called it, so a
        // caller that must stop has to ask HasFatalFailure.
        ASSERT_TRUE(list[i].target == noStatement || list[i].target < list.size()) << i;
        ASSERT_NE(list[i].type, StatementType::IfMarker) << i;
    }
    for (const Label& label : in.script.labelList) ASSERT_LT(label.statement, list.size()) << label.name;
}

TEST(LoaderRobustness, LoadsDeeplyNestedScripts) {
    struct Row {
        const char* what;
        std::string script;
        std::size_t records;
    };
    std::string dos, thens, ifs;
    for (int i = 0; i < 10000; ++i) dos += "DO\n";
    dos += "WRITE X\n";
    for (int i = 0; i < 10000; ++i) dos += "END\n";
    for (int i = 0; i < 10000; ++i) thens += "IF 1 THEN ";
    thens += "WRITE X\n";
    for (int i = 0; i < 100000; ++i) ifs += "IF 1 THEN WRITE X\n";
    // Per DO group there is a DO, an END and a Landing, and one WRITE in the middle: 30001
    // records. An IF at the end of a script adds five records around its clause, which gives 50001
    // for the nested ones. Consecutive IFs take five records each, clause included, and share one
    // last Landing: 500001.
    const std::vector<Row> rows = {
        {"nested DO groups", dos, 10000 * 3 + 1},
        {"nested THEN clauses", thens, 10000 * 5 + 1},
        {"consecutive IFs", ifs, 100000 * 5 + 1},
    };
    // Loading nests on the heap: the test thread's own stack is enough.
    for (const Row& row : rows) {
        FakePlatform platform;
        Interpreter in(platform);
        EXPECT_TRUE(loadScriptText(in, row.script)) << row.what;
        EXPECT_EQ(in.script.statementList.size(), row.records) << row.what;
        expectSoundRecords(in);
    }
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

// Nesting ends the load at the limit with its message, on the test thread's
// own stack, however deep the script goes.
// However deep and whatever the constructs, nesting past the limit ends
// the load with one message, not one per construct left open.
TEST(LoaderRobustness, NestingPastTheLimitEndsTheLoadWithOneMessage) {
    struct Row {
        std::string what;
        std::string script;
    };
    // The first row follows maxLoadDepth; the others rely on a million levels lying beyond it.
    // Consecutive IFs count as nesting because an IF reads the next statement while looking for
    // its ELSE: 100000 of them load in the test above, a million do not.
    const std::vector<Row> rows = {
        {"just past the limit", repeated("DO\n", loading::maxLoadDepth + 10) + "WRITE NEVER\n"},
        {"a million DO groups", repeated("DO\n", 1000000)},
        {"a million THEN clauses", repeated("IF 1 THEN ", 1000000) + "WRITE X\n"},
        {"a million consecutive IFs", repeated("IF 1 THEN WRITE X\n", 1000000)},
        {"a million nested IF DO groups", repeated("IF 1 THEN DO\n", 1000000)},
        {"SELECT and WHEN DO a million deep", repeated("SELECT\nWHEN (1) DO\n", 500000)},
    };
    for (const Row& row : rows) {
        FakePlatform platform;
        Interpreter in(platform);
        EXPECT_FALSE(loadScriptText(in, row.script)) << row.what;
        // Comparing the whole output also catches a message that is written twice.
        EXPECT_EQ(platform.output, "Not Enough Memory\n") << row.what;
        // A load that was broken off must still leave targets and labels that point into the list.
        expectSoundRecords(in);
    }
}

TEST(LoaderRobustness, MalformedInputNeverBreaksTheRecords) {
    // Random bytes drawn mostly from the characters that open and close
    // constructs, so that unbalanced blocks, stray clauses and markers meet.
    const std::string alphabet[] = {"IF ", "THEN ", "ELSE ", "DO ", "END", "WHILE ", "UNTIL ", "I = ",
                                    "TO ", "BY ", "SELECT ", "WHEN (", ")", "OTHERWISE ", "PROC 1 ",
                                    "L: ", "ERROR ", "ATTN ", "GLOBAL ", "NGLOBAL ", "CONTROL ", "%",
                                    "/*", "*/", "+", "-", "\n", "\n", "\n", "\x1A", "\xFF", std::string(1, '\0'),
                                    "\xFD", "\xFE", "\r", "&", "RETURN ", "SYSREF "};
    // The fixed seed gives the same 3000 scripts on each run, so a failure can be repeated.
    std::uint32_t seed = 2024;
    for (int round = 0; round < 3000; ++round) {
        std::string script;
        for (int i = 0; i < 60; ++i) {
            // Unsigned arithmetic wraps at 32 bits by definition. The piece is chosen from the
            // upper half because the low bits of such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            script += alphabet[(seed >> 16) % std::size(alphabet)];
        }
        FakePlatform platform;
        Interpreter in(platform);
        // The result is ignored on purpose: a random script may load or be refused, and the
        // records have to be sound either way.
        loadScriptText(in, script);
        expectSoundRecords(in);
        // Stops at the first bad script and prints it; otherwise one defect could be reported
        // thousands of times without its input.
        if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "script: " << script;
            return;
        }
    }
}

TEST(LoaderRobustness, LongLinesLoadWhole) {
    FakePlatform platform;
    Interpreter in(platform);
    std::string value(100000, 'v');
    ASSERT_TRUE(loadScriptText(in, "set x = " + value + "\nif " + value + " then write " + value + "\n"));
    EXPECT_EQ(in.script.statementList[0].text, "set x = " + value);
    // The condition keeps the blank in front of THEN, while the clause text starts directly at its
    // keyword. The clause is at 3 because the jump of the IF takes position 2.
    EXPECT_EQ(in.script.statementList[1].text, "if " + value + " ");
    EXPECT_EQ(in.script.statementList[3].text, "write " + value);
}

}  // namespace
}  // namespace korven
