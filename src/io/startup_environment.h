#pragma once

#include <string>

namespace korven {

// The environment as korven found it at start-up: the command interpreter
// and TERMIN use these rather than what a run may have changed since.
struct StartupEnvironment {
    std::string savedComspec;   // COMSPEC at start-up, empty when unset
    std::string savedPrompt;    // PROMPT at start-up, empty when unset
    bool promptWasSet = false;
};

}  // namespace korven
