#pragma once
// Loading a script file into the statement list.

#include <string>
#include <string_view>

namespace korven {

struct Interpreter;

// Loads the script file of that name (matched without regard to case): 0
// when the script loaded without error, 12 otherwise (its messages already
// written).
int loadScript(Interpreter& in, const std::string& name);

// Loads the script file of that name from its bytes, read already.
int loadScriptFile(Interpreter& in, const std::string& name, std::string bytes);

// Loads a script from its text (given with -c, or read from standard
// input) as loadScript loads a file.
int loadScriptBytes(Interpreter& in, std::string_view bytes);

// Builds the statement list from the bytes of a script file, appending to
// the current (reset) loader state; reports load errors as found. Gives
// true when the load did not fail. Unit tests load from memory with it.
bool loadScriptText(Interpreter& in, std::string_view bytes);

}  // namespace korven
