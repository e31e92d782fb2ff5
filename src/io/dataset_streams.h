#pragma once
// Streams of allocations that are not one plain file: the terminal of
// DA(*), DUMMY, and several data sets read one after the other.

#include <memory>
#include <vector>

#include "platform/platform.h"

namespace korven {

// GETFILE reads standard input, PUTFILE writes standard output, in order
// with READ and WRITE.
std::unique_ptr<InputFile> terminalInput(Platform& platform);
std::unique_ptr<OutputFile> terminalOutput(Platform& platform);

// DUMMY: GETFILE finds the end at once, PUTFILE writes nowhere.
std::unique_ptr<InputFile> emptyInput();
std::unique_ptr<OutputFile> discardingOutput();

// Reads the parts in turn: the next one begins where the one before ended.
std::unique_ptr<InputFile> concatenatedInput(std::vector<std::unique_ptr<InputFile>> parts);

}  // namespace korven
