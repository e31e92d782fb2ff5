#include "loader/loader.h"

#include "driver/driver.h"
#include "interpreter.h"

namespace korven {

// Placeholder: every line is a command record.
bool loadScriptText(Interpreter& in, std::string_view bytes) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        Statement record;
        record.text = std::string(bytes.substr(start, end - start));
        record.number = ++in.loader.statementCounter;
        if (!in.script.statementList.empty()) in.script.statementList.back().next = in.script.statementList.size();
        in.script.statementList.push_back(std::move(record));
        start = end + 1;
    }
    in.script.head = in.script.statementList.empty() ? noStatement : 0;
    return true;
}

int loadScript(Interpreter& in) {
    in.script = Script{};
    resolveScript(in);
    auto path = in.platform.resolvePath(in.driver.scriptName);
    auto bytes = path ? in.platform.readWholeFile(*path) : std::nullopt;
    if (!bytes) {
        in.write("Cannot open " + in.driver.scriptName + "\n");
        return 12;
    }
    return loadScriptText(in, *bytes) ? 0 : 12;
}

}  // namespace korven
