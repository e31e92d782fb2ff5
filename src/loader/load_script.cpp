#include "loader/loader.h"

#include <algorithm>

#include "conditions/conditions.h"
#include "interpreter.h"
#include "loader/fixed_format.h"
#include "loader/statement_builder.h"

namespace korven {

namespace {

constexpr int loadFailedCode = 12;

// Everything a load builds starts empty; globalCount is kept (the driver
// resets it per top-level run), and so are the top-level GLOBAL
// declarations, which a nested script's aliases refer to.
void resetForLoad(Interpreter& in) {
    in.script = Script{};
    int globalCount = in.loader.globalCount;
    in.loader = LoaderState{};
    in.loader.globalCount = globalCount;
    in.store.localVariables.clear();
    in.store.globalAliases.clear();
    in.store.namedGlobals.clear();
    in.store.namesChanged();
    in.options = ControlOptions{};
    in.exec.currentStatement = noStatement;
}

void reportUnpaired(Interpreter& in, std::string_view block, int count) {
    if (count <= 0) return;
    std::string message(block);
    message += " not paired with END.  Occurences:";
    message += std::to_string(count);
    message += '\n';
    in.write(message);
    in.loader.loadFailed = true;
}

// The KORVEN letter N reads every script as fixed-format; otherwise the
// script's own lines decide.
bool readsAsFixedFormat(Interpreter& in, std::string_view bytes) {
    std::optional<std::string> letters = in.platform.getEnv("KORVEN");
    if (letters && letters->find_first_of("Nn") != std::string::npos) return true;
    return looksFixedFormat(bytes);
}

// A byte-order mark some editors write is no statement. A first line
// "#!/usr/bin/env korven" lets the script be run as a program; it reads as
// an empty line, keeping its line feed so that the lines below keep their
// numbers.
std::string_view withoutPreamble(std::string_view bytes) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark) bytes.remove_prefix(byteOrderMark.size());
    if (bytes.substr(0, 2) == "#!") bytes.remove_prefix(std::min(bytes.find('\n'), bytes.size()));
    return bytes;
}

}  // namespace

bool loadScriptText(Interpreter& in, std::string_view bytes) {
    bytes = withoutPreamble(bytes);
    std::string cut;
    if (readsAsFixedFormat(in, bytes)) {
        cut = withoutSequenceColumns(bytes);
        bytes = cut;
        in.script.fixedFormat = true;
    }
    // Most statements are one line and an IF makes a few records more: room
    // for twice the lines saves copying the records as the list grows.
    std::size_t lines = 0;
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1)) ++lines;
    in.script.statementList.reserve(2 * lines + 8);
    loading::Builder builder(in, bytes);
    builder.loadAll();
    if (!builder.nestingExhausted()) {
        reportUnpaired(in, "DO", in.loader.unclosedDo);
        reportUnpaired(in, "SELECT", in.loader.unclosedSelect);
        reportUnpaired(in, "PROC", in.loader.unclosedProc);
    }
    return !in.loader.loadFailed;
}

namespace {

int loadPrepared(Interpreter& in, std::string_view bytes) {
    if (loadScriptText(in, bytes)) return 0;
    printShortMessage(in, Message::ExecutionTerminated);
    return loadFailedCode;
}

}  // namespace

int loadScript(Interpreter& in, const std::string& name) {
    resetForLoad(in);
    in.script.invokedName = name;
    auto path = in.platform.resolvePath(name);
    auto bytes = path && in.platform.isRegularFile(*path) ? in.platform.readWholeFile(*path) : std::nullopt;
    if (!bytes) {
        in.write("Cannot open " + name + "\n" + in.platform.openFailureReason(path ? *path : name) + "\n");
        return loadFailedCode;
    }
    return loadPrepared(in, *bytes);
}

int loadScriptBytes(Interpreter& in, std::string_view bytes) {
    resetForLoad(in);
    return loadPrepared(in, bytes);
}

}  // namespace korven
