#include "expr/system_variables.h"

#include "interpreter.h"

namespace korven {

// Placeholder: the system variables are not recognised yet.
std::optional<SystemVariable> findSystemVariable(std::string_view) { return std::nullopt; }
std::string readSystemVariable(Interpreter&, SystemVariable) { return {}; }
void assignSystemVariable(Interpreter&, SystemVariable, std::string_view) {}

}  // namespace korven
