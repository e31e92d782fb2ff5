// Command mode: the banner and the "-->" prompt loop.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "exec/attention.h"
#include "interpreter.h"
#include "io/command_services.h"
#include "run/run.h"
#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

constexpr std::array<std::string_view, 10> logo{
    "  ██       ▄█▀    ▄██████▄    █████████▄    ██        ██  ███████████  ███▄      ██",
    "  ██     ▄█▀     ██▀    ▀██   ██       ▀█▄  ██        ██  ██           ████▄     ██",
    "  ██   ▄█▀      ██        ██  ██        ██  ▀█▄      ▄█▀  ██           ██ ▀█▄    ██",
    "  ██ ▄█▀        ██        ██  ██       ▄█▀   ██      ██   ██           ██   ▀█▄  ██",
    "  ████▄         ██        ██  █████████▀     ▀█▄    ▄█▀   █████████    ██     ▀█▄██",
    "  ██ ▀█▄        ██        ██  ██   ▀█▄        ██    ██    ██           ██       ▀██",
    "  ██   ▀█▄      ██        ██  ██     ▀█▄      ▀█▄  ▄█▀    ██           ██        ██",
    "  ██     ▀█▄    ██▄      ▄██  ██       ▀█▄     ██  ██     ██           ██        ██",
    "  ██       ▀█▄   ▀██▄▄▄▄██▀   ██        ██     ▀████▀     ██           ██        ██",
    "  ██         ██    ▀▀▀▀▀▀     ██        ██      ▀██▀      ███████████  ██        ██",
};

constexpr std::string_view titleIndent = "\n           ";
constexpr std::string_view bannerText =
    "\n"
    "\n"
    "LINEMODE:  korven name.krv parameters\n"
    "           krv suffix is default and may be omitted.\n"
    "\n"
    "CMDMODE:   korven\n"
    "           '-->' is command prompt. EXIT to end.\n"
    "\n"
    "\n";

void writeBanner(Interpreter& in) {
    in.write("\n");
    for (std::string_view line : logo) {
        in.write(line);
        in.write("\n");
    }
    in.write(titleIndent);
    in.write(versionLine);
    in.write(bannerText);
}

// The line feed never reaches a typed line, so it is not among the
// characters that end the first word.
bool endsFirstWord(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view firstWord(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && !endsFirstWord(line[end])) ++end;
    return line.substr(0, end);
}

void handToInterpreter(Interpreter& in, const std::string& line) {
    in.platform.flushOut();
    in.platform.runShell(commandInterpreter(in), line);
}

void runInternalCommand(Interpreter& in, std::string_view word, const std::string& line) {
    // A child process cannot change our current directory, so CD and CHDIR
    // are carried out here.
    if (equalsIgnoreCase(word, "cd") || equalsIgnoreCase(word, "chdir")) {
        changeDirectoryCommand(in, std::string_view(line).substr(word.size()));
        return;
    }
    handToInterpreter(in, line);
}

}  // namespace

int runCommandMode(Interpreter& in) {
    writeBanner(in);
    std::string line;
    for (;;) {
        resetSessionState(in);
        checkTermination(in);
        // An attention left over by a command or by a run's last statement:
        // the cursor stands after the terminal's echo of it.
        if (in.platform.takeAttention()) in.write("\n");
        in.write("-->");
        if (!in.platform.readCommandLine(line)) return 0;
        checkTermination(in);
        // The attention key drops the line typed so far.
        if (in.platform.takeAttention()) continue;
        std::string_view word = firstWord(line);
        if (word.empty()) continue;
        if (equalsIgnoreCase(word, "exit")) return 0;
        if (isInternalCommand(word)) {
            runInternalCommand(in, word, line);
            continue;
        }
        // %NAME names a script, as it does in a script's command lines.
        if (word[0] == '%') {
            std::string_view name = word.substr(1);
            std::optional<std::string> found = resolveScript(in, name);
            runTopLevel(in, found ? *found : std::string(name), line.substr(word.size()));
            releaseRun(in);
            continue;
        }
        std::optional<std::string> path = resolveScript(in, word);
        if (!path) {
            handToInterpreter(in, line);
            continue;
        }
        runTopLevel(in, *path, line.substr(word.size()));
        releaseRun(in);
    }
}

}  // namespace korven
