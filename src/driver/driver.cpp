#include "driver/driver.h"

#include <algorithm>
#include <array>

#include "conditions/conditions.h"
#include "exec/executor.h"
#include "interpreter.h"
#include "loader/loader.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

// In the order the command interpreter lists them.
constexpr std::array<std::string_view, 11> internalCommandNames{
    "cls", "copy", "dir", "del", "ren", "rename", "cd", "chdir", "type", "time", "date",
};

int runLineMode(Interpreter& in, const std::vector<std::string>& args) {
    resetSessionState(in);
    in.driver.scriptName = args[0];
    in.driver.parameterText.clear();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1) in.driver.parameterText += ' ';
        in.driver.parameterText += args[i];
    }
    int code = runTopLevel(in);
    in.allocations.closeAll();
    return code;
}

}  // namespace

bool isInternalCommand(std::string_view word) {
    return std::any_of(internalCommandNames.begin(), internalCommandNames.end(),
                       [word](std::string_view name) { return equalsIgnoreCase(word, name); });
}

std::string commandInterpreter(const Interpreter& in) {
    return in.driver.savedComspec.empty() ? std::string("/bin/sh") : in.driver.savedComspec;
}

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
}

int loadAndRun(Interpreter& in) {
    if (loadScript(in) != 0) return 12;
    return runScript(in, in.script.head);
}

int runTopLevel(Interpreter& in) {
    resetRunState(in);
    try {
        return loadAndRun(in);
    } catch (const ConditionRaised& raised) {
        // Only the statement cycle catches conditions; one raised outside a
        // run still ends the run with its code rather than the program.
        return raised.code;
    }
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

int korvenMain(Platform& platform, const std::vector<std::string>& args) {
    Interpreter in(platform);
    in.driver.savedComspec = platform.getEnv("COMSPEC").value_or(std::string());
    auto prompt = platform.getEnv("PROMPT");
    in.driver.promptWasSet = prompt.has_value();
    in.driver.savedPrompt = prompt.value_or(std::string());

    bool lineMode = !args.empty() && !args[0].empty();
    int code = lineMode ? runLineMode(in, args) : runCommandMode(in);
    platform.flushOut();
    return code & 0xFF;
}

}  // namespace korven
