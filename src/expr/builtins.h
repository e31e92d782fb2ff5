#pragma once
// The eleven built-in functions, called as &NAME(argument).

#include <optional>
#include <string>
#include <string_view>

namespace korven {

struct Interpreter;

// In the order the functions are numbered; the number is also the kind of
// a PendingCall block.
enum class BuiltinFunction {
    Str = 1, Eval, Substr, Datatype, Length, Nrstr, Syscaps, Sysdsn, Sysindex, Syslc, Sysnsub,
};

std::optional<BuiltinFunction> findBuiltinFunction(std::string_view name);
// The name of the function, in small letters.
std::string_view builtinFunctionName(BuiltinFunction function);

// The marked text that takes the call's place: a ProtectedBlock, or plain
// text that the next pass scans again. The argument is marked text.
std::string callBuiltinFunction(Interpreter& in, BuiltinFunction function, std::string_view argument);

}  // namespace korven
