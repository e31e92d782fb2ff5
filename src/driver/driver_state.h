#pragma once

#include <string>

namespace korven {

struct DriverState {
    std::string savedComspec;   // COMSPEC at start-up, empty when unset
    std::string savedPrompt;    // PROMPT at start-up, empty when unset
    bool promptWasSet = false;
    std::string scriptName;
    std::string parameterText;
};

}  // namespace korven
