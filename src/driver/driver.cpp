#include "driver/driver.h"

#include "interpreter.h"
#include "run/run.h"

namespace korven {

namespace {

int runLineMode(Interpreter& in, const std::vector<std::string>& args) {
    resetSessionState(in);
    std::string parameters;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1) parameters += ' ';
        parameters += args[i];
    }
    int code = runTopLevel(in, args[0], std::move(parameters));
    in.allocations.closeAll();
    return code;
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

    bool lineMode = !args.empty() && !args[0].empty();
    int code = lineMode ? runLineMode(in, args) : runCommandMode(in);
    platform.flushOut();
    return exitStatus(code);
}

}  // namespace korven
