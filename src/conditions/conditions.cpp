#include "conditions/conditions.h"

#include <array>
#include <string>

#include "expr/variable_store.h"
#include "interpreter.h"

namespace korven {

namespace {

// In catalogue order: message n is entry n - 1.
constexpr std::array<std::string_view, messageCount> messageCatalogue = {
    "Syntax Error",
    "Unbalanced Parentheses",
    "No Expression Present",
    "Not Enough Memory",
    "Execution Terminated",
    "Invalid Statement",
    "IF statement missing THEN",
    "ELSE statement without preceeding IF",
    "WHEN statement without SELECT",
    "OTHERWISE statement without SELECT",
    "SYSREF statement outside PROC",
    "Unknown Keyword",
    "Missing Argument",
    "Single Ampersand found",
    "Invalid string range",
    "Operators out of order",
    "Alpha item used numerically",
    "Illegal assignment",
    "Invalid SYSSCAN value",
    "Division by zero",
    "File not allocated",
    "File did not open",
    "File did not close",
    "End of file",
    "File not open",
    "Error during Putfile",
    "File already allocated",
    "File still open",
    "Attempt to write to an input file",
    "Attempt to read from an output file",
    "SYSCALL has undefined procedure name",
    "Positional specfication on PROC invalid",
    "GOTO label not defined",
    "Missing operator",
    "ALLOC: data set exists",
    "ALLOC: data set does not exist",
    "SYSCALL missing positional parameter",
    "SYSCALL missing keyword value",
    "SYSCALL invalid keyword",
    "PROC invalid variable",
    "Recursion in ERROR routine",
    "DO FROM value non-numeric",
    "DO TO value non-numeric",
    "DO BY value non-numeric",
    "Invalid file name",
    "LASTCC/MAXCC set to invalid value",
};

}  // namespace

std::string_view messageText(int number) {
    if (number < 1 || number > messageCount) return {};
    return messageCatalogue[static_cast<std::size_t>(number - 1)];
}

void printShortMessage(Interpreter& in, int number) {
    if (number < 1 || number > messageCount) return;
    std::string line(messageText(number));
    line += '\n';
    in.write(line);
}

void printMessage(Interpreter& in, int number) {
    if (number < 1 || number > messageCount) return;
    StatementIndex current = in.exec.currentStatement;
    if (current == noStatement || current >= in.script.statementList.size() ||
        isGenerated(in.statement(current).type)) {
        printShortMessage(in, number);
        return;
    }
    const Statement& statement = in.statement(current);
    std::string line;
    if (!in.options.symlist) {
        line += statement.text;
        line += '\n';
    }
    line += "Stmt ";
    line += std::to_string(statement.number);
    line += ", ";
    line += messageText(number);
    line += '\n';
    in.write(line);
}

void mirrorConditionCodes(Interpreter& in) {
    assignVariable(in, "maxcc", std::to_string(in.codes.maxcc));
    assignVariable(in, "lastcc", std::to_string(in.codes.lastcc));
}

namespace {

void recordCode(Interpreter& in, std::int16_t code) {
    if (code > in.codes.maxcc) {
        in.codes.maxcc = code;
        assignVariable(in, "maxcc", std::to_string(code));
    }
    in.codes.lastcc = code;
    assignVariable(in, "lastcc", std::to_string(code));
}

}  // namespace

void raiseCondition(Interpreter& in, int code, int message) {
    auto value = static_cast<std::int16_t>(code);
    recordCode(in, value);
    if (value != 0) throw ConditionRaised{value, message};
}

void raiseConditionIfTrapped(Interpreter& in, int code, int message, Trap trap) {
    auto value = static_cast<std::int16_t>(code);
    recordCode(in, value);
    if (value != 0 && trap == Trap::Allowed && in.exec.errorMode == ErrorMode::ErrorRoutine) {
        throw ConditionRaised{value, message};
    }
}

}  // namespace korven
