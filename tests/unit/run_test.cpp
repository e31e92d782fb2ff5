/*
 * Checks how a script name becomes the path of a file, using a fake platform with a fixed set of
 * files and a PATH set by each test. Names are tried in lower case, with .krv added where the last
 * part has no dot, first from the current directory and then along PATH.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "interpreter.h"
#include "platform/fake_platform.h"
#include "test_fixture.h"
#include "run/run.h"

namespace korven {
namespace {

struct ResolveRow {
    std::string name;
    std::string path;       // environment PATH; empty leaves it unset
    bool found;
    std::string resolved;   // the path found, else the file name tried
};

class ResolveScript : public InterpreterTest {
protected:

    void SetUp() override {
        // Some names exist twice to show the order: tool is found in /lib2 before /lib3, and both
        // in /cwd before /lib1. Others exist but must not be found: t*.krv through a wildcard
        // name, and /lib2/x/deep.krv, since a name with a directory is not looked up along PATH.
        for (const char* file : {"/cwd/test.krv", "/cwd/test.bat", "/cwd/sub/inner.krv", "/lib1/other.krv",
                                 "/lib2/tool.krv", "/lib3/tool.krv", "/lib2/x/deep.krv", "/cwd/t*.krv",
                                 "/cwd/dir.d/name.krv", "/cwd/both.krv", "/lib1/both.krv"})
            platform.files[file] = "write x\n";
    }
};

TEST_F(ResolveScript, FollowsTheSearchRules) {
    const std::vector<ResolveRow> rows = {
        {"test", "", true, "test.krv"},
        {"TEST", "", true, "test.krv"},
        {"test.bat", "", true, "test.bat"},
        {"Test.Krv", "", true, "test.krv"},
        {"sub\\inner", "", true, "sub/inner.krv"},
        {"SUB/INNER", "", true, "sub/inner.krv"},
        {"tool", "/lib1:/lib2:/lib3", true, "/lib2/tool.krv"},
        {"TOOL", "/lib1:/lib2", true, "/lib2/tool.krv"},
        {"both", "/lib1", true, "both.krv"},
        {"tool", "", false, "tool.krv"},
        {"x/deep", "/lib2", false, "x/deep.krv"},
        {"x\\deep", "/lib2", false, "x\\deep.krv"},
        {"t*", "", false, "t*.krv"},
        {"t?st", "/cwd", false, "t?st.krv"},
        {"dir.d/name", "", true, "dir.d/name.krv"},
        {"missing", "/lib1:/lib2", false, "missing.krv"},
        {"name.", "", false, "name."},
    };
    for (const ResolveRow& row : rows) {
        // The rows share one environment, so the PATH of the row before has to be removed.
        if (row.path.empty()) platform.environment.erase("PATH");
        else platform.environment["PATH"] = row.path;
        std::optional<std::string> path = resolveScript(in, row.name);
        EXPECT_EQ(path.has_value(), row.found) << row.name;
        // Without a path, the name from scriptFileName is compared instead; it keeps a backslash,
        // as in "x\deep.krv".
        EXPECT_EQ(path.value_or(scriptFileName(row.name)), row.resolved) << row.name;
    }
}

TEST_F(ResolveScript, EmptyPathEntryMeansTheCurrentDirectory) {
    platform.files["/elsewhere/far.krv"] = "write x\n";
    // Neither /lib1 nor /cwd has tool.krv, so the search must go on past the empty entry to reach
    // /lib3.
    platform.environment["PATH"] = "/lib1::/lib3";
    EXPECT_EQ(resolveScript(in, "tool"), "/lib3/tool.krv");
}

}  // namespace
}  // namespace korven
