#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exec/executor.h"
#include "exec/flow.h"
#include "expr/compiled_expression.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "loader/loader.h"
#include "platform/fake_platform.h"
#include "test_fixture.h"

namespace korven {
namespace {

struct ExecutorTest : public InterpreterTest {

    int run(const std::string& script) {
        EXPECT_TRUE(loadScriptText(in, script)) << script;
        return runScript(in, in.script.head);
    }
};

// SYSCALL and the nested-script statement read these flags to decide
// whether the caller goes on, so each way of ending a run must set them
// exactly so.
TEST_F(ExecutorTest, HowARunEndsSetsTheRequestFlags) {
    struct Row {
        const char* what;
        const char* script;
        int code;
        bool exitRequested;
        bool quitRequested;
    };
    const std::vector<Row> rows = {
        {"end of list", "set x = 1\n", 0, false, false},
        {"exit keeps lastcc", "set lastcc = 7\nexit\n", 7, true, false},
        {"exit code", "exit code(3)\n", 3, true, false},
        {"exit quit", "exit quit code(2)\n", 2, true, true},
        {"error under flush", "goto nowhere\n", 952, true, true},
        {"error continue, last statement", "control noflush\nerror\ngoto nowhere\n", 0, false, false},
        {"recursion in routine", "control noflush\nerror goto again\ngoto nowhere\n", 952, true, true},
        {"routine returns to end of run", "control noflush\nerror set y = 1\ngoto nowhere\n", 952, false,
         false},
        {"exit inside routine", "control noflush\nerror exit\ngoto nowhere\n", 952, true, false},
    };
    for (const Row& row : rows) {
        FakePlatform fresh;
        Interpreter run(fresh);
        ASSERT_TRUE(loadScriptText(run, row.script)) << row.what;
        EXPECT_EQ(runScript(run, run.script.head), row.code) << row.what;
        EXPECT_EQ(run.exec.exitRequested, row.exitRequested) << row.what;
        EXPECT_EQ(run.exec.quitRequested, row.quitRequested) << row.what;
    }
}

TEST_F(ExecutorTest, StartOfRunResetsRunStateButNotCallerState) {
    in.exec.exitRequested = true;
    in.exec.quitRequested = true;
    in.exec.keepLastcc = true;
    in.exec.inErrorRoutine = true;
    in.exec.errorMode = ErrorMode::ErrorContinue;
    in.codes = ConditionCodes{5, 9};
    EXPECT_EQ(run("write &lastcc &maxcc &sysscan\n"), 0);
    EXPECT_EQ(platform.output, "0 0 16\n");
    EXPECT_FALSE(in.exec.exitRequested);
    EXPECT_FALSE(in.exec.inErrorRoutine);
    EXPECT_EQ(in.exec.scanLimit, 16);
    // Only the driver clears a quit, and the ERROR mode is inherited.
    EXPECT_TRUE(in.exec.quitRequested);
    EXPECT_EQ(in.exec.errorMode, ErrorMode::ErrorContinue);
}

TEST_F(ExecutorTest, OptionLettersOnlySwitchOn) {
    platform.environment["KORVEN"] = "aCfLmPs?";
    in.options.main = true;
    EXPECT_EQ(run(""), 0);
    const ControlOptions& o = in.options;
    EXPECT_TRUE(o.asis && o.conlist && o.noflush && o.list && o.nomsg && o.noprompt && o.symlist);
    EXPECT_TRUE(o.main);

    FakePlatform other;
    Interpreter second(other);
    other.environment["KORVEN"] = "c";
    second.options.symlist = true;
    ASSERT_TRUE(loadScriptText(second, "set x = 1\n"));
    runScript(second, second.script.head);
    EXPECT_TRUE(second.options.symlist);
    EXPECT_TRUE(second.options.conlist);
    EXPECT_FALSE(second.options.asis);
}

// A nested script starts with its caller's ERROR mode, but the caller's
// routine is a record of a list it does not have: an error then ends the
// run instead of running some record of the wrong list.
TEST_F(ExecutorTest, RoutineOutsideTheListEndsTheRun) {
    platform.environment["KORVEN"] = "F";
    in.exec.errorMode = ErrorMode::ErrorRoutine;
    in.exec.errorRoutine = noStatement;
    EXPECT_EQ(run("goto nowhere\nwrite never\n"), 952);
    EXPECT_EQ(platform.output, "");

    FakePlatform other;
    Interpreter second(other);
    other.environment["KORVEN"] = "F";
    second.exec.errorMode = ErrorMode::ErrorRoutine;
    second.exec.errorRoutine = 1000;
    ASSERT_TRUE(loadScriptText(second, "goto nowhere\nwrite never\n"));
    EXPECT_EQ(runScript(second, second.script.head), 952);
    EXPECT_EQ(other.output, "");
}

// The CAPS conversion changes the stored record once; ASIS leaves it as
// loaded, and the echo shows the record as it then stands.
TEST_F(ExecutorTest, CapsConversionIsKeptInTheRecord) {
    platform.environment["KORVEN"] = "S";
    run("write Mixed\n");
    EXPECT_EQ(in.statement(in.script.head).text, "WRITE MIXED");
    EXPECT_TRUE(in.statement(in.script.head).capitalized);
    EXPECT_EQ(platform.output, "WRITE MIXED\nMIXED\n");

    FakePlatform other;
    Interpreter second(other);
    other.environment["KORVEN"] = "A";
    ASSERT_TRUE(loadScriptText(second, "write Mixed\n"));
    runScript(second, second.script.head);
    EXPECT_EQ(second.statement(second.script.head).text, "write Mixed");
    EXPECT_FALSE(second.statement(second.script.head).capitalized);
}

// The compiled forms hand back their flow and their number packed into one
// word: every flow and every integer must come back as it went in, and
// none of them may read as the absence of one.
TEST(CompiledResultTest, EveryFlowAndNumberSurvivesThePacking) {
    const std::vector<Flow> flows = {
        Flow::advance(), Flow::endRun(), Flow::continueAt(0), Flow::continueAt(noStatement - 1),
        Flow::continueAt(noStatement), {Flow::Kind::EndRun, 7},
    };
    for (const Flow& flow : flows) {
        CompiledFlow packed(flow);
        ASSERT_TRUE(packed.ran()) << flow.at;
        EXPECT_EQ(packed.flow().kind, flow.kind) << flow.at;
        EXPECT_EQ(packed.flow().at, flow.at);
    }
    EXPECT_FALSE(CompiledFlow(std::nullopt).ran());

    for (std::int32_t value : {0, 1, -1, 100, INT32_MIN, INT32_MAX, INT32_MIN + 1}) {
        ComputedNumber number(value);
        ASSERT_TRUE(number) << value;
        EXPECT_EQ(*number, value);
        EXPECT_EQ(std::optional<std::int32_t>(number), value);
    }
    ComputedNumber none(std::nullopt);
    EXPECT_FALSE(none);
    EXPECT_EQ(std::optional<std::int32_t>(none), std::nullopt);
}

}  // namespace
}  // namespace korven
