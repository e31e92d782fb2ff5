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

// True when driver.scriptName names a readable file afterwards (".krv"
// added when the name has no extension, PATH searched for a plain name).
bool resolveScript(Interpreter& in);

bool isInternalCommand(std::string_view word);

// Loads and runs driver.scriptName with driver.parameterText; gives the
// completion code (12 when the load failed).
int loadAndRun(Interpreter& in);

// Closes every open file and releases everything the run built.
void releaseRun(Interpreter& in);

}  // namespace korven
