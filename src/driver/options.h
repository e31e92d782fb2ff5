#pragma once
// The options in front of the script name.

#include <string>
#include <string_view>
#include <vector>

namespace korven {

struct Invocation {
    enum class Action {
        CommandMode,   // no script: the "-->" prompt
        RunScript,     // scriptName with parameters
        RunText,       // -c: scriptText with parameters
        RunInput,      // -: the script from standard input, with parameters
        Check,         // --check: load scriptNames, run nothing
        Help,
        Version,
        Usage,         // an option korven does not know: usageError says which
    };
    Action action = Action::CommandMode;
    std::string scriptName;
    std::string scriptText;
    std::vector<std::string> scriptNames;
    std::string parameters;   // joined with single blanks
    bool strict = false;
    std::string usageError;
};

// Options are read only in front of the script name; "--" ends them, and a
// first argument that is not an option keeps its meaning (an empty one means
// command mode, as no argument does).
Invocation readInvocation(const std::vector<std::string>& args);

extern const std::string_view usageText;

}  // namespace korven
