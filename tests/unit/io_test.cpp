// Terminal, file, data-set and command statements on the fake platform.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "conditions/conditions.h"
#include "exec/executor.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "io/command_services.h"
#include "io/command_words.h"
#include "io/io_statements.h"
#include "io/output_trap.h"
#include "platform/fake_platform.h"
#include "test_fixture.h"

namespace korven {
namespace {

using Operation = Flow (*)(Interpreter&, Tokenizer&);

// Fixture that calls statement operations directly, without the statement cycle. Each test gets a
// fresh platform and interpreter, but within one test the files, options, codes and variables
// carry over from one run to the next, and several tables below depend on that.
class IoTest : public ::testing::Test {
protected:
    // Runs the operation on a record of that text, in capitals unless ASIS
    // is on and the cursor after the keyword, as the statement cycle leaves it.
    Flow run(Operation operation, const std::string& text) {
        // The record has to be in the statement list and be the current statement before the
        // operation runs, because messages and echoes take their text and number from there.
        Statement record;
        record.text = in.script.texts.keep(text);
        capitalizeRecord(in, record);
        in.script.statementList.push_back(record);
        in.exec.currentStatement = in.script.statementList.size() - 1;
        Tokenizer scan(in.script.statementList.back().text);
        // Consumes the keyword, so the operation starts at its operands; what follows the keyword,
        // blanks included, is still unread.
        scan.nextToken();
        return operation(in, scan);
    }

    // The condition an operation raises; (0, 0) when it raises none.
    Raised raised(Operation operation, const std::string& text) {
        // Turns the exception into a comparable pair of code and message number, so tables can
        // list failing and succeeding statements side by side. An operation that raises code 0
        // without a message gives the same {0, 0} as one that raises nothing.
        try {
            run(operation, text);
        } catch (const ConditionRaised& condition) {
            return raisedOf(condition);
        }
        return {0, 0};
    }

    // A variable that was never set reads as the empty text, so an empty result alone does not
    // show that a statement assigned it.
    std::string value(const std::string& name) { return lookupVariable(in, name); }

    // Declared before the interpreter, which is built on it and must be destroyed first.
    FakePlatform fake;
    Interpreter in{fake};
};

// ---- READ and READDVAL ------------------------------------------------------

TEST_F(IoTest, ReadSplitsTheLineOverTheNames) {
    // The number of expected values also tells how many of A, B and C are compared.
    struct Row {
        std::string names;
        std::string line;
        std::vector<std::string> values;
    };
    // The rows share one interpreter, so a name without a field must be emptied and not just
    // skipped: row one leaves B as "Y", and row two expects "" for it. In "1,,2" the second comma
    // closes an empty field and the 2 has no name left to go to. Blanks around a comma belong to
    // that one separator, so " p , q,r" gives three fields, not more. The input comes back in
    // capitals because ASIS is off.
    const std::vector<Row> rows = {
        {"A B C", "x y", {"X", "Y", ""}},
        {"A B", "1,,2", {"1", ""}},
        {"A", "one two", {"ONE"}},
        {"A,B", ",first", {"", "FIRST"}},
        {"A B C", " p , q,r", {"P", "Q", "R"}},
        {"&A B", "\tx\ty", {"X", "Y"}},
        {"A B", "x ,", {"X", ""}},
    };
    for (const Row& row : rows) {
        fake.inputLines = {row.line};
        run(executeRead, "READ " + row.names);
        std::vector<std::string> got;
        // Stops at the row's own count; a row with the single name A says nothing about what B and
        // C still hold from earlier rows.
        for (const char* name : {"A", "B", "C"}) {
            if (got.size() < row.values.size()) got.push_back(value(name));
        }
        EXPECT_EQ(got, row.values) << row.names << " <- " << row.line;
    }
}

// Without names the line goes whole into SYSDVAL, leading blanks included, and is split only when
// READDVAL asks for it. "GAMMA" has no name to go to and is dropped.
TEST_F(IoTest, ReadWithoutNamesKeepsTheLineAndReadDvalSplitsIt) {
    fake.inputLines = {"  alpha, beta gamma"};
    run(executeRead, "READ");
    EXPECT_EQ(value("SYSDVAL"), "  ALPHA, BETA GAMMA");
    run(executeReadDval, "READDVAL X Y");
    EXPECT_EQ(value("X"), "ALPHA");
    EXPECT_EQ(value("Y"), "BETA");
    in.options.asis = true;
    // READDVAL works on whatever SYSDVAL holds at that moment, whether READ or an assignment put
    // it there, and under ASIS the case survives.
    assignVariable(in, "SYSDVAL", "Keep Case");
    run(executeReadDval, "READDVAL X");
    EXPECT_EQ(value("X"), "Keep");
}

// No input lines are queued, so the first read already meets the end of input. The condition must
// come before any assignment, with names and without, so that an error routine still sees the old
// values.
TEST_F(IoTest, ReadAtEndOfInputRaisesAndChangesNothing) {
    assignVariable(in, "SYSDVAL", "KEEP");
    assignVariable(in, "A", "OLD");
    EXPECT_EQ(raised(executeRead, "READ"), (Raised{400, 24}));
    EXPECT_EQ(raised(executeRead, "READ A"), (Raised{400, 24}));
    EXPECT_EQ(value("SYSDVAL"), "KEEP");
    EXPECT_EQ(value("A"), "OLD");
}

// The "%" yields an empty word, which ends the name list. Had it merely been passed over, B would
// have received "Y".
TEST_F(IoTest, ReadStopsAtANameThatIsAnEmptyWord) {
    fake.inputLines = {"x y"};
    run(executeRead, "READ A % B");
    EXPECT_EQ(value("A"), "X");
    EXPECT_EQ(value("B"), "");
}

// Each echo comes before the effect of its statement, so "WRITE X" precedes the written "X". The
// echo of READ has two blanks before the names, that of READDVAL leaves the names out, and WRITENR
// ends its text with a blank instead of a line feed.
TEST_F(IoTest, ConlistEchoesTheTerminalStatements) {
    in.options.conlist = true;
    fake.inputLines = {"v"};
    run(executeRead, "READ A");
    run(executeReadDval, "READDVAL A");
    run(executeWrite, "WRITE x");
    run(executeWriteNr, "WRITENR y");
    EXPECT_EQ(fake.output, "READ  A\nREADDVAL\nWRITE X\nX\nWRITENR Y\nY ");
}

// One blank after the keyword is the separator and the rest is text: four blanks before X print as
// three. An empty WRITENR still puts out its closing blank, so the last line is that blank, then
// "A " and then "B".
TEST_F(IoTest, WriteKeepsBlanksAfterTheFirst) {
    run(executeWrite, "WRITE");
    run(executeWrite, "WRITE    X");
    run(executeWriteNr, "WRITENR");
    run(executeWriteNr, "WRITENR a");
    run(executeWrite, "WRITE b");
    EXPECT_EQ(fake.output, "\n   X\n A B\n");
}

// ---- TERMIN -------------------------------------------------------------------

TEST_F(IoTest, TerminSetsThePromptsForTheInterpreterAndPutsThemBack) {
    // PS1 exists beforehand and PROMPT does not, which covers both ways of restoring: putting back
    // a value and removing the variable. The platform records separately what the environment was
    // while the interpreter ran.
    fake.environment["PS1"] = "$ ";
    in.startup.savedComspec = "/bin/bash";
    run(executeTermin, "TERMIN");
    EXPECT_EQ(fake.ranCommands, (std::vector<std::string>{"interactive: /bin/bash"}));
    EXPECT_EQ(fake.interactiveEnvironment["PROMPT"], "{\"EXIT\" TO RETURN} $P$G");
    EXPECT_EQ(fake.interactiveEnvironment["PS1"], "{\"EXIT\" TO RETURN} $PWD> ");
    EXPECT_EQ(fake.environment.count("PROMPT"), 0u);   // unset before, unset after
    EXPECT_EQ(fake.environment["PS1"], "$ ");

    // PROMPT is restored from the value saved at startup, not from the current environment: it is
    // absent from the environment here, yet holds "$P>" after the statement.
    in.startup.savedPrompt = "$P>";
    in.startup.promptWasSet = true;
    run(executeTermin, "TERMIN");
    EXPECT_EQ(fake.environment["PROMPT"], "$P>");
}

// No saved COMSPEC is set in this test, so the choice falls to SHELL, and once that is erased to
// the fixed /bin/sh.
TEST_F(IoTest, TerminChoosesComspecThenShellThenBinSh) {
    fake.environment["SHELL"] = "/bin/zsh";
    run(executeTermin, "TERMIN");
    fake.environment.erase("SHELL");
    run(executeTermin, "TERMIN");
    EXPECT_EQ(fake.ranCommands, (std::vector<std::string>{"interactive: /bin/zsh", "interactive: /bin/sh"}));
}

TEST_F(IoTest, TerminRaisesTheInterpreterResultWithoutAMessage) {
    // A result of -1 becomes LASTCC but leaves MAXCC at 0, since MAXCC only moves up.
    fake.shellStatus = -1;
    EXPECT_EQ(raised(executeTermin, "TERMIN"), (Raised{-1, 0}));
    EXPECT_EQ(in.codes.lastcc, -1);
    EXPECT_EQ(in.codes.maxcc, 0);
    fake.shellStatus = 0;
    EXPECT_EQ(raised(executeTermin, "TERMIN"), (Raised{0, 0}));
    EXPECT_EQ(fake.output, "");
}

// ---- Allocations and file statements ------------------------------------------

TEST_F(IoTest, AllocAndFreeCheckInTheOrderOfTheirRules) {
    fake.files["/cwd/DATA.TXT"] = "x\n";
    // The rows run in order on one interpreter and build on each other. Four failing ALLOCs for
    // OUT must leave no allocation behind, or the later one with MOD would fail as already
    // allocated.
    struct Row {
        Operation operation;
        std::string text;
        Raised expected;
    };
    // Rows with two mistakes fix which check comes first: "in OTHER.TXT BAD" reports the file name
    // already in use (27) before the bad disposition (12). Without a disposition a missing data
    // set is refused just as with SHR, while MOD and NEW accept it. NEW in turn refuses one that
    // exists. The last FREE IN fails because the row before has already released it.
    const std::vector<Row> rows = {
        {executeAlloc, "ALLOC", {332, 13}},
        {executeAlloc, "ALLOC NINECHARS DATA.TXT", {332, 45}},
        {executeAlloc, "ALLOC IN", {332, 13}},
        {executeAlloc, "ALLOC IN DATA.TXT", {0, 0}},
        {executeAlloc, "ALLOC in OTHER.TXT BAD", {568, 27}},
        {executeAlloc, "ALLOC OUT OTHER.TXT BAD", {568, 12}},
        {executeAlloc, "ALLOC OUT DATA.TXT NEW", {12, 35}},
        {executeAlloc, "ALLOC OUT MISSING.TXT", {12, 36}},
        {executeAlloc, "ALLOC OUT MISSING.TXT SHR", {12, 36}},
        {executeAlloc, "ALLOC OUT MISSING.TXT MOD", {0, 0}},
        {executeAlloc, "ALLOC NEWF MISSING.TXT NEW", {0, 0}},
        {executeFree, "FREE", {332, 13}},
        {executeFree, "FREE NINECHARS", {332, 45}},
        {executeFree, "FREE NOSUCH", {348, 21}},
        {executeFree, "FREE IN,OUT NEWF", {0, 0}},
        {executeFree, "FREE IN", {348, 21}},
    };
    for (const Row& row : rows) EXPECT_EQ(raised(row.operation, row.text), row.expected) << row.text;
    EXPECT_TRUE(in.allocations.empty());
    EXPECT_EQ(fake.files.count("/cwd/MISSING.TXT"), 0u);   // ALLOC creates nothing
}

// FREE works through its names from left to right and does not undo anything: A is gone by the
// time the open B stops it, and C is never reached.
TEST_F(IoTest, FreeOfAnOpenFileKeepsWhatItFreedBefore) {
    fake.files["/cwd/A.TXT"] = "";
    run(executeAlloc, "ALLOC A A.TXT");
    run(executeAlloc, "ALLOC B A.TXT");
    run(executeAlloc, "ALLOC C A.TXT");
    run(executeOpenFile, "OPENFILE B");
    EXPECT_EQ(raised(executeFree, "FREE A B C"), (Raised{568, 28}));
    EXPECT_EQ(in.allocations.findAllocation("A"), nullptr);
    EXPECT_NE(in.allocations.findAllocation("B"), nullptr);
    EXPECT_NE(in.allocations.findAllocation("C"), nullptr);
}

TEST_F(IoTest, FileStatementsCheckInTheOrderOfTheirRules) {
    fake.files["/cwd/DATA.TXT"] = "only\n";
    run(executeAlloc, "ALLOC IN DATA.TXT");
    run(executeAlloc, "ALLOC OUT OUT.TXT NEW");
    run(executeAlloc, "ALLOC GONE GONE.TXT MOD");
    // Again an ordered sequence, in which the open state left by one row is the starting point of
    // the next.
    struct Row {
        Operation operation;
        std::string text;
        Raised expected;
    };
    // An unknown file is reported before a bad mode, as "NOSUCH BAD" shows. The same message
    // carries a different code by statement: message 25, not open, comes with 368 from CLOSFILE
    // but 352 from GETFILE and PUTFILE. Using a file in the wrong direction is told apart from not
    // being open (29 and 30). The one line of the file satisfies the first GETFILE, so the second
    // meets the end of file.
    const std::vector<Row> rows = {
        {executeOpenFile, "OPENFILE", {332, 13}},
        {executeGetFile, "GETFILE NINECHARS", {332, 45}},
        {executeOpenFile, "OPENFILE NOSUCH BAD", {348, 21}},
        {executeCloseFile, "CLOSFILE NOSUCH", {368, 21}},
        {executeGetFile, "GETFILE NOSUCH", {348, 21}},
        {executeOpenFile, "OPENFILE IN SIDEWAYS", {568, 12}},
        {executeCloseFile, "CLOSFILE IN", {368, 25}},
        {executeGetFile, "GETFILE IN", {352, 25}},
        {executeOpenFile, "OPENFILE &IN input", {0, 0}},
        {executeOpenFile, "OPENFILE OUT OUTPUT", {0, 0}},
        {executePutFile, "PUTFILE IN", {404, 29}},
        {executeGetFile, "GETFILE OUT", {408, 30}},
        {executeGetFile, "GETFILE IN", {0, 0}},
        {executeGetFile, "GETFILE IN", {400, 24}},
        {executeCloseFile, "CLOSFILE IN", {0, 0}},
        {executePutFile, "PUTFILE IN", {352, 25}},
    };
    for (const Row& row : rows) EXPECT_EQ(raised(row.operation, row.text), row.expected) << row.text;
    // The GETFILE that met the end of file left the variable alone. Data from a file also keeps
    // its case although ASIS is off, unlike a line from the terminal.
    EXPECT_EQ(value("IN"), "only");
}

// ALLOC with MOD accepts a missing file, so the absence only shows at OPENFILE, which reads when
// no mode is given. The allocation must stay marked as closed after the failure.
TEST_F(IoTest, OpenFileOfAMissingInputRaisesFileDidNotOpen) {
    run(executeAlloc, "ALLOC IN LATER.TXT MOD");
    EXPECT_EQ(raised(executeOpenFile, "OPENFILE IN"), (Raised{348, 22}));
    EXPECT_FALSE(in.allocations.findAllocation("IN")->open);
}

TEST_F(IoTest, PutFileWritesTheVariableNamedLikeTheFile) {
    // The earlier content shows that output to a MOD allocation is added at the end, and the "&"
    // in the value below that PUTFILE writes the text without substituting in it.
    fake.files["/cwd/LOG.TXT"] = "old\n";
    run(executeAlloc, "ALLOC LOG LOG.TXT MOD");
    run(executeAlloc, "ALLOC OUT OUT.TXT NEW");
    run(executeOpenFile, "OPENFILE LOG OUTPUT");
    run(executeOpenFile, "OPENFILE OUT OUTPUT");
    assignVariable(in, "LOG", "New & Mixed");
    run(executePutFile, "PUTFILE LOG");
    run(executePutFile, "PUTFILE OUT");   // never set: an empty line
    EXPECT_EQ(fake.files["/cwd/LOG.TXT"], "old\nNew & Mixed\n");
    EXPECT_EQ(fake.files["/cwd/OUT.TXT"], "\n");
    // Opening again closes the earlier stream; OLD and NEW start empty.
    run(executeOpenFile, "OPENFILE OUT OUTPUT");
    EXPECT_EQ(fake.files["/cwd/OUT.TXT"], "");
    // LOG must be closed and opened for INPUT before it can be read; reading then starts at the
    // first line, and GETFILE overwrites the value that was written before.
    run(executeCloseFile, "CLOSFILE LOG");
    run(executeOpenFile, "OPENFILE LOG INPUT");
    run(executeGetFile, "GETFILE LOG");
    EXPECT_EQ(value("LOG"), "old");
}

// PUTFILE succeeds under UPDATE even though the file can't be replaced: the changes reach the
// original only at CLOSFILE, so that is where the condition comes, with the old content untouched.
TEST_F(IoTest, UpdateThatCannotBePutInPlaceLeavesTheOriginal) {
    fake.files["/cwd/D.TXT"] = "a\nb\n";
    fake.failingReplacements["/cwd/D.TXT"] = true;
    run(executeAlloc, "ALLOC D D.TXT");
    run(executeOpenFile, "OPENFILE D UPDATE");
    run(executeGetFile, "GETFILE D");
    assignVariable(in, "D", "changed");
    run(executePutFile, "PUTFILE D");
    EXPECT_EQ(raised(executeCloseFile, "CLOSFILE D"), (Raised{568, 23}));
    EXPECT_EQ(fake.files["/cwd/D.TXT"], "a\nb\n");

    // PUTFILE rewrites the record read last, here "b" after two GETFILEs, and needs a new GETFILE
    // before each further one; the second in a row is refused with 26. Neither that refusal nor
    // the end of file spoils the change already made, which CLOSFILE then puts in place.
    fake.failingReplacements.clear();
    run(executeOpenFile, "OPENFILE D UPDATE");
    run(executeGetFile, "GETFILE D");
    run(executeGetFile, "GETFILE D");
    assignVariable(in, "D", "second");
    run(executePutFile, "PUTFILE D");
    EXPECT_EQ(raised(executePutFile, "PUTFILE D"), (Raised{568, 26}));
    EXPECT_EQ(raised(executeGetFile, "GETFILE D"), (Raised{400, 24}));
    run(executeCloseFile, "CLOSFILE D");
    EXPECT_EQ(fake.files["/cwd/D.TXT"], "a\nsecond\n");
}

// The echo shows the record after capitalizing, so "f d.txt" appears as "F D.TXT", and the same
// capitals let ALLOC and LISTDSI find the existing D.TXT.
TEST_F(IoTest, ConlistEchoesTheFileStatements) {
    in.options.conlist = true;
    fake.files["/cwd/D.TXT"] = "";
    run(executeAlloc, "ALLOC f d.txt");
    run(executeOpenFile, "OPENFILE f");
    run(executeCloseFile, "CLOSFILE f");
    run(executeFree, "FREE f");
    run(executeListDsi, "LISTDSI d.txt");
    EXPECT_EQ(fake.output, "ALLOC F D.TXT\nOPENFILE F\nCLOSFILE F\nFREE F\nLISTDSI D.TXT\n");
}

// Under ASIS the records are not capitalized, so the lookup itself has to ignore case. The
// allocation made as InFile is opened, read, closed and freed under other spellings, and its
// variable is found as INFILE.
TEST_F(IoTest, AsisFileNamesMatchTheirAllocationInAnyCase) {
    in.options.asis = true;
    fake.files["/cwd/IN.TXT"] = "first\n";
    run(executeAlloc, "ALLOC InFile IN.TXT");
    run(executeAlloc, "ALLOC out OUT.TXT NEW");
    run(executeOpenFile, "OPENFILE INFILE");
    run(executeOpenFile, "OPENFILE Out OUTPUT");
    run(executeGetFile, "GETFILE infile");
    EXPECT_EQ(value("INFILE"), "first");
    assignVariable(in, "OUT", "copied");
    run(executePutFile, "PUTFILE OUT");
    run(executeCloseFile, "CLOSFILE oUT");
    EXPECT_EQ(fake.files["/cwd/OUT.TXT"], "copied\n");
    run(executeCloseFile, "CLOSFILE INFILE");
    run(executeFree, "FREE infile OUT");
    EXPECT_TRUE(in.allocations.empty());
}

TEST(Labels, AreFoundInAnyCase) {
    Script script;
    // The index holds the position in the label list, 0 here, while 7 is the statement the label
    // stands for. Both have to be filled for a lookup to work.
    script.labelList.push_back(Label{"Again", 7});
    script.labelIndex.insert("Again", 0);
    ASSERT_NE(script.findLabel("again"), nullptr);
    EXPECT_EQ(script.findLabel("aGaIn")->statement, 7u);
    EXPECT_EQ(script.findLabel("AGAIN_"), nullptr);
}

// ---- LISTDSI --------------------------------------------------------------------

TEST_F(IoTest, ListDsiReportsEachMatchThenTwentyThenMissingName) {
    // The pattern "?.TXT" matches A.TXT and b.txt in spite of the different case, but not .H.TXT,
    // which has one character too many. Contents of one and two bytes make the sizes
    // distinguishable.
    fake.files["/cwd/b.txt"] = "bb";
    fake.files["/cwd/A.TXT"] = "a";
    fake.files["/cwd/.H.TXT"] = "h";
    fake.modified["/cwd/A.TXT"] = LocalTime{1991, 3, 5, 9, 4, 7};
    run(executeListDsi, "LISTDSI ?.TXT");
    EXPECT_EQ(in.codes.lastcc, 0);
    EXPECT_EQ(value("SYSDSNAME"), "A.TXT");
    EXPECT_EQ(value("SYSREFDATE"), "03/05/1991");
    // The file was changed at second 7 and 06 is expected, so the reported time is not exact to
    // the second.
    EXPECT_EQ(value("SYSREFTIME"), "09:04:06");
    EXPECT_EQ(value("SYSALLOC"), "1");
    EXPECT_EQ(value("SYSUSED"), "1");
    // LISTDSI without a name goes on with the search started before. Running out of matches gives
    // 20 silently and ends the search, so the next bare LISTDSI has nothing to continue: it prints
    // a message and leaves LASTCC at the 7 set by hand. A named search without a match both prints
    // and sets 20.
    run(executeListDsi, "LISTDSI");
    EXPECT_EQ(value("SYSDSNAME"), "b.txt");
    EXPECT_EQ(value("SYSALLOC"), "2");
    run(executeListDsi, "LISTDSI");
    EXPECT_EQ(in.codes.lastcc, 20);
    EXPECT_EQ(fake.output, "");
    in.codes.lastcc = 7;
    run(executeListDsi, "LISTDSI");
    EXPECT_EQ(fake.output, "MISSING DATASET NAME\n");
    EXPECT_EQ(in.codes.lastcc, 7);
    run(executeListDsi, "LISTDSI nosuch.txt");
    EXPECT_EQ(fake.output, "MISSING DATASET NAME\nNOT FOUND\n");
    EXPECT_EQ(in.codes.lastcc, 20);
    EXPECT_EQ(in.codes.maxcc, 20);
}

// The same code 20 that the test above only finds in LASTCC is raised as a condition once an error
// routine is active, with no message number.
TEST_F(IoTest, ListDsiThatFindsNothingEntersAnErrorRoutine) {
    in.exec.errorMode = ErrorMode::ErrorRoutine;
    EXPECT_EQ(raised(executeListDsi, "LISTDSI NOSUCH"), (Raised{20, 0}));
}

// ---- Commands ---------------------------------------------------------------------

TEST(InternalCommands, MatchTheElevenNamesIgnoringCase) {
    // The whole word must match, as the second list shows: neither the shorter "di" nor "dirx",
    // "cd.." or "type " with a trailing blank counts.
    for (const char* word : {"cls", "COPY", "Dir", "del", "ren", "RENAME", "cd", "ChDir", "type", "time", "DATE"})
        EXPECT_TRUE(isInternalCommand(word)) << word;
    for (const char* word : {"", "di", "dirx", "exit", "echo", "md", "cd..", "type "})
        EXPECT_FALSE(isInternalCommand(word)) << word;
}

TEST_F(IoTest, CommandLinesGoToTheProgramOrTheInterpreter) {
    fake.environment["PATH"] = "/bin:/usr/bin";
    // DIR and E?HO exist as programs on the path but must still go to the interpreter, the one as
    // an internal command and the other for its wildcard.
    fake.programs = {{"/usr/bin/ECHO", 0}, {"/bin/DIR", 0}, {"/bin/XCOPY", 0}, {"/bin/FAIL3", 3}, {"/bin/E?HO", 0}};
    struct Row {
        std::string text;
        std::string ran;
        int lastcc;
    };
    // "a  b" loses a blank because a program gets separate arguments, whereas a line for the
    // interpreter is passed on unsplit. In "XCOPY/S" the slash ends the program name and begins
    // the first argument. Redirection, a pipe, or a name not found on the path sends the whole
    // line to the interpreter.
    const std::vector<Row> rows = {
        {"echo a  b", "/usr/bin/ECHO A B", 0},
        {"XCOPY/S A B", "/bin/XCOPY /S A B", 0},
        {"FAIL3", "/bin/FAIL3", 3},
        {"ECHO A > OUT", "shell: ECHO A > OUT", 0},
        {"X|Y", "shell: X|Y", 0},
        {"SORT <IN", "shell: SORT <IN", 0},
        {"dir", "shell: DIR", 0},
        {"TYPE X.TXT", "shell: TYPE X.TXT", 0},
        {"NOSUCH A", "shell: NOSUCH A", 0},
        {"C:\\TOOLS\\PROG ARG", "shell: C:\\TOOLS\\PROG ARG", 0},
        {"E?HO", "shell: E?HO", 0},
    };
    for (const Row& row : rows) {
        fake.ranCommands.clear();
        // Adapts executeCommand, which takes the text, to the signature run expects. The
        // tokenizer's full text is passed, because run has already moved past the first word and
        // that word is the command.
        run([](Interpreter& in, Tokenizer& scan) { return executeCommand(in, scan.text()); }, row.text);
        EXPECT_EQ(fake.ranCommands, (std::vector<std::string>{row.ran})) << row.text;
        EXPECT_EQ(in.codes.lastcc, row.lastcc) << row.text;
    }
}

// The lookup and the arguments of Windows, on the in-memory platform: the
// current directory before PATH's ";"-separated entries, each name tried
// with the extensions in order, and the command tail handed over as written.
TEST_F(IoTest, WindowsConventionsFindProgramsAndPassTheTailAsWritten) {
    SystemConventions windows;
    windows.directorySeparator = '\\';
    windows.searchListSeparator = ';';
    windows.quotedSearchEntries = true;
    windows.programsInCurrentDirectory = true;
    windows.programExtensions = {".COM", ".EXE", ".BAT"};
    windows.programsReadTheirCommandLine = true;
    fake.givenConventions = windows;
    fake.environment["PATH"] = "/bin1;\"/bin 2\"";
    // The order of directories outranks the order of extensions: RUN.EXE in the first PATH entry
    // wins over RUN.COM in the second, and TOOL.BAT in the current directory over TOOL.EXE on the
    // path. The second entry is quoted in PATH, and the quotes are not part of the directory name.
    fake.programs = {{"/cwd/TOOL.BAT", 0}, {"/bin1/TOOL.EXE", 0}, {"/bin1/RUN.EXE", 4}, {"/bin 2/RUN.COM", 0},
                     {"/bin 2/ONLY.COM", 5}};
    struct Row {
        std::string text;
        std::string ran;
        int lastcc;
    };
    // Quotes, double blanks and "*.txt" reach the program unchanged apart from the capitals that
    // come from ASIS being off. Splitting and wildcard expansion are left to the program under
    // these conventions.
    const std::vector<Row> rows = {
        {"tool 'a  b' \"c d\" *.txt", "TOOL.BAT 'A  B' \"C D\" *.TXT", 0},
        {"run x", "\\bin1\\RUN.EXE X", 4},
        {"only", "\\bin 2\\ONLY.COM", 5},
        {"sub/tool", "shell: SUB/TOOL", 0},
    };
    for (const Row& row : rows) {
        fake.ranCommands.clear();
        run([](Interpreter& in, Tokenizer& scan) { return executeCommand(in, scan.text()); }, row.text);
        EXPECT_EQ(fake.ranCommands, (std::vector<std::string>{row.ran})) << row.text;
        EXPECT_EQ(in.codes.lastcc, row.lastcc) << row.text;
    }
}

TEST_F(IoTest, CommandResultsBecomeLastcc) {
    fake.environment["PATH"] = "/bin";
    fake.startFailures = {{"/bin/NOMEM", StartFailure::NoResources}, {"/bin/DENIED", StartFailure::Other},
                          {"/bin/VANISHED", StartFailure::NotFound}};
    // The interpreter answers 5, which makes its use visible: VANISHED was found but could not be
    // started as not found, so its line falls back to the interpreter. Blank lines give 0 and thus
    // never got there.
    fake.shellStatus = 5;
    struct Row {
        std::string text;
        int lastcc;
    };
    const std::vector<Row> rows = {{"NOMEM", 16}, {"DENIED", 20}, {"VANISHED", 5}, {"A | B", 5}, {"", 0}, {"   ", 0}};
    for (const Row& row : rows) {
        run([](Interpreter& in, Tokenizer& scan) { return executeCommand(in, scan.text()); }, row.text);
        EXPECT_EQ(in.codes.lastcc, row.lastcc) << row.text;
        EXPECT_TRUE(in.exec.keepLastcc);
    }
    // The highest code stays although the later rows ended with 5 and 0.
    EXPECT_EQ(in.codes.maxcc, 20);
}

TEST_F(IoTest, CommandTextIsEchoedUnderConlistOrList) {
    fake.environment["PATH"] = "/bin";
    fake.programs = {{"/bin/TRUE", 0}};
    in.options.list = true;
    // Called without run, so the capitals in the echo come from executeCommand itself. Either
    // option is enough for the echo, and ASIS keeps "Mixed" as written.
    executeCommand(in, "true");
    in.options.list = false;
    in.options.asis = true;
    in.options.conlist = true;
    executeCommand(in, "TRUE Mixed");
    EXPECT_EQ(fake.output, "TRUE\nTRUE Mixed\n");
}

TEST_F(IoTest, TrappedCommandsReplaceTheLinesOfTheOneBefore) {
    fake.environment["PATH"] = "/bin";
    fake.programs = {{"/bin/LONG", 0}, {"/bin/SHORT", 4}, {"/bin/QUIET", 0}};
    fake.programOutput = {{"/bin/LONG", "1\n2\n3\n4\n"}, {"/bin/SHORT", "only\r\n"}};
    fake.shellOutput = "piped\nlast without line feed";
    struct Row {
        std::string text;
        std::vector<std::string> lines;
        int lastcc;
    };
    // With a limit of 3 the fourth line of LONG is dropped. Each command starts an empty trap,
    // even one that prints nothing, and an unfinished last line still counts.
    const std::vector<Row> rows = {
        {"LONG", {"1", "2", "3"}, 0},
        {"SHORT", {"only"}, 4},
        {"QUIET", {}, 0},
        {"X | Y", {"piped", "last without line feed"}, 0},
    };
    assignVariable(in, "SYSOUTTRAP", "3");
    for (const Row& row : rows) {
        run([](Interpreter& in, Tokenizer& scan) { return executeCommand(in, scan.text()); }, row.text);
        EXPECT_EQ(in.outputTrap.lines, row.lines) << row.text;
        EXPECT_EQ(value("SYSOUTLINE"), std::to_string(row.lines.size())) << row.text;
        // A line number beyond the current count reads as empty; after SHORT the "2" left by LONG
        // must no longer be visible.
        EXPECT_EQ(value("SYSOUTLINE2"), row.lines.size() > 1 ? row.lines[1] : "") << row.text;
        EXPECT_EQ(in.codes.lastcc, row.lastcc) << row.text;
    }
    // Nothing trapped may also reach the terminal, and the sink has to be taken off the platform
    // after each command, or later output would vanish into it.
    EXPECT_EQ(fake.output, "");
    EXPECT_EQ(fake.outputSink, nullptr);

    // A limit of 0 ends trapping, so LONG prints all four lines, but the result of the last
    // trapped command stays readable: the count is still 2 from the piped one.
    assignVariable(in, "SYSOUTTRAP", "0");
    run([](Interpreter& in, Tokenizer& scan) { return executeCommand(in, scan.text()); }, "LONG");
    EXPECT_EQ(fake.output, "1\n2\n3\n4\n");
    EXPECT_EQ(value("SYSOUTLINE"), "2");
}

TEST(LineTrap, CutsPiecesIntoLinesAndKeepsOnlyTheFirst) {
    struct Row {
        std::vector<std::string> pieces;
        std::size_t limit;
        std::vector<std::string> lines;
    };
    // Pieces are not lines: "ab" and "c\nd" join into "abc", and "d" waits for the "e" of the next
    // piece. A carriage return is removed only in front of a line feed, even when the two arrive
    // in different pieces, so the final "b\r" keeps its own.
    const std::vector<Row> rows = {
        {{"ab", "c\nd", "e\n"}, 5, {"abc", "de"}},
        {{"\n\n"}, 5, {"", ""}},
        {{"x\ny\nz"}, 2, {"x", "y"}},
        {{"tail"}, 1, {"tail"}},
        {{"a\r", "\nb\r"}, 3, {"a", "b\r"}},
        {{""}, 3, {}},
    };
    for (const Row& row : rows) {
        LineTrap trap(row.limit);
        for (const std::string& piece : row.pieces) trap.receive(piece);
        // Taking the lines also closes a line without a line feed, provided the limit leaves room:
        // "tail" is kept, while "z" after two full lines is not.
        EXPECT_EQ(trap.takeLines(), row.lines) << row.pieces[0];
    }
}

TEST(CommandWords, SplitsAtBlanksWithQuotesAndWildcards) {
    FakePlatform fake;
    fake.files["/cwd/b.txt"] = "";
    fake.files["/cwd/a.txt"] = "";
    struct Row {
        std::string text;
        std::vector<std::string> words;
    };
    // Quotes inside a word join its parts and disappear, so x"y z"w is one word, and an empty pair
    // of quotes still makes a word. The other kind of quote is plain text within a pair, and an
    // unclosed quote runs to the end. A wildcard is replaced by its matches in name order, unless
    // it is quoted or matches nothing, when it stays as written.
    const std::vector<Row> rows = {
        {"", {}},
        {"  A   B\tC ", {"A", "B", "C"}},
        {"'A  B'   \"C D\"  E", {"A  B", "C D", "E"}},
        {"x\"y z\"w", {"xy zw"}},
        {"'' \"\"", {"", ""}},
        {"\"it's\"", {"it's"}},
        {"'open ended", {"open ended"}},
        {"*.txt", {"a.txt", "b.txt"}},
        {"'*.txt'", {"*.txt"}},
        {"*.none", {"*.none"}},
        {"/S A", {"/S", "A"}},
    };
    for (const Row& row : rows) EXPECT_EQ(splitArguments(fake, row.text), row.words) << row.text;
}

}  // namespace
}  // namespace korven
