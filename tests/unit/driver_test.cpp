/*
 * Runs korvenMain in command mode on a fake platform and checks what reached the shell, what was
 * printed and how many input lines were read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "interpreter.h"
#include "platform/fake_platform.h"

namespace korven {
namespace {

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(CommandMode, HandsLinesOverByTheFirstWordRule) {
    FakePlatform platform;
    platform.inputLines = {"", " dir", "\ttype x", "dir /w", "CHDIR", "nosuch a  b", "DEL x", "Exit now", "echo never"};
    EXPECT_EQ(korvenMain(platform, {}), 0);
    // The empty line, the two lines that begin with a blank or a tab, and CHDIR do not reach the
    // shell, and "Exit now" ends the loop.
    const std::vector<std::string> expected = {"shell: dir /w", "shell: nosuch a  b", "shell: DEL x"};
    EXPECT_EQ(platform.ranCommands, expected);
    EXPECT_EQ(countOf(platform.output, "kORVEN INTERPRETER V 1.08b"), 1);
    EXPECT_EQ(countOf(platform.output, "-->"), 1 + 8);   // the banner names the prompt once
    // Eight lines were read, one for each prompt, so only "echo never" is left.
    EXPECT_EQ(platform.inputLines.size(), 1u);
}

TEST(CommandMode, EndOfInputEndsWithStatusZero) {
    FakePlatform platform;
    platform.inputLines = {"nosuch"};
    EXPECT_EQ(korvenMain(platform, {""}), 0);
    EXPECT_EQ(platform.ranCommands, std::vector<std::string>{"shell: nosuch"});
    std::string ending = "-->";
    // With a shorter output the subtraction below would wrap round, so the test stops here first.
    ASSERT_GE(platform.output.size(), ending.size());
    EXPECT_EQ(platform.output.substr(platform.output.size() - ending.size()), ending);
}

}  // namespace
}  // namespace korven
