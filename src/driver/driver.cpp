#include "driver/driver.h"

#include "exec/executor.h"
#include "interpreter.h"
#include "loader/loader.h"

namespace korven {

bool isInternalCommand(std::string_view) { return false; }

// Placeholder: ".krv" appended, current directory only.
bool resolveScript(Interpreter& in) {
    std::string& name = in.driver.scriptName;
    if (name.find('.') == std::string::npos) name += ".krv";
    auto path = in.platform.resolvePath(name);
    return path && in.platform.isRegularFile(*path);
}

int loadAndRun(Interpreter& in) {
    if (loadScript(in) != 0) return 12;
    return runScript(in, in.script.head);
}

void releaseRun(Interpreter& in) {
    in.allocations.closeAll();
    in.script = Script{};
    in.store.clear();
}

int korvenMain(Platform& platform, const std::vector<std::string>& args) {
    Interpreter in(platform);
    if (args.empty() || args[0].empty()) return 0;
    in.driver.scriptName = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1) in.driver.parameterText += ' ';
        in.driver.parameterText += args[i];
    }
    int code = loadAndRun(in);
    in.allocations.closeAll();
    platform.flushOut();
    return code & 0xFF;
}

}  // namespace korven
