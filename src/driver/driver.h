#pragma once
// The program entry: line mode and command mode.

#include <string>
#include <string_view>
#include <vector>

namespace korven {

struct Interpreter;
class Platform;

// The title line of the banner, which --version writes.
inline constexpr std::string_view versionLine = "kORVEN INTERPRETER V 1.08b";

// The exit status of a completion code: its low eight bits, or 255 when
// those are 0 and the code is not.
int exitStatus(int completionCode);

// The program: args without the program name; gives the exit status.
int korvenMain(Platform& platform, const std::vector<std::string>& args);

// Command mode: the banner, then lines at the "-->" prompt until "exit" or
// the end of standard input. Gives the exit status.
int runCommandMode(Interpreter& in);

}  // namespace korven
