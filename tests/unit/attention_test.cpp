// The attention key and the requests to end the program, delivered by the
// platform double at a cue: after a line of output, a line read or a
// program run that holds the cue's text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/fake_platform.h"

namespace korven {
namespace {

using Cue = FakePlatform::SignalCue;

// Four ticks, then DONE.
const std::string ticks =
    "SET I = 0\n"
    "DO WHILE &I < 4\n"
    "  SET I = &I + 1\n"
    "  WRITE TICK &I\n"
    "END\n"
    "WRITE DONE\n";

// The attention comes with TICK 2 and no routine is set: the line is complete, the message
// follows, and TICK 3 is not reached.
const std::string ticksThenAttention = "TICK 1\nTICK 2\nAttention\n";
// The same cue with a routine that writes CAUGHT. No tick is lost or repeated around it, and DONE
// shows that the loop went on to its normal end.
const std::string ticksAroundCaught = "TICK 1\nTICK 2\nCAUGHT\nTICK 3\nTICK 4\nDONE\n";

// Rows are filled in by position, so the order of the fields matters. The last two have defaults;
// a row with input but no programs must still give {} for the programs.
struct Row {
    const char* what;
    std::map<std::string, std::string> files;   // main.krv runs in line mode
    // A cue of text alone is an attention. With a number, as in {"TICK 2", 143}, it is a request
    // to end, and the number is the status the run must return.
    std::vector<Cue> cues;
    std::string output;
    int status;
    std::map<std::string, int> programs = {};   // by name, found on PATH
    std::vector<std::string> input = {};
};

// Each row gets a platform of its own, so no file, cue or output carries over to the next. The
// checks are EXPECTs that print row.what: a failing row is named and the rows after it still run.
void runRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        FakePlatform platform;
        for (const auto& [name, text] : row.files) platform.files[platform.workingDirectory + "/" + name] = text;
        platform.signalCues.assign(row.cues.begin(), row.cues.end());
        // Programs are placed in the one directory on PATH, under the upper-case name the rows
        // use; the command "sleeper" finds SLEEPER there.
        platform.environment["PATH"] = "/bin";
        for (const auto& [name, status] : row.programs) platform.programs["/bin/" + name] = status;
        platform.inputLines.assign(row.input.begin(), row.input.end());
        EXPECT_EQ(korvenMain(platform, {"main"}), row.status) << row.what;
        EXPECT_EQ(platform.output, row.output) << row.what;
        EXPECT_TRUE(platform.signalsCaught) << row.what;
    }
}

// The routine runs between two statements, after the interrupted one has done its work. The READ
// row shows this best: the attention comes as "abc" is read, yet &X already holds ABC when the
// routine writes it. Two rows have two cues. With TICK 1 and TICK 3 the routine has returned
// before the second, so it runs again; with TICK 2 and CAUGHT it is still running, and the run
// ends with 130.
TEST(Attention, BetweenStatements) {
    runRows({
        {"no routine: the run ends once the statement in progress is done",
         {{"main.krv", ticks}}, {{"TICK 2"}}, ticksThenAttention, 130},
        {"the routine runs, then the statement after the interrupted one",
         {{"main.krv", "ATTN DO\n  WRITE CAUGHT\nEND\n" + ticks}}, {{"TICK 2"}}, ticksAroundCaught, 0},
        {"a one-statement action",
         {{"main.krv", "ATTN WRITE CAUGHT\n" + ticks}}, {{"TICK 2"}}, ticksAroundCaught, 0},
        {"RETURN leaves the routine",
         {{"main.krv", "ATTN DO\n  WRITE CAUGHT\n  RETURN\n  WRITE NEVER\nEND\n" + ticks}}, {{"TICK 2"}},
         ticksAroundCaught, 0},
        {"the routine runs again at the next attention",
         {{"main.krv", "ATTN WRITE CAUGHT\n" + ticks}}, {{"TICK 1"}, {"TICK 3"}},
         "TICK 1\nCAUGHT\nTICK 2\nTICK 3\nCAUGHT\nTICK 4\nDONE\n", 0},
        {"a second attention inside the routine ends the run",
         {{"main.krv", "ATTN DO\n  WRITE CAUGHT\n  WRITE NEVER\nEND\n" + ticks}}, {{"TICK 2"}, {"CAUGHT"}},
         "TICK 1\nTICK 2\nCAUGHT\nAttention\n", 130},
        {"ATTN OFF removes the routine",
         {{"main.krv", "ATTN WRITE CAUGHT\nATTN OFF\n" + ticks}}, {{"TICK 2"}}, ticksThenAttention, 130},
        {"ATTN without an operand leaves no routine",
         {{"main.krv", "ATTN WRITE CAUGHT\nATTN\n" + ticks}}, {{"TICK 2"}}, ticksThenAttention, 130},
        {"the routine takes effect when its ATTN statement runs",
         {{"main.krv", "WRITE FIRST\nATTN WRITE CAUGHT\nWRITE SECOND\n"}}, {{"FIRST"}},
         "FIRST\nAttention\n", 130},
        {"after the last statement of a clause, the routine returns into the rest of the loop",
         {{"main.krv", "ATTN WRITE CAUGHT\nSET I = 0\nDO WHILE &I < 3\n  SET I = &I + 1\n"
                       "  IF &I = 2 THEN WRITE TICK &I\n  ELSE WRITE TOCK &I\nEND\nWRITE DONE\n"}},
         {{"TICK 2"}}, "TOCK 1\nTICK 2\nCAUGHT\nTOCK 3\nDONE\n", 0},
        {"during the last statement of a clause that ends the script",
         {{"main.krv", "SET I = 1\nIF &I = 1 THEN WRITE TICK\n"}}, {{"TICK"}}, "TICK\nAttention\n", 130},
        {"during the last statement of a clause that ends the script, with a routine",
         {{"main.krv", "ATTN WRITE CAUGHT\nSET I = 1\nIF &I = 1 THEN WRITE TICK\n"}}, {{"TICK"}}, "TICK\nCAUGHT\n", 0},
        {"CONLIST shows the entry into the routine",
         {{"main.krv", "CONTROL CONLIST\nATTN WRITE CAUGHT\nWRITE ONE\nWRITE TWO\n"}}, {{"ONE"}},
         "WRITE ONE\nONE\nATTN\nWRITE CAUGHT\nCAUGHT\nWRITE TWO\nTWO\n", 0},
        {"an answer read as the attention came still completes READ",
         {{"main.krv", "ATTN WRITE CAUGHT &X\nREAD X\nWRITE AFTER\n"}}, {{"abc"}}, "CAUGHT ABC\nAFTER\n", 0,
         {}, {"abc"}},
    });
}

// The program finishes first, and its status is what the routine finds in LASTCC: 130 from
// SLEEPER, 4 from WORKER. The attention itself does not change LASTCC or MAXCC. Without a routine
// the run returns 130 although WORKER gave 0.
TEST(Attention, DuringAProgramRun) {
    runRows({
        {"the routine sees the status of the program, which got the signal too",
         {{"main.krv", "ATTN WRITE CAUGHT &LASTCC\nsleeper\nWRITE AFTER\n"}}, {{"SLEEPER"}}, "CAUGHT 130\nAFTER\n",
         0, {{"SLEEPER", 130}}},
        {"LASTCC is left as the program left it",
         {{"main.krv", "ATTN WRITE CAUGHT &LASTCC &MAXCC\nWORKER\nWRITE AFTER &MAXCC\n"}}, {{"WORKER"}},
         "CAUGHT 4 4\nAFTER 4\n", 0, {{"WORKER", 4}}},
        {"no routine: the run ends with 130 after the program",
         {{"main.krv", "WRITE START\nWORKER\nWRITE NEVER\n"}}, {{"WORKER"}}, "START\nAttention\n", 130,
         {{"WORKER", 0}}},
    });
}

// Procedures and nested scripts both start under the caller's routine but differ in what follows.
// A procedure goes on after it, so TICK 3 comes after CAUGHT. A nested script without a routine of
// its own ends at TICK 2, and the caller goes on after its KORVEN statement. A routine set inside
// a procedure is gone once SYSCALL returns, so the ticks after SETUP run without one.
TEST(Attention, AcrossProceduresAndNestedScripts) {
    // The leading EXIT ends the main part, so that it does not run on into the procedure; the last
    // END closes PROC, not the loop.
    const std::string procedure = "EXIT\nCOUNT: PROC 0\n" + ticks + "END\n";
    runRows({
        {"a procedure starts with its caller's routine",
         {{"main.krv", "ATTN WRITE CAUGHT\nSYSCALL COUNT\nWRITE BACK\n" + procedure}}, {{"TICK 2"}},
         ticksAroundCaught + "BACK\n", 0},
        {"a procedure's own routine lasts until it returns",
         {{"main.krv", "SYSCALL SETUP\n" + ticks + "EXIT\nSETUP: PROC 0\nATTN WRITE INNER\nEND\n"}}, {{"TICK 2"}},
         ticksThenAttention, 130},
        {"a nested script with its caller's routine ends, and the caller's routine runs",
         {{"main.krv", "ATTN WRITE CAUGHT\nKORVEN INNER\nWRITE AFTER INNER\n"}, {"inner.krv", ticks}},
         {{"TICK 2"}}, "TICK 1\nTICK 2\nCAUGHT\nAFTER INNER\n", 0},
        {"a nested script's own routine runs in it",
         {{"main.krv", "KORVEN INNER\nWRITE AFTER INNER\n"}, {"inner.krv", "ATTN WRITE INNER CAUGHT\n" + ticks}},
         {{"TICK 2"}}, "TICK 1\nTICK 2\nINNER CAUGHT\nTICK 3\nTICK 4\nDONE\nAFTER INNER\n", 0},
        {"with no routine anywhere every caller ends, MAIN and NOFLUSH or not",
         {{"main.krv", "CONTROL MAIN NOFLUSH\nKORVEN INNER\nWRITE NEVER\n"}, {"inner.krv", ticks}},
         {{"TICK 2"}}, ticksThenAttention, 130},
    });
}

TEST(Attention, WithTheErrorRoutine) {
    // Two lines are written so that a cue on the first interrupts the routine halfway, and the
    // second shows that it was taken up again.
    const std::string errorRoutine = "CONTROL NOFLUSH\nERROR DO\n  WRITE ERROR &LASTCC\n  WRITE ERROR AGAIN\nEND\n";
    // GOTO to a label that does not exist raises error 952 in both rows. In the first, CAUGHT must
    // fall between the two ERROR lines; in the second, both ERROR lines must fall between CAUGHT
    // and CAUGHT AGAIN, and the ticks then go on from 3.
    runRows({
        // RETURN leaves the routine entered last: the ATTN routine goes back
        // into the ERROR routine, which then goes back after the error.
        {"an attention inside the ERROR routine",
         {{"main.krv", errorRoutine + "ATTN DO\n  WRITE CAUGHT\n  RETURN\nEND\nGOTO NOWHERE\nWRITE AFTER\n"}},
         {{"ERROR 952"}}, "ERROR 952\nCAUGHT\nERROR AGAIN\nAFTER\n", 0},
        {"an error inside the ATTN routine",
         {{"main.krv", errorRoutine + "ATTN DO\n  WRITE CAUGHT\n  GOTO NOWHERE\n  WRITE CAUGHT AGAIN\nEND\n" + ticks}},
         {{"TICK 2"}}, "TICK 1\nTICK 2\nCAUGHT\nERROR 952\nERROR AGAIN\nCAUGHT AGAIN\nTICK 3\nTICK 4\nDONE\n", 0},
    });
}

// The status of the request comes back unchanged, 143 or 129, and no Attention line is written. It
// passes through a procedure and a nested script without running the caller's next statement, and
// it outranks the 0 that WORKER returns.
TEST(Attention, RequestsToEndTheProgram) {
    runRows({
        {"the run stops at once, and no routine runs",
         {{"main.krv", "ATTN WRITE CAUGHT\n" + ticks}}, {{"TICK 2", 143}}, "TICK 1\nTICK 2\n", 143},
        {"inside a procedure inside a nested script",
         {{"main.krv", "KORVEN INNER\nWRITE NEVER\n"}, {"inner.krv", "SYSCALL COUNT\nEXIT\nCOUNT: PROC 0\n" + ticks + "END\n"}},
         {{"TICK 1", 129}}, "TICK 1\n", 129},
        {"during a program run",
         {{"main.krv", "WORKER\nWRITE NEVER\n"}}, {{"WORKER", 143}}, "", 143, {{"WORKER", 0}}},
    });
}

// Without arguments korvenMain reads commands from the input lines. An attention ends the run of
// count but not the prompt, so the result is 0 and not 130.
TEST(Attention, AtTheCommandPrompt) {
    FakePlatform platform;
    platform.files[platform.workingDirectory + "/count.krv"] = ticks;
    platform.inputLines = {"dropped line", "count", "echo next"};
    platform.signalCues = {{"dropped"}, {"TICK 2"}};
    EXPECT_EQ(korvenMain(platform, {}), 0);
    // The line read as the attention came is dropped; the run it ends gives
    // the prompt back, and nothing of it remains pending.
    EXPECT_EQ(platform.ranCommands, std::vector<std::string>{"shell: echo next"});
    // After the message come two prompts in a row: one reads "echo next", which adds nothing to
    // this output, and the other meets the end of the input.
    EXPECT_NE(platform.output.find("-->TICK 1\nTICK 2\nAttention\n-->-->"), std::string::npos) << platform.output;
}

TEST(Attention, RequestToEndAtTheCommandPrompt) {
    FakePlatform platform;
    platform.inputLines = {"echo first", "echo second"};
    // The request comes as the second line is typed: that line never runs.
    platform.signalCues = {{"second", 129}};
    // Unlike an attention, the request ends the prompt too, and its number becomes the result.
    EXPECT_EQ(korvenMain(platform, {}), 129);
    EXPECT_EQ(platform.ranCommands, std::vector<std::string>{"shell: echo first"});
}

}  // namespace
}  // namespace korven
