/*
 * Takes scripts one at a time through a single shared interpreter: reset, resolve, load, lint if
 * loaded, release. One warning count runs across the whole list, and the result is chosen only
 * after the last script.
 */
#include "run/check.h"

#include "conditions/conditions.h"
#include "interpreter.h"
#include "loader/loader.h"
#include "run/lint.h"
#include "run/run.h"

namespace korven {

namespace {

constexpr int loadFailedCode = 12;
constexpr int warnedCode = 4;

// The load of one script; true when it loaded. Its warnings are counted.
bool checkScript(Interpreter& in, const std::string& name, std::size_t& warnings) {
    resetSessionState(in);
    resetRunState(in);
    std::optional<std::string> path = resolveScript(in, name, ScriptLookup::OrAsWritten);
    // A name that resolves to nothing still goes to loadScript, with the default extension: "abc"
    // becomes "abc.krv".
    std::string fileName = path ? *path : scriptFileName(name);
    bool loaded = false;
    try {
        loaded = loadScript(in, fileName) == 0;
    } catch (const ConditionRaised&) {
        // A raised condition counts as a failed load, so releaseRun below still runs and later
        // scripts are still checked.
        loaded = false;
    }
    if (in.script.fixedFormat) {
        in.write(fileName + ": read as fixed-format: columns 73 to 80 (sequence numbers) are not read\n");
    }
    if (loaded) {
        for (const LintWarning& warning : lintScript(in.script)) {
            in.write(fileName + ": STMT " + std::to_string(warning.number) + ": warning: " + warning.text + "\n");
            ++warnings;
        }
    }
    releaseRun(in);
    return loaded;
}

}  // namespace

int checkScripts(Interpreter& in, const std::vector<std::string>& names, Strictness strictness) {
    bool allLoaded = true;
    std::size_t warnings = 0;
    for (const std::string& name : names) {
        if (!checkScript(in, name, warnings)) allLoaded = false;
    }
    // A failed load outranks warnings: one failure beside three warnings gives 12, under either
    // strictness.
    if (!allLoaded) return loadFailedCode;
    return warnings > 0 && strictness == Strictness::WarningsFail ? warnedCode : 0;
}

}  // namespace korven
