// SYSREF: parameters of a procedure that stand for variables of its
// caller. Each named parameter holds the name of a variable in the
// caller's scope; from then on the parameter reads and assigns it.
#include <string>

#include "conditions/conditions.h"
#include "expr/system_variables.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "proc/call_frame.h"
#include "proc/proc_statements.h"
#include "text/char_classes.h"

namespace korven {

namespace {

constexpr int invalidReferenceCode = 532;

bool isVariableName(std::string_view name) {
    if (name.empty() || !isNameStart(name[0])) return false;
    for (char c : name) {
        if (!isNameChar(c)) return false;
    }
    return !findSystemVariable(name);
}

// The caller's variable of that name, as the caller would find it; a name
// the caller never set becomes a variable of the caller's, so that a
// procedure can hand back a result through it.
Variable* callerVariable(Interpreter& in, VariableTable& caller, std::string_view name) {
    if (auto local = caller.find(name)) return local;
    if (auto alias = in.store.globalAliases.find(name)) return alias;
    if (auto named = in.store.namedGlobals.find(name)) return named;
    return caller.append(name);
}

}  // namespace

Flow executeSysref(Interpreter& in, Tokenizer& scan) {
    VariableTable* caller = in.store.callerVariables;
    if (caller && in.exec.callerMirrors) writeKeptMirrors(*caller, *in.exec.callerMirrors);
    for (scan.nextToken(); scan.tokenKind != TokenKind::EndOfText; scan.nextToken()) {
        if (scan.tokenKind == TokenKind::Operator && scan.tokenText == ",") continue;
        std::string parameter(scan.tokenText);
        Variable* own = in.store.localVariables.find(parameter);
        std::string target = own && own->hasValue ? std::string(variableText(*own)) : std::string();
        if (!caller || !isVariableName(target)) raiseCondition(in, invalidReferenceCode, Message::ProcInvalidVariable);
        in.store.localVariables.rebind(parameter, callerVariable(in, *caller, target));
        in.store.namesChanged();
    }
    return Flow::advance();
}

}  // namespace korven
