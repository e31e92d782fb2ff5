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
#include "proc/proc_statements.h"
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
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int startProgram(Interpreter& in, const std::string& text, const std::string& program, std::string_view remainder) {
    // The program sees the name its file has, not the case the script
    // wrote it in: programs that look at their own name keep working.
    std::vector<std::string> args{lastComponent(program)};
    if (in.platform.conventions().programsReadTheirCommandLine) {
        std::size_t start = remainder.find_first_not_of(" \t");
        if (start != std::string_view::npos) args.emplace_back(remainder.substr(start));
    } else {
        for (std::string& word : splitArguments(in.platform, remainder)) args.push_back(std::move(word));
    }
    ProgramResult result = in.platform.runProgram(program, args);
    switch (result.failure) {
    case StartFailure::None: return result.status;
    case StartFailure::NotFound: return runThroughInterpreter(in, text);
    case StartFailure::NoResources: return 16;
    case StartFailure::Other: return 20;
    }
    return 20;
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

// How a command line is carried out, decided before anything runs.
struct CommandPlan {
    enum class Kind { Interpreter, ChangeDirectory, Program, Script } kind = Kind::Interpreter;
    std::string program;          // Program: the file found
    std::string_view name;        // Script: the script's name
    std::string_view operand;     // the program's arguments, CD's operand, the script's parameters
};

// The word up to the next blank, and the text after the blanks that follow.
void splitWord(std::string_view text, std::string_view& word, std::string_view& rest) {
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) ++end;
    word = text.substr(0, end);
    while (end < text.size() && isBlank(text[end])) ++end;
    rest = text.substr(end);
}

CommandPlan planCommand(Interpreter& in, const std::string& text) {
    CommandPlan plan;
    std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    std::string_view line = std::string_view(text).substr(start);
    // %NAME always names a script, whatever its parameters hold.
    if (!line.empty() && line[0] == '%') {
        plan.kind = CommandPlan::Kind::Script;
        splitWord(line.substr(1), plan.name, plan.operand);
        return plan;
    }
    if (text.find_first_of("|><") != std::string::npos) return plan;
    std::size_t wordEnd = 0;
    if (auto program = programPath(in, line, wordEnd)) {
        plan = {CommandPlan::Kind::Program, std::move(*program), {}, line.substr(wordEnd)};
        return plan;
    }
    Tokenizer scan(text);
    scan.nextToken();
    std::string_view name = std::string_view(text).substr(scan.tokenStart, scan.cursor() - scan.tokenStart);
    if (isInternalCommand(name)) {
        // A child process cannot change our current directory.
        if (equalsIgnoreCase(name, "CD") || equalsIgnoreCase(name, "CHDIR")) {
            plan.kind = CommandPlan::Kind::ChangeDirectory;
            plan.operand = scan.rest();
        }
        return plan;
    }
    if (name.find_first_of("*?") != std::string_view::npos) return plan;
    if (auto program = in.platform.findProgram(name)) {
        plan = {CommandPlan::Kind::Program, std::move(*program), {}, scan.rest()};
        return plan;
    }
    // A name that no program has may be a script's, as KORVEN finds one.
    std::string_view word, parameters;
    splitWord(line, word, parameters);
    if (scriptExists(in, word)) plan = {CommandPlan::Kind::Script, {}, word, parameters};
    return plan;
}

int carryOut(Interpreter& in, const std::string& text, const CommandPlan& plan, OutputSink* trap = nullptr) {
    switch (plan.kind) {
    case CommandPlan::Kind::ChangeDirectory: return changeDirectoryCommand(in, plan.operand, trap);
    case CommandPlan::Kind::Program: return startProgram(in, text, plan.program, plan.operand);
    default: return runThroughInterpreter(in, text);
    }
}

// Under SYSOUTTRAP the command's standard output replaces the lines the
// previous trapped command left, however many that were.
int runTrapped(Interpreter& in, const std::string& text, const CommandPlan& plan) {
    if (in.outputTrap.limit <= 0) return carryOut(in, text, plan);
    LineTrap trap(static_cast<std::size_t>(in.outputTrap.limit));
    int status;
    {
        TrappingScope scope(in.platform, trap);
        status = carryOut(in, text, plan, &trap);
    }
    in.outputTrap.lines = trap.takeLines();
    return status;
}

}  // namespace

Flow executeCommand(Interpreter& in, std::string_view commandText) {
    std::string text = applyCaseRule(in, substitute(in, commandText, Evaluate::No));
    if (in.options.conlist || in.options.list) in.write(text + "\n");
    in.codes.lastcc = 0;
    if (isBlankText(text)) return completeCommand(in);
    CommandPlan plan = planCommand(in, text);
    // A script called as a command is a nested run, not a program whose
    // output could be trapped.
    if (plan.kind == CommandPlan::Kind::Script) return runScriptCall(in, plan.name, std::string(plan.operand));
    in.codes.lastcc = static_cast<std::int16_t>(runTrapped(in, text, plan));
    return completeCommand(in);
}

}  // namespace korven
