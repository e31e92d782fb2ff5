/*
 * Looks up message texts, prints them and keeps the run's condition codes. Both raising functions
 * record the code before they throw, so whoever catches ConditionRaised finds the codes up to
 * date. Raising prints nothing: the exception carries the message, and printing is a separate
 * call.
 */
#include "conditions/conditions.h"

#include <array>
#include <string>

#include "interpreter.h"

namespace korven {

namespace {

// The empty first entry stands for None, so a Message value indexes the table directly:
// SyntaxError is 1 and finds entry 1.
constexpr std::string_view messageCatalogue[] = {
    "",
#define KORVEN_MESSAGE_TEXT(name, text) text,
    KORVEN_MESSAGES(KORVEN_MESSAGE_TEXT)
#undef KORVEN_MESSAGE_TEXT
};

}  // namespace

std::string_view messageText(Message message) {
    auto number = static_cast<std::size_t>(message);
    return number < std::size(messageCatalogue) ? messageCatalogue[number] : std::string_view();
}

void printShortMessage(Interpreter& in, Message message) {
    if (message == Message::None) return;
    std::string line(messageText(message));
    line += '\n';
    in.write(line);
}

void printMessage(Interpreter& in, Message message) {
    if (message == Message::None) return;
    StatementIndex current = in.exec.currentStatement;
    // The index tests come first, so that in.statement is not asked for a statement outside the
    // list.
    if (current == noStatement || current >= in.script.statementList.size() ||
        isGenerated(in.statement(current).type)) {
        printShortMessage(in, message);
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
    line += messageText(message);
    line += '\n';
    in.write(line);
}

void recordCodesOfNewRun(Interpreter& in) {
    // This replaces the whole struct, so the owed flags must be set after it.
    in.codes = ConditionCodes{};
    in.codes.lastccOwed = in.codes.maxccOwed = true;
}

namespace {

void recordCode(Interpreter& in, std::int16_t code) {
    ConditionCodes& codes = in.codes;
    // Codes 4, 12, 8 in a new run leave maxcc at 12 and lastcc at 8.
    if (code > codes.maxcc) {
        codes.maxcc = codes.owedMaxcc = code;
        codes.maxccOwed = true;
    }
    codes.lastcc = codes.owedLastcc = code;
    codes.lastccOwed = true;
}

}  // namespace

void setConditionCode(Interpreter& in, int code) { recordCode(in, static_cast<std::int16_t>(code)); }

void raiseCondition(Interpreter& in, int code, Message message) {
    auto value = static_cast<std::int16_t>(code);
    recordCode(in, value);
    throw ConditionRaised{value, message};
}

void raiseConditionIfTrapped(Interpreter& in, int code, Message message, Trap trap) {
    auto value = static_cast<std::int16_t>(code);
    recordCode(in, value);
    // When this does not hold, the call returns with the code recorded and the caller carries on.
    if (value != 0 && trap == Trap::Allowed && in.exec.errorMode == ErrorMode::ErrorRoutine) {
        throw ConditionRaised{value, message};
    }
}

}  // namespace korven
