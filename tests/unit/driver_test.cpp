#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "io/command_services.h"
#include "run/run.h"
#include "interpreter.h"
#include "platform/fake_platform.h"

namespace korven {
namespace {

TEST(InternalCommands, MatchTheElevenNamesIgnoringCase) {
    for (const char* word : {"cls", "COPY", "Dir", "del", "ren", "RENAME", "cd", "ChDir", "type", "time", "DATE"})
        EXPECT_TRUE(isInternalCommand(word)) << word;
    for (const char* word : {"", "di", "dirx", "exit", "echo", "md", "cd..", "type "})
        EXPECT_FALSE(isInternalCommand(word)) << word;
}

struct ResolveRow {
    std::string name;
    std::string path;       // environment PATH; empty leaves it unset
    bool found;
    std::string resolved;   // the path found, else the file name tried
};

class ResolveScript : public ::testing::Test {
protected:
    FakePlatform platform;
    Interpreter in{platform};

    void SetUp() override {
        for (const char* file : {"/work/test.krv", "/work/test.bat", "/work/sub/inner.krv", "/lib1/other.krv",
                                 "/lib2/tool.krv", "/lib3/tool.krv", "/lib2/x/deep.krv", "/work/t*.krv",
                                 "/work/dir.d/name.krv", "/work/both.krv", "/lib1/both.krv"})
            platform.files[file] = "write x\n";
    }
};

TEST_F(ResolveScript, FollowsTheSearchRules) {
    const std::vector<ResolveRow> rows = {
        {"test", "", true, "/work/test.krv"},
        {"TEST", "", true, "/work/test.krv"},
        {"test.bat", "", true, "/work/test.bat"},
        {"Test.Krv", "", true, "/work/test.krv"},
        {"sub\\inner", "", true, "/work/sub/inner.krv"},
        {"SUB/INNER", "", true, "/work/sub/inner.krv"},
        {"tool", "/lib1:/lib2:/lib3", true, "/lib2/tool.krv"},
        {"TOOL", "/lib1:/lib2", true, "/lib2/tool.krv"},
        {"both", "/lib1", true, "/work/both.krv"},
        {"tool", "", false, "tool.krv"},
        {"x/deep", "/lib2", false, "x/deep.krv"},
        {"x\\deep", "/lib2", false, "x\\deep.krv"},
        {"t*", "", false, "t*.krv"},
        {"t?st", "/work", false, "t?st.krv"},
        {"dir.d/name", "", true, "/work/dir.d/name.krv"},
        {"missing", "/lib1:/lib2", false, "missing.krv"},
        {"name.", "", false, "name."},
    };
    for (const ResolveRow& row : rows) {
        if (row.path.empty()) platform.environment.erase("PATH");
        else platform.environment["PATH"] = row.path;
        std::optional<std::string> path = resolveScript(in, row.name);
        EXPECT_EQ(path.has_value(), row.found) << row.name;
        EXPECT_EQ(path.value_or(scriptFileName(row.name)), row.resolved) << row.name;
    }
}

TEST_F(ResolveScript, EmptyPathEntryMeansTheCurrentDirectory) {
    platform.files["/elsewhere/far.krv"] = "write x\n";
    platform.environment["PATH"] = "/lib1::/lib3";
    EXPECT_EQ(resolveScript(in, "tool"), "/lib3/tool.krv");
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(CommandMode, HandsLinesOverByTheFirstWordRule) {
    FakePlatform platform;
    platform.inputLines = {"", " dir", "\ttype x", "dir /w", "CHDIR", "nosuch a  b", "DEL x", "Exit now", "echo never"};
    EXPECT_EQ(korvenMain(platform, {}), 0);
    const std::vector<std::string> expected = {"shell: dir /w", "shell: nosuch a  b", "shell: DEL x"};
    EXPECT_EQ(platform.ranCommands, expected);
    EXPECT_EQ(countOf(platform.output, "kORVEN INTERPRETER V 1.08b"), 1);
    EXPECT_EQ(countOf(platform.output, "-->"), 1 + 8);   // the banner names the prompt once
    EXPECT_EQ(platform.inputLines.size(), 1u);
}

TEST(CommandMode, EndOfInputEndsWithStatusZero) {
    FakePlatform platform;
    platform.inputLines = {"nosuch"};
    EXPECT_EQ(korvenMain(platform, {""}), 0);
    EXPECT_EQ(platform.ranCommands, std::vector<std::string>{"shell: nosuch"});
    std::string ending = "-->";
    ASSERT_GE(platform.output.size(), ending.size());
    EXPECT_EQ(platform.output.substr(platform.output.size() - ending.size()), ending);
}

}  // namespace
}  // namespace korven
