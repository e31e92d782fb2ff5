/*
 * Creates a statement's forms on first request and frees them through a dedicated deleter.
 */
#include "exec/record_forms.h"

namespace korven {

void RecordFormsDeleter::operator()(RecordForms* forms) const { delete forms; }

RecordForms& recordForms(Statement& statement) {
    auto& forms = statement.forms.forms;
    if (!forms) forms.reset(new RecordForms());
    return *forms;
}

}  // namespace korven
