#pragma once
// Finding a script, loading it and running it: what line mode, a
// command-mode line and a nested script share.

#include <optional>
#include <string>
#include <string_view>

namespace korven {

struct Interpreter;

// The name with ".krv" added when its last component has no extension.
std::string scriptFileName(std::string_view name);

// How a script name is looked up: with ".krv" added where it has no
// extension, or also, when that finds nothing, as the file name written
// (line mode, where "./job" is a script run through its "#!" line).
enum class ScriptLookup { WithExtension, OrAsWritten };

// The path of a readable script file the name stands for: scriptFileName
// matched without regard to case, a plain name looked for in the current
// directory and then on PATH; nullopt when there is none.
std::optional<std::string> resolveScript(Interpreter& in, std::string_view name,
                                         ScriptLookup lookup = ScriptLookup::WithExtension);

// A script file found by resolveScript's search, and its bytes.
struct ScriptFile {
    std::string path;
    std::string bytes;
};

// The script resolveScript finds, read whole; nullopt when there is none.
std::optional<ScriptFile> readScript(Interpreter& in, std::string_view name,
                                     ScriptLookup lookup = ScriptLookup::WithExtension);

// Loads and runs the script the name stands for, with the parameter
// string its PROC binds; gives the completion code (12 when the load
// failed). Resets nothing: the nested script statement enters it too.
int loadAndRun(Interpreter& in, std::string_view name, std::string parameters,
               ScriptLookup lookup = ScriptLookup::WithExtension);

// Closes every open file and releases everything the run built.
void releaseRun(Interpreter& in);

// The state reset before each line in command mode, and once in line mode.
void resetSessionState(Interpreter& in);
// The state reset before each top-level run.
void resetRunState(Interpreter& in);

// One top-level run: resetRunState, then loadAndRun; gives the
// completion code.
int runTopLevel(Interpreter& in, std::string_view name, std::string parameters,
                ScriptLookup lookup = ScriptLookup::WithExtension);

// One top-level run of a script given as its text (-c, or standard input).
int runTopLevelText(Interpreter& in, std::string_view text, std::string parameters);

}  // namespace korven
