/*
 * Tells internal commands from other words, picks the interpreter for a line, and carries out CD
 * inside this process. Words are compared whole and without regard to case. A directory change
 * resolves the trimmed operand first and reports its outcome as a status.
 */
#include "io/command_services.h"

#include <algorithm>
#include <array>

#include "interpreter.h"
#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

// In the order the command interpreter lists them.
constexpr std::array<std::string_view, 11> internalCommandNames{
    "cls", "copy", "dir", "del", "ren", "rename", "cd", "chdir", "type", "time", "date",
};

}  // namespace

bool isInternalCommand(std::string_view word) {
    return std::any_of(internalCommandNames.begin(), internalCommandNames.end(),
                       [word](std::string_view name) { return equalsIgnoreCase(word, name); });
}

std::string commandInterpreter(const Interpreter& in) {
    return in.startup.savedComspec.empty() ? in.platform.conventions().commandInterpreter : in.startup.savedComspec;
}

int changeDirectoryCommand(Interpreter& in, std::string_view operand, OutputSink* trap) {
    std::string_view directory = trimBlanks(operand);
    if (directory.empty()) {
        std::string shown = in.platform.currentDirectory() + "\n";
        // With a trap the line goes to it alone, not through in.write.
        if (trap) trap->receive(shown);
        else in.write(shown);
        return 0;
    }
    auto path = in.platform.resolvePath(directory);
    // An unresolved path and a refused change end in the same message and status.
    if (path && in.platform.changeDirectory(*path)) return 0;
    in.write("Invalid directory\n");
    return 1;
}

}  // namespace korven
