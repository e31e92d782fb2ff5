#pragma once
// The one context of a korven program: every subsystem's state lives here,
// and every operation takes it first.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exec/control_options.h"
#include "exec/exec_state.h"
#include "expr/expr_state.h"
#include "expr/system_variables.h"
#include "expr/variable_store.h"
#include "io/allocations.h"
#include "io/startup_environment.h"
#include "loader/loader_state.h"
#include "loader/statement.h"
#include "proc/call_frame.h"
#include "platform/platform.h"
#include "run/run.h"

namespace korven {

struct Interpreter {
    explicit Interpreter(Platform& platform) : platform(platform) {}
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    Platform& platform;
    StartupEnvironment startup;
    Script script;
    LoaderState loader;
    ControlOptions options;
    ConditionCodes codes;
    ExecState exec;
    VariableStore store;
    ExprState expr;
    AllocationList allocations;
    DatasetSearch datasetSearch;
    OutputTrap outputTrap;
    // The frames of the outermost procedure calls, one per depth, kept from
    // call to call with the emptied variable tables of their callees.
    std::vector<std::unique_ptr<CallFrame>> callFrames;
    // The nested script statement loads and runs a script through this:
    // the run module sits above the statements, so it is handed down here
    // rather than called by name.
    int (*loadAndRunScript)(Interpreter& in, std::string_view name, std::string parameters) =
        [](Interpreter& in, std::string_view name, std::string parameters) {
            return loadAndRun(in, name, std::move(parameters));
        };

    void write(std::string_view text) { platform.writeOut(text); }
    Statement& statement(StatementIndex index) { return script.statementList[index]; }
};

}  // namespace korven
