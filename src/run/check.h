#pragma once
// --check: scripts loaded as a run would load them, and run not at all.

#include <string>
#include <vector>

namespace korven {

struct Interpreter;

enum class Strictness { WarningsPass, WarningsFail };

// Loads each script, writing every load-time message a run would write,
// then the lint warnings of each script that loaded ("NAME: STMT n:
// warning: ..."). Gives 12 when a script does not load, else 4 when there
// were warnings and they fail, else 0.
int checkScripts(Interpreter& in, const std::vector<std::string>& names, Strictness strictness);

}  // namespace korven
