#pragma once
// The system variables: computed when read, acted on when assigned.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korven {

struct Interpreter;

enum class SystemVariable {
    Sysdate = 1, Systime, Syssdate, Sysstime, Sysjdate, Sysnest, Sysscan,
    Sysprompt, Syssymlist, Sysconlist, Syslist, Sysasis, Sysmsg, Sysflush,
    // The names procedures brought from the host read.
    Sysuid, Syspref, Sys4date, Sys4sdate, Sys4jdate, Sysenv, Sysicmd, Sysproc,
    Sysispf, Sysnode, Sysopsys, Syscpu,
    // Output trapping: the count, the number of lines trapped, and line n.
    Sysouttrap, Sysoutline, SysoutlineNumbered,
};

struct SystemName {
    SystemVariable variable;
    std::size_t line = 0;   // n of SYSOUTLINEn
};

// The standard output of the latest trapped command, while SYSOUTTRAP is
// above 0.
struct OutputTrap {
    std::int32_t limit = 0;            // SYSOUTTRAP: lines kept of each command
    std::vector<std::string> lines;    // SYSOUTLINE1 to SYSOUTLINEn
};

std::optional<SystemName> findSystemVariable(std::string_view name);
// The name of the variable, in small letters ("sysoutline" for the numbered
// lines too).
std::string_view systemVariableName(SystemVariable variable);
std::string readSystemVariable(Interpreter& in, SystemName variable);
void assignSystemVariable(Interpreter& in, SystemName variable, std::string_view value);

}  // namespace korven
