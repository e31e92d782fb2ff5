#include "proc/call_frame.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "conditions/conditions.h"
#include "expr/variable_store.h"
#include "interpreter.h"

namespace korven {

namespace {

// The texts owed to lastcc and maxcc by a scope that ends need writing only
// where they outlive it: through a GLOBAL alias or into an NGLOBAL variable.
// A frame is restored while its run unwinds, memory exhaustion included,
// and must not throw then: texts that find no memory are let go, as the
// run ends for lack of it anyway.
void settleMirrorsOfEndingScope(Interpreter& in) {
    ConditionCodes& codes = in.codes;
    if (!codes.lastccOwed && !codes.maxccOwed) return;
    // Without aliases and NGLOBAL variables no name outlives the scope.
    if (in.store.globalAliases.size() == 0 && in.store.namedGlobals.size() == 0) {
        codes.lastccOwed = codes.maxccOwed = false;
        return;
    }
    try {
        if (codes.lastccOwed && !assignmentOutlivesScope(in.store, "lastcc")) codes.lastccOwed = false;
        if (codes.maxccOwed && !assignmentOutlivesScope(in.store, "maxcc")) codes.maxccOwed = false;
        writeOwedMirrors(in);
    } catch (const std::bad_alloc&) {
        codes.lastccOwed = false;
        codes.maxccOwed = false;
    }
}

// The texts owed to lastcc and maxcc belong to the scope that recorded
// them, so they are settled before a call changes the scope. Where no
// alias, declaration or NGLOBAL exists, the two names of the caller can
// only stand for records of its own table, which nothing but SYSREF reaches
// while the table is set aside; and SYSREF writes the texts first. So they
// stay owed through the call, and a call builds no text the caller never
// reads.
void keepOwedMirrors(Interpreter& in, KeptMirrors& kept) {
    const VariableStore& store = in.store;
    ConditionCodes& codes = in.codes;
    kept = KeptMirrors{};
    if (store.globalAliases.size() == 0 && store.globalDeclarations.size() == 0 && store.namedGlobals.size() == 0) {
        kept.lastcc = codes.lastccOwed;
        kept.lastccValue = codes.owedLastcc;
        kept.maxcc = codes.maxccOwed;
        kept.maxccValue = codes.owedMaxcc;
        codes.lastccOwed = codes.maxccOwed = false;
        return;
    }
    writeOwedMirrors(in);
}

// The caller's kept texts are owed again, as they were before the call.
void oweKeptMirrors(Interpreter& in, const KeptMirrors& kept) {
    ConditionCodes& codes = in.codes;
    if (kept.lastcc) {
        codes.lastccOwed = true;
        codes.owedLastcc = kept.lastccValue;
    }
    if (kept.maxcc) {
        codes.maxccOwed = true;
        codes.owedMaxcc = kept.maxccValue;
    }
}

// A search that holds nothing is left where it is: there is nothing to set
// aside or put back.
bool isIdle(const DatasetSearch& search) {
    return !search.pending && search.nextMatch == 0 && search.matches.empty();
}

}  // namespace

namespace {

// What assignVariable does to a name of the caller's own table.
void assignInTable(VariableTable& table, std::string_view name, std::int16_t code) {
    std::uint32_t hash = VariableTable::hashOf(name);
    Variable* variable = table.find(name, hash);
    assignText(variable ? *variable : *table.append(name, hash), std::to_string(code));
}

}  // namespace

void writeKeptMirrors(VariableTable& caller, KeptMirrors& kept) {
    if (kept.maxcc) assignInTable(caller, "maxcc", kept.maxccValue);
    if (kept.lastcc) assignInTable(caller, "lastcc", kept.lastccValue);
    kept = KeptMirrors{};
}

void saveCallFrame(Interpreter& in, CallFrame& frame) {
    keepOwedMirrors(in, frame.mirrors);
    frame.options = in.options;
    frame.scanLimit = in.exec.scanLimit;
    frame.maxcc = in.codes.maxcc;
    frame.currentStatement = in.exec.currentStatement;
    frame.errorRoutine = in.exec.errorRoutine;
    frame.errorReturnPoint = in.exec.errorReturnPoint;
    frame.errorMode = in.exec.errorMode;
    frame.inErrorRoutine = in.exec.inErrorRoutine;
    frame.attn = in.exec.attn;
    in.store.setLocalsAside(frame.localVariables);
    frame.localVariables.generationSetAside = in.store.generation;
    in.store.namesChanged();
    if (!isIdle(in.datasetSearch) || !isIdle(frame.datasetSearch)) {
        frame.datasetSearch = std::move(in.datasetSearch);
        in.datasetSearch = DatasetSearch{};
    }
}

void restoreCallFrame(Interpreter& in, CallFrame& frame) {
    settleMirrorsOfEndingScope(in);
    in.options = frame.options;
    in.exec.scanLimit = frame.scanLimit;
    in.codes.maxcc = frame.maxcc;
    in.exec.currentStatement = frame.currentStatement;
    in.exec.errorRoutine = frame.errorRoutine;
    in.exec.errorReturnPoint = frame.errorReturnPoint;
    in.exec.errorMode = frame.errorMode;
    in.exec.inErrorRoutine = frame.inErrorRoutine;
    in.exec.attn = frame.attn;
    std::uint64_t setAside = frame.localVariables.generationSetAside;
    in.store.putLocalsBack(frame.localVariables, frame.kept);
    if (setAside != 0) {
        in.store.generation = setAside;
    } else {
        in.store.namesChanged();
    }
    if (!isIdle(in.datasetSearch) || !isIdle(frame.datasetSearch)) in.datasetSearch = std::move(frame.datasetSearch);
    oweKeptMirrors(in, frame.mirrors);
}

void saveScriptFrame(Interpreter& in, ScriptFrame& frame) {
    saveCallFrame(in, frame.call);
    frame.script = std::move(in.script);
    in.script = Script{};
    frame.globalAliases = std::move(in.store.globalAliases);
    in.store.globalAliases.clear();
    frame.namedGlobals = std::move(in.store.namedGlobals);
    in.store.namedGlobals.clear();
    in.store.namesChanged();
}

void restoreScriptFrame(Interpreter& in, ScriptFrame& frame) {
    settleMirrorsOfEndingScope(in);
    in.script = std::move(frame.script);
    in.store.globalAliases = std::move(frame.globalAliases);
    in.store.namedGlobals = std::move(frame.namedGlobals);
    restoreCallFrame(in, frame.call);
}

}  // namespace korven
