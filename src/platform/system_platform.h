#pragma once
// The platform korven is built for: POSIX, or Win32 on Windows.

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace korven {

std::unique_ptr<Platform> makeSystemPlatform();

// The program's arguments after its own name, as UTF-8 texts.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace korven
