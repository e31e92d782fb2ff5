#pragma once
// The forms kept with a record once it has run: derived from its text, so
// that running it again reads the text no more.

#include <memory>

#include "loader/statement.h"
#include "proc/proc_declaration.h"

namespace korven {

struct RecordForms {
    // PROC: the declaration, read from the text as capitalized or not.
    std::unique_ptr<Declaration> declaration;
    bool declarationCapitalized = false;
};

// The record's forms, made empty at the first call.
RecordForms& recordForms(Statement& statement);

}  // namespace korven
