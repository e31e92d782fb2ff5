#pragma once

#include <cstdint>
#include <optional>

#include "loader/statement.h"

namespace korven {

struct ConditionCodes {
    std::int16_t lastcc = 0;
    std::int16_t maxcc = 0;
};

enum class ErrorMode { ErrorOff = 1, ErrorContinue = 2, ErrorRoutine = 3 };

// Procedure and script nesting past these depths raises "Not Enough Memory".
constexpr int maxProcedureDepth = 10000;
constexpr int maxScriptDepth = 200;

struct ExecState {
    StatementIndex currentStatement = noStatement;
    bool keepLastcc = false;
    ErrorMode errorMode = ErrorMode::ErrorOff;
    StatementIndex errorRoutine = noStatement;
    // Recorded return point of the ERROR routine; noStatement inside means
    // the end of the run.
    std::optional<StatementIndex> errorReturnPoint;
    bool inErrorRoutine = false;
    bool exitRequested = false;
    bool quitRequested = false;
    std::int16_t scanLimit = 16;
    int nestingLevel = 0;       // nested scripts running
    int procedureDepth = 0;     // SYSCALLs running in the current script
};

}  // namespace korven
