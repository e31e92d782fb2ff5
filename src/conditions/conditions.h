#pragma once
// The numbered message catalogue, the three forms of run-time messages and
// the raising of condition codes.

#include <cstdint>
#include <string_view>

namespace korven {

struct Interpreter;

constexpr int messageCount = 46;

// Message n (1..46); the empty text for 0 or out of range.
std::string_view messageText(int number);

// Thrown by raiseCondition and caught by the statement cycle of runScript.
struct ConditionRaised {
    std::int16_t code;
    int message;
};

// Prints message n in the form currentStatement calls for; nothing for 0.
void printMessage(Interpreter& in, int number);
// Prints message n alone ("%s\n"), as the loader does.
void printShortMessage(Interpreter& in, int number);

// Sets MAXCC (when code is greater) and LASTCC with their variables; throws
// ConditionRaised when code is not 0.
void raiseCondition(Interpreter& in, int code, int message);

enum class Trap { Allowed, Suppressed };
// The same bookkeeping; throws only when code is not 0, trap is Allowed and
// an ERROR routine is in force.
void raiseConditionIfTrapped(Interpreter& in, int code, int message, Trap trap);

// Writes LASTCC and MAXCC into the variables lastcc and maxcc.
void mirrorConditionCodes(Interpreter& in);

}  // namespace korven
