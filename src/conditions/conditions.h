#pragma once
// The numbered message catalogue, the three forms of run-time messages and
// the raising of condition codes.

#include <cstdint>
#include <string_view>

namespace korven {

struct Interpreter;

// The catalogue in the order the system numbers it: message n is the n-th
// entry. Every text is written here once; the rest of the interpreter
// names messages, and the loader reuses the texts it shares with them.
#define KORVEN_MESSAGES(X)                                                     \
    X(SyntaxError, "Syntax Error")                                             \
    X(UnbalancedParentheses, "Unbalanced Parentheses")                         \
    X(NoExpressionPresent, "No Expression Present")                            \
    X(NotEnoughMemory, "Not Enough Memory")                                    \
    X(ExecutionTerminated, "Execution Terminated")                             \
    X(InvalidStatement, "Invalid Statement")                                   \
    X(IfMissingThen, "IF statement missing THEN")                              \
    X(ElseWithoutIf, "ELSE statement without preceeding IF")                   \
    X(WhenWithoutSelect, "WHEN statement without SELECT")                      \
    X(OtherwiseWithoutSelect, "OTHERWISE statement without SELECT")            \
    X(SysrefOutsideProc, "SYSREF statement outside PROC")                      \
    X(UnknownKeyword, "Unknown Keyword")                                       \
    X(MissingArgument, "Missing Argument")                                     \
    X(SingleAmpersand, "Single Ampersand found")                               \
    X(InvalidStringRange, "Invalid string range")                              \
    X(OperatorsOutOfOrder, "Operators out of order")                           \
    X(AlphaUsedNumerically, "Alpha item used numerically")                     \
    X(IllegalAssignment, "Illegal assignment")                                 \
    X(InvalidSysscanValue, "Invalid SYSSCAN value")                            \
    X(DivisionByZero, "Division by zero")                                      \
    X(FileNotAllocated, "File not allocated")                                  \
    X(FileDidNotOpen, "File did not open")                                     \
    X(FileDidNotClose, "File did not close")                                   \
    X(EndOfFile, "End of file")                                                \
    X(FileNotOpen, "File not open")                                            \
    X(PutfileError, "Error during Putfile")                                    \
    X(FileAlreadyAllocated, "File already allocated")                          \
    X(FileStillOpen, "File still open")                                        \
    X(WriteToInputFile, "Attempt to write to an input file")                   \
    X(ReadFromOutputFile, "Attempt to read from an output file")               \
    X(SyscallUndefinedProcedure, "SYSCALL has undefined procedure name")       \
    X(ProcPositionalInvalid, "Positional specfication on PROC invalid")        \
    X(GotoLabelUndefined, "GOTO label not defined")                            \
    X(MissingOperator, "Missing operator")                                     \
    X(DatasetExists, "ALLOC: data set exists")                                 \
    X(DatasetDoesNotExist, "ALLOC: data set does not exist")                   \
    X(SyscallMissingPositional, "SYSCALL missing positional parameter")        \
    X(SyscallMissingKeywordValue, "SYSCALL missing keyword value")             \
    X(SyscallInvalidKeyword, "SYSCALL invalid keyword")                        \
    X(ProcInvalidVariable, "PROC invalid variable")                            \
    X(ErrorRoutineRecursion, "Recursion in ERROR routine")                     \
    X(DoFromNonNumeric, "DO FROM value non-numeric")                           \
    X(DoToNonNumeric, "DO TO value non-numeric")                               \
    X(DoByNonNumeric, "DO BY value non-numeric")                               \
    X(InvalidFileName, "Invalid file name")                                    \
    X(InvalidConditionCode, "LASTCC/MAXCC set to invalid value")

// None is no message: the condition is raised silently.
enum class Message : std::uint8_t {
    None = 0,
#define KORVEN_MESSAGE_NAME(name, text) name,
    KORVEN_MESSAGES(KORVEN_MESSAGE_NAME)
#undef KORVEN_MESSAGE_NAME
};

// The number the catalogue gives the message (0 for None).
constexpr int messageNumber(Message message) { return static_cast<int>(message); }

// The message's text; empty for None.
std::string_view messageText(Message message);

// Thrown by raiseCondition and caught by the statement cycle of runScript.
struct ConditionRaised {
    std::int16_t code;
    Message message;
};

// Prints the message in the form currentStatement calls for; nothing for None.
void printMessage(Interpreter& in, Message message);
// Prints the message alone ("%s\n"), as the loader does.
void printShortMessage(Interpreter& in, Message message);

// Sets LASTCC, and MAXCC when code is greater, with their variables; no
// transfer of control.
void setConditionCode(Interpreter& in, int code);

// The same bookkeeping, then ConditionRaised: the statement cycle recovers.
// code is not 0.
[[noreturn]] void raiseCondition(Interpreter& in, int code, Message message);

enum class Trap { Allowed, Suppressed };
// The same bookkeeping; throws only when code is not 0, trap is Allowed and
// an ERROR routine is in force.
void raiseConditionIfTrapped(Interpreter& in, int code, Message message, Trap trap);

// LASTCC and MAXCC of a run that starts: 0, and "0" owed to both variables.
void recordCodesOfNewRun(Interpreter& in);

}  // namespace korven
