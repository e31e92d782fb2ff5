#include "run/run.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "conditions/conditions.h"
#include "exec/executor.h"
#include "interpreter.h"
#include "loader/loader.h"

namespace korven {

namespace {

constexpr int loadFailedCode = 12;
constexpr int notEnoughMemoryCode = 16;
constexpr int fileDidNotCloseCode = 568;

// Even the message needs room, which output still waiting for its device
// may hold: that output is written out and the message tried once more. A
// message that finds no room then is dropped; the code still tells.
void reportOutOfMemory(Interpreter& in) {
    try {
        printMessage(in, Message::NotEnoughMemory);
        return;
    } catch (const std::bad_alloc&) {
    }
    try {
        in.platform.flushOut();
        printMessage(in, Message::NotEnoughMemory);
    } catch (const std::bad_alloc&) {
    }
}

// Memory ran out somewhere in the run, nested runs included. The values and
// buffers the run built are let go first, so that the message and the
// closing of its files (their records reach the disk) have room.
int endRunOutOfMemory(Interpreter& in) {
    in.store = VariableStore{};
    in.expr = ExprState{};
    reportOutOfMemory(in);
    in.allocations.closeAll();
    return notEnoughMemoryCode;
}

}  // namespace

void resetSessionState(Interpreter& in) {
    in.exec.nestingLevel = 0;
    in.loader.globalCount = 0;
    in.exec.quitRequested = false;
}

void resetRunState(Interpreter& in) {
    in.store.globalDeclarations.clear();
    in.allocations.closeAll();
    in.exec.errorRoutine = noStatement;
    in.exec.errorMode = ErrorMode::ErrorOff;
    in.exec.inErrorRoutine = false;
    in.outputTrap = OutputTrap{};
    in.exec.attn = AttnState{};
    in.exec.attentionPending = false;
    in.exec.endedByAttention = false;
}

int loadAndRun(Interpreter& in, std::string_view name, std::string parameters, ScriptLookup lookup) {
    std::optional<ScriptFile> file = readScript(in, name, lookup);
    in.exec.parameterText = std::move(parameters);
    in.exec.parameterNumber.reset();
    in.exec.parameterTextOwed = false;
    // A script that cannot be read is loaded by name, which says why.
    int loaded = file ? loadScriptFile(in, file->path, std::move(file->bytes)) : loadScript(in, scriptFileName(name));
    if (loaded != 0) return loadFailedCode;
    return runScript(in, in.script.head);
}

namespace {

template <typename LoadAndRun>
int loadAndRunCaught(Interpreter& in, const LoadAndRun& loadAndRunIt) {
    try {
        return loadAndRunIt();
    } catch (const ConditionRaised& raised) {
        // Only the statement cycle catches conditions; one raised outside a
        // run still ends the run with its code rather than the program.
        return raised.code;
    } catch (const std::bad_alloc&) {
        return endRunOutOfMemory(in);
    } catch (const std::length_error&) {
        return endRunOutOfMemory(in);
    }
}

template <typename LoadAndRun>
int runTopLevelWith(Interpreter& in, const LoadAndRun& loadAndRunIt) {
    resetRunState(in);
    int code = loadAndRunCaught(in, loadAndRunIt);
    // A file the script left open is closed here; records that cannot
    // reach it make the run a failure, not a success.
    if (!in.allocations.closeAll()) {
        printShortMessage(in, Message::FileDidNotClose);
        if (code == 0) code = fileDidNotCloseCode;
    }
    return code;
}

}  // namespace

int runTopLevel(Interpreter& in, std::string_view name, std::string parameters, ScriptLookup lookup) {
    return runTopLevelWith(in, [&] { return loadAndRun(in, name, std::move(parameters), lookup); });
}

int runTopLevelText(Interpreter& in, std::string_view text, std::string parameters) {
    return runTopLevelWith(in, [&] {
        in.exec.parameterText = std::move(parameters);
        in.exec.parameterNumber.reset();
        in.exec.parameterTextOwed = false;
        if (loadScriptBytes(in, text) != 0) return loadFailedCode;
        return runScript(in, in.script.head);
    });
}

void releaseRun(Interpreter& in) {
    in.allocations.closeAll();
    in.script = Script{};
    in.store = VariableStore{};
    in.datasetSearch = DatasetSearch{};
    in.loader = LoaderState{};
    in.options = ControlOptions{};
    in.codes = ConditionCodes{};
    in.exec = ExecState{};
}

}  // namespace korven
