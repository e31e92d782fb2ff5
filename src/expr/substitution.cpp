#include "expr/substitution.h"

#include "interpreter.h"

namespace korven {

// Placeholder: no references are replaced yet.
std::string substitute(Interpreter&, std::string_view text, Evaluate) { return std::string(text); }
std::string stripMarkers(std::string_view text) { return std::string(text); }
bool looksLikeExpression(std::string_view) { return false; }

}  // namespace korven
