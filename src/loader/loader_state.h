#pragma once

#include <cstdint>

#include "loader/statement.h"

namespace korven {

// State of one load, reset before each load (globalCount excepted: the
// driver resets it before each top-level run).
struct LoaderState {
    std::int32_t statementCounter = 0;
    bool loadFailed = false;
    int unclosedDo = 0;
    int unclosedProc = 0;
    int unclosedSelect = 0;
    bool selectOpen = false;
    bool elseAllowed = false;
    int ifDepth = 0;
    bool inProcBody = false;
    bool inErrorAction = false;
    bool inAttnAction = false;
    int globalCount = 0;
    int nestedGlobalCount = 0;
};

}  // namespace korven
