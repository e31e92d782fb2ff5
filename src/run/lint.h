#pragma once
// Lines of a loaded script that are legal but almost always wrong.

#include <string>
#include <vector>

#include "loader/statement.h"

namespace korven {

struct LintWarning {
    int number = 0;   // the statement number
    std::string text;
};

// In list order:
// - a condition (IF, DO WHILE, DO UNTIL, WHEN) comparing the bare name of
//   a control variable, IF LASTCC > 0 where &LASTCC was meant;
// - a label that SYSCALL names but that labels no PROC, and no GOTO names:
//   the call runs the script from that line in a fresh scope;
// - a GOTO into a DO group from outside it.
// Only names written out are looked at: GOTO &L and SYSCALL &P are not.
// ERROR and ATTN actions are code that runs (at an error, at the attention
// key), though their jumps pass over them: what they name is in use.
std::vector<LintWarning> lintScript(const Script& script);

}  // namespace korven
