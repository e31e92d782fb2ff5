#pragma once
// What a procedure call or a nested script sets aside of its caller's
// execution state, and puts back when the callee's run has ended.

#include <cstdint>
#include <optional>

#include "exec/control_options.h"
#include "exec/exec_state.h"
#include "expr/variable_store.h"
#include "io/allocations.h"
#include "loader/statement.h"

namespace korven {

struct Interpreter;

struct CallFrame {
    ControlOptions options;
    std::int16_t scanLimit = 16;
    std::int16_t maxcc = 0;
    StatementIndex currentStatement = noStatement;
    StatementIndex errorRoutine = noStatement;
    std::optional<StatementIndex> errorReturnPoint;
    ErrorMode errorMode = ErrorMode::ErrorOff;
    bool inErrorRoutine = false;
    AttnState attn;
    VariableTable localVariables;
    DatasetSearch datasetSearch;
    KeptMirrors mirrors;
    // The frame is kept for the next call at its depth, and keeps the
    // call's emptied table with it.
    bool kept = false;
};

// Moves the caller's state into the frame; the callee starts with a fresh
// local scope and no pending LISTDSI search, and with everything else as
// the caller had it.
void saveCallFrame(Interpreter& in, CallFrame& frame);
void restoreCallFrame(Interpreter& in, CallFrame& frame);

// Writes the texts the caller kept owing through the call into its table,
// before the callee reaches the caller's variables (SYSREF).
void writeKeptMirrors(VariableTable& caller, KeptMirrors& kept);

// A nested script also sets aside the caller's script and the variables
// declared by it.
struct ScriptFrame {
    CallFrame call;
    Script script;
    AliasTable globalAliases;
    VariableTable namedGlobals;
};

void saveScriptFrame(Interpreter& in, ScriptFrame& frame);
void restoreScriptFrame(Interpreter& in, ScriptFrame& frame);

}  // namespace korven
