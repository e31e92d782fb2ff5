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
// numbers. Gives where the statements start.
std::size_t preambleLength(std::string_view bytes) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::size_t start = bytes.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    if (bytes.substr(start, 2) == "#!") start = std::min(bytes.find('\n', start), bytes.size());
    return start;
}

// Loads the script from its own bytes, which become the text its records
// view.
bool loadSource(Interpreter& in, std::string bytes) {
    std::string& source = in.script.texts.adoptSource(std::move(bytes));
    std::size_t start = preambleLength(source);
    if (readsAsFixedFormat(in, std::string_view(source).substr(start))) {
        removeSequenceColumns(source, start);
        in.script.fixedFormat = true;
    }
    // Most statements are one line and an IF makes a few records more: room
    // for twice the lines saves copying the records as the list grows.
    std::size_t lines = 0;
    for (std::size_t at = source.find('\n', start); at != std::string::npos; at = source.find('\n', at + 1)) ++lines;
    in.script.statementList.reserve(2 * lines + 8);
    loading::Builder builder(in, source, start);
    builder.loadAll();
    if (!builder.nestingExhausted()) {
        reportUnpaired(in, "DO", in.loader.unclosedDo);
        reportUnpaired(in, "SELECT", in.loader.unclosedSelect);
        reportUnpaired(in, "PROC", in.loader.unclosedProc);
    }
    return !in.loader.loadFailed;
}

}  // namespace

bool loadScriptText(Interpreter& in, std::string_view bytes) { return loadSource(in, std::string(bytes)); }

namespace {

int loadPrepared(Interpreter& in, std::string bytes) {
    if (loadSource(in, std::move(bytes))) return 0;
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
    return loadPrepared(in, std::move(*bytes));
}

int loadScriptFile(Interpreter& in, const std::string& name, std::string bytes) {
    resetForLoad(in);
    in.script.invokedName = name;
    return loadPrepared(in, std::move(bytes));
}

int loadScriptBytes(Interpreter& in, std::string_view bytes) {
    resetForLoad(in);
    return loadPrepared(in, std::string(bytes));
}

}  // namespace korven
