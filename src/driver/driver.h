#pragma once
// The program entry, command mode and the load-and-run cycle.

#include <string>
#include <string_view>
#include <vector>

namespace korven {

struct Interpreter;
class Platform;

// The program: args without the program name; gives the exit status.
int korvenMain(Platform& platform, const std::vector<std::string>& args);

// True when driver.scriptName names a readable file afterwards: ".krv" is
// added when the last component has no extension, and a plain name is
// looked for in the current directory and then on PATH (scriptName becomes
// the path found).
bool resolveScript(Interpreter& in);

// One of the command interpreter's internal commands (ignoring case).
bool isInternalCommand(std::string_view word);

// Loads and runs driver.scriptName with driver.parameterText; gives the
// completion code (12 when the load failed). Resets nothing: the nested
// script statement enters it too.
int loadAndRun(Interpreter& in);

// Closes every open file and releases everything the run built.
void releaseRun(Interpreter& in);

// The state reset before each line in command mode, and once in line mode.
void resetSessionState(Interpreter& in);
// The state reset before each top-level run.
void resetRunState(Interpreter& in);

// One top-level run: resetRunState, then loadAndRun; gives the
// completion code.
int runTopLevel(Interpreter& in);

// CD and CHDIR: the operand (blanks around it ignored) becomes the current
// directory; no operand writes the current directory. A failure writes
// "Invalid directory" and gives 1, else 0.
int changeDirectoryCommand(Interpreter& in, std::string_view operand);

// The interpreter lines are handed to: COMSPEC as saved at start-up when
// it was set and not empty, else /bin/sh.
std::string commandInterpreter(const Interpreter& in);

// Command mode: the banner, then lines at the "-->" prompt until "exit" or
// the end of standard input. Gives the exit status.
int runCommandMode(Interpreter& in);

}  // namespace korven
