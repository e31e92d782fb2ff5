// GLOBAL and NGLOBAL statements: declarations in the variable store, made
// while the script loads; they leave no record.
#include "expr/system_variables.h"
#include "interpreter.h"
#include "loader/statement_builder.h"

namespace korven::loading {

namespace {

// Every token is a name, whatever its kind (a comma too). The empty word
// at "%", 0xF2 or 0xF3 is no name, and the rest is not read.
template <typename Declare>
void forEachName(Tokenizer scan, Declare declare) {
    for (scan.nextToken(); scan.tokenKind != TokenKind::EndOfText; scan.nextToken()) {
        if (scan.atStop()) return;
        if (!declare(scan.tokenText)) return;
    }
}

void reportName(Interpreter& in, std::int32_t number, std::string_view name, std::string_view what) {
    std::string message = "'";
    message += name;
    message += "' is a ";
    message += what;
    message += '.';
    reportAtStatement(in, number, message);
}

}  // namespace

void Builder::declareGlobals(StatementContext& statement) {
    LoaderState& loader = in.loader;
    VariableStore& store = in.store;
    bool topLevel = in.exec.nestingLevel == 0;
    forEachName(statement.scan, [&](std::string_view name) {
        // A system variable cannot be declared: its assignment would act on
        // the variable (or raise) while no run exists.
        if (findSystemVariable(name)) {
            reportName(in, statement.number, name, "system variable");
            fail();
            return false;
        }
        if (topLevel) {
            if (store.globalDeclarations.contains(name)) {
                reportName(in, statement.number, name, "duplicate name");
                fail();
                return false;
            }
            ++loader.globalCount;
            store.globalDeclarations.append(name, assignVariable(in, name, ""));
            return true;
        }
        // A nested script's k-th GLOBAL name stands for the top-level
        // script's k-th one.
        ++loader.nestedGlobalCount;
        auto position = static_cast<std::size_t>(loader.nestedGlobalCount - 1);
        if (loader.nestedGlobalCount > loader.globalCount || position >= store.globalDeclarations.size()) {
            reportAtStatement(in, statement.number, "Nested CLIST has too many globals.");
            fail();
            return false;
        }
        if (store.globalAliases.contains(name)) {
            reportName(in, statement.number, name, "duplicate name");
            fail();
            return false;
        }
        store.globalAliases.append(name, store.globalDeclarations.targetAt(position));
        store.namesChanged();
        return true;
    });
}

void Builder::declareNamedGlobals(StatementContext& statement) {
    VariableStore& store = in.store;
    forEachName(statement.scan, [&](std::string_view name) {
        if (findSystemVariable(name)) {
            reportName(in, statement.number, name, "system variable");
            fail();
            return false;
        }
        if (store.namedGlobals.contains(name)) {
            reportName(in, statement.number, name, "duplicate name");
            fail();
            return false;
        }
        store.namedGlobals.append(name);
        store.namesChanged();
        assignVariable(in, name, "");
        return true;
    });
}

}  // namespace korven::loading
