/*
 * Checks how the words of the command line become an Invocation, and what korvenMain does with
 * them on an in-memory platform. The first two tests call readInvocation alone and compare its
 * fields; the others run the whole program and compare exit status, output and error output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/options.h"
#include "platform/fake_platform.h"

namespace korven {
namespace {

using Action = Invocation::Action;

TEST(Options, AreReadOnlyInFrontOfTheScriptName) {
    struct Row {
        std::vector<std::string> args;
        Action action;
        std::string script;       // scriptName, or scriptText for -c
        // The words behind the script, joined by one blank, even those that look like options.
        std::string parameters;
    } rows[] = {
        {{}, Action::CommandMode, "", ""},
        {{""}, Action::CommandMode, "", ""},
        {{"", "job"}, Action::CommandMode, "", ""},
        {{"--"}, Action::CommandMode, "", ""},
        {{"job", "a", "--help", "-c"}, Action::RunScript, "job", "a --help -c"},
        {{"--", "-job", "x"}, Action::RunScript, "-job", "x"},
        {{"--", "-"}, Action::RunScript, "-", ""},
        {{"-", "a", "b"}, Action::RunInput, "-", "a b"},
        {{"-c", "WRITE 1\nWRITE 2", "p", "q"}, Action::RunText, "WRITE 1\nWRITE 2", "p q"},
        {{"-h", "-x"}, Action::Help, "", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"--version", "job"}, Action::Version, "", ""},
        {{"-x"}, Action::Usage, "", ""},
        {{"--check"}, Action::Usage, "", ""},
        {{"--strict", "job"}, Action::Usage, "", ""},
        {{"-c"}, Action::Usage, "", ""},
        {{"--check", "-c", "WRITE 1"}, Action::Usage, "", ""},
        {{"--checks", "job"}, Action::Usage, "", ""},
    };
    for (const Row& row : rows) {
        std::string shown;
        // Brackets make empty words visible in a failure: "" and "job" show as [][job].
        for (const std::string& arg : row.args) shown += "[" + arg + "]";
        Invocation invocation = readInvocation(row.args);
        EXPECT_EQ(invocation.action, row.action) << shown;
        std::string script = row.action == Action::RunText ? invocation.scriptText : invocation.scriptName;
        EXPECT_EQ(script, row.script) << shown;
        EXPECT_EQ(invocation.parameters, row.parameters) << shown;
        // The error text must be filled for Usage and empty for the other actions.
        EXPECT_EQ(invocation.usageError.empty(), row.action != Action::Usage) << shown;
    }
}

TEST(Options, CheckTakesEveryNameAfterIt) {
    // A -- in front of the first name ends the options and is dropped; after a name it is a name
    // itself.
    Invocation invocation = readInvocation({"--check", "--strict", "a", "--", "-b"});
    EXPECT_EQ(invocation.action, Action::Check);
    EXPECT_TRUE(invocation.strict);
    EXPECT_EQ(invocation.scriptNames, (std::vector<std::string>{"a", "--", "-b"}));
    invocation = readInvocation({"--strict", "--check", "--", "-a"});
    EXPECT_EQ(invocation.action, Action::Check);
    EXPECT_EQ(invocation.scriptNames, (std::vector<std::string>{"-a"}));
}

TEST(Options, TextOfCIsAScriptOfManyLinesWithParameters) {
    FakePlatform platform;
    // The word x fills A and b(y) replaces the default 2 of B; both values come out in capitals.
    EXPECT_EQ(korvenMain(platform, {"-c", "PROC 1 A B(2)\nWRITE &A &B\nEXIT CODE(3)", "x", "b(y)"}), 3);
    EXPECT_EQ(platform.output, "X Y\n");
}

TEST(Options, ScriptFromStandardInputLeavesNothingForRead) {
    FakePlatform platform;
    platform.inputLines = {"PROC 1 A", "READ B", "WRITE &A [&B]"};
    // The script itself used up the three input lines, so READ meets the end of input and WRITE is
    // not reached. An exit status holds eight bits: 400 becomes 144.
    EXPECT_EQ(korvenMain(platform, {"-", "x"}), 400 & 0xFF);
    EXPECT_EQ(platform.output, "READ B\nStmt 2, End of file\n");
}

TEST(Options, UnknownOptionWritesTheUsageToStandardError) {
    FakePlatform platform;
    EXPECT_EQ(korvenMain(platform, {"-q", "job"}), 2);
    EXPECT_EQ(platform.output, "");
    // rfind with position 0 tests for a prefix, so the rest of the usage text may change freely.
    EXPECT_EQ(platform.errorOutput.rfind("korven: unknown option -q\nUsage: korven", 0), 0u) << platform.errorOutput;
}

}  // namespace
}  // namespace korven
