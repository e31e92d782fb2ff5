#pragma once
// What command lines of a script and of command mode share: the internal
// commands of the command interpreter, CD, and the interpreter to use.

#include <string>
#include <string_view>

namespace korven {

struct Interpreter;
class OutputSink;

// One of the command interpreter's internal commands (ignoring case).
bool isInternalCommand(std::string_view word);

// CD and CHDIR: the operand (blanks around it ignored) becomes the current
// directory; no operand writes the current directory. A failure writes
// "Invalid directory" and gives 1, else 0. Under SYSOUTTRAP the directory
// shown is the command's output, and goes into the trap.
int changeDirectoryCommand(Interpreter& in, std::string_view operand, OutputSink* trap = nullptr);

// The interpreter lines are handed to: COMSPEC as saved at start-up when
// it was set and not empty, else the system's own (/bin/sh, cmd.exe).
std::string commandInterpreter(const Interpreter& in);

}  // namespace korven
