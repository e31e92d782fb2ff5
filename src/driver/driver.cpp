#include "driver/driver.h"

#include "driver/options.h"
#include "exec/attention.h"
#include "interpreter.h"
#include "run/check.h"
#include "run/run.h"

namespace korven {

namespace {

constexpr int outputFailedStatus = 1;
constexpr int usageCode = 2;

// Line mode: one run of the script the invocation names or gives.
int runLineMode(Interpreter& in, Invocation& invocation) {
    resetSessionState(in);
    int code = 0;
    switch (invocation.action) {
    case Invocation::Action::RunText:
        code = runTopLevelText(in, invocation.scriptText, std::move(invocation.parameters));
        break;
    case Invocation::Action::RunInput: {
        std::string text, line;
        // An attention gives up every read until it is taken: the text so
        // far runs, and the run's first statement takes it.
        while (in.platform.readLine(line) && !in.platform.signalPending()) text += line + "\n";
        code = runTopLevelText(in, text, std::move(invocation.parameters));
        break;
    }
    default:
        code = runTopLevel(in, invocation.scriptName, std::move(invocation.parameters), ScriptLookup::OrAsWritten);
        break;
    }
    in.allocations.closeAll();
    return code;
}

int runInvocation(Interpreter& in, Invocation& invocation) {
    switch (invocation.action) {
    case Invocation::Action::CommandMode: return runCommandMode(in);
    case Invocation::Action::Help: in.write(usageText); return 0;
    case Invocation::Action::Version: in.write(std::string(versionLine) + "\n"); return 0;
    case Invocation::Action::Usage:
        in.platform.writeError("korven: " + invocation.usageError + "\n" + std::string(usageText));
        return usageCode;
    case Invocation::Action::Check:
        return checkScripts(in, invocation.scriptNames,
                            invocation.strict ? Strictness::WarningsFail : Strictness::WarningsPass);
    case Invocation::Action::RunScript:
    case Invocation::Action::RunText:
    case Invocation::Action::RunInput: return runLineMode(in, invocation);
    }
    return usageCode;
}

}  // namespace

int exitStatus(int completionCode) {
    // The process keeps eight bits; a failure whose low eight bits are 0
    // (256, 512, ...) must not read as success.
    int status = completionCode & 0xFF;
    return status == 0 && completionCode != 0 ? 255 : status;
}

int korvenMain(Platform& platform, const std::vector<std::string>& args) {
    Interpreter in(platform);
    in.startup.savedComspec = platform.getEnv("COMSPEC").value_or(std::string());
    auto prompt = platform.getEnv("PROMPT");
    in.startup.promptWasSet = prompt.has_value();
    in.startup.savedPrompt = prompt.value_or(std::string());

    Invocation invocation = readInvocation(args);
    platform.catchSignals();
    int code = 0;
    try {
        code = runInvocation(in, invocation);
        // A request that came with the run's last statement still ends the
        // program with its own status.
        checkTermination(in);
    } catch (const TerminationRequested& request) {
        in.allocations.closeAll();
        code = request.status;
    }
    platform.flushOut();
    int status = exitStatus(code);
    // Output that never arrived must not read as success.
    if (auto failure = platform.outputFailure()) {
        platform.writeError("korven: cannot write standard output: " + *failure + "\n");
        if (status == 0) status = outputFailedStatus;
    }
    return status;
}

}  // namespace korven
