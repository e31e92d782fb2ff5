#pragma once
// The fourteen system variables: computed when read, acted on when assigned.

#include <optional>
#include <string>
#include <string_view>

namespace korven {

struct Interpreter;

enum class SystemVariable {
    Sysdate = 1, Systime, Syssdate, Sysstime, Sysjdate, Sysnest, Sysscan,
    Sysprompt, Syssymlist, Sysconlist, Syslist, Sysasis, Sysmsg, Sysflush,
};

std::optional<SystemVariable> findSystemVariable(std::string_view name);
std::string readSystemVariable(Interpreter& in, SystemVariable variable);
void assignSystemVariable(Interpreter& in, SystemVariable variable, std::string_view value);

}  // namespace korven
