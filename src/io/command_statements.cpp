// Command lines: a statement that is no keyword, and DOS. The line goes to
// the command interpreter when it needs one, else the program named by its
// first word is started directly.
#include <algorithm>
#include <string>

#include "exec/executor.h"
#include "expr/substitution.h"
#include "interpreter.h"
#include "io/command_services.h"
#include "io/command_words.h"
#include "io/io_statements.h"
#include "io/operands.h"
#include "io/output_trap.h"
#include "text/char_classes.h"

namespace korven {

namespace {

bool isBlankText(std::string_view text) {
    for (char c : text) {
        if (!isBlank(c)) return false;
    }
    return true;
}

// The whole line is the interpreter's to read: this is the one place where
// text from the script reaches a shell.
int runThroughInterpreter(Interpreter& in, const std::string& text) {
    return in.platform.runShell(commandInterpreter(in), text);
}

std::string lastComponent(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int startProgram(Interpreter& in, const std::string& text, const std::string& program, std::string_view remainder) {
    // The program sees the name its file has, not the case the script
    // wrote it in: programs that look at their own name keep working.
    std::vector<std::string> args{lastComponent(program)};
    for (std::string& word : splitArguments(in.platform, remainder)) args.push_back(std::move(word));
    ProgramResult result = in.platform.runProgram(program, args);
    switch (result.failure) {
    case StartFailure::None: return result.status;
    case StartFailure::NotFound: return runThroughInterpreter(in, text);
    case StartFailure::NoResources: return 16;
    case StartFailure::Other: return 20;
    }
    return 20;
}

int runProgramLine(Interpreter& in, const std::string& text, std::string_view name, std::string_view remainder) {
    std::optional<std::string> program;
    if (name.find_first_of("*?") == std::string_view::npos) program = in.platform.findProgram(name);
    if (!program) return runThroughInterpreter(in, text);
    return startProgram(in, text, *program, remainder);
}

bool endsPathWord(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A first word written as a path (/bin/echo, ./tools/run) would end at its
// first slash, and under CAPS the shell would get the path in capitals. It
// is resolved like every other file name instead, without regard to case;
// a word that names no program (XCOPY/S) keeps the usual first word.
std::optional<std::string> programPath(Interpreter& in, std::string_view text, std::size_t& wordEnd) {
    wordEnd = 0;
    while (wordEnd < text.size() && !endsPathWord(text[wordEnd])) ++wordEnd;
    std::string_view word = text.substr(0, wordEnd);
    if (word.find('/') == std::string_view::npos || word.find_first_of("*?[") != std::string_view::npos) {
        return std::nullopt;
    }
    return in.platform.findProgram(word);
}

int runCommandText(Interpreter& in, const std::string& text) {
    if (text.find_first_of("|><") != std::string::npos) return runThroughInterpreter(in, text);
    std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    std::string_view line = std::string_view(text).substr(start);
    std::size_t wordEnd = 0;
    if (auto program = programPath(in, line, wordEnd)) return startProgram(in, text, *program, line.substr(wordEnd));
    Tokenizer scan(text);
    scan.nextToken();
    std::string_view name = std::string_view(text).substr(scan.tokenStart, scan.scanCursor - scan.tokenStart);
    std::string_view remainder = scan.rest();
    if (isInternalCommand(name)) {
        // A child process cannot change our current directory.
        if (equalsIgnoreCase(name, "CD") || equalsIgnoreCase(name, "CHDIR")) {
            return changeDirectoryCommand(in, remainder);
        }
        return runThroughInterpreter(in, text);
    }
    return runProgramLine(in, text, name, remainder);
}

// Under SYSOUTTRAP the command's standard output replaces the lines the
// previous trapped command left, however many that were.
int runTrapped(Interpreter& in, const std::string& text) {
    if (in.outputTrap.limit <= 0) return runCommandText(in, text);
    LineTrap trap(static_cast<std::size_t>(in.outputTrap.limit));
    int status;
    {
        TrappingScope scope(in.platform, trap);
        status = runCommandText(in, text);
    }
    in.outputTrap.lines = trap.takeLines();
    return status;
}

}  // namespace

Flow executeCommand(Interpreter& in, std::string_view commandText) {
    std::string text = applyCaseRule(in, substitute(in, commandText, Evaluate::No));
    if (in.options.conlist || in.options.list) in.write(text + "\n");
    in.codes.lastcc = 0;
    if (!isBlankText(text)) in.codes.lastcc = static_cast<std::int16_t>(runTrapped(in, text));
    return completeCommand(in);
}

}  // namespace korven
