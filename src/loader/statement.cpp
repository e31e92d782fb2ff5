/*
 * Looks a label up by name through the index; null means unknown.
 */
#include "loader/statement.h"

namespace korven {

const Label* Script::findLabel(std::string_view name) const {
    const std::size_t* found = labelIndex.find(name);
    return found ? &labelList[*found] : nullptr;
}

}  // namespace korven
