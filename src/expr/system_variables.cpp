#include "expr/system_variables.h"

#include <array>
#include <cstdint>

#include "conditions/conditions.h"
#include "expr/evaluator.h"
#include "interpreter.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

// In the order the variables are numbered: entry n - 1 is variable n.
constexpr std::array<std::string_view, 14> systemVariableNames = {
    "sysdate", "systime", "syssdate", "sysstime", "sysjdate", "sysnest", "sysscan",
    "sysprompt", "syssymlist", "sysconlist", "syslist", "sysasis", "sysmsg", "sysflush",
};

std::string twoDigits(int value) {
    char text[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), 0};
    return text;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int dayOfYear(const LocalTime& date) {
    constexpr int monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = date.day;
    for (int month = 1; month < date.month && month <= 12; ++month) day += monthLengths[month - 1];
    if (date.month > 2 && isLeapYear(date.year)) ++day;
    return day;
}

std::string julianDate(const LocalTime& date) {
    int day = dayOfYear(date);
    std::string text = twoDigits(date.year % 100) + ".";
    text += static_cast<char>('0' + day / 100 % 10);
    text += twoDigits(day % 100);
    return text;
}

// The option flag behind an option variable, and whether "ON" sets it or
// clears it (SYSPROMPT, SYSMSG and SYSFLUSH read ON while their NO-flag is
// clear).
struct OptionSwitch {
    bool* flag;
    bool onSetsFlag;
};

OptionSwitch optionSwitch(ControlOptions& options, SystemVariable variable) {
    switch (variable) {
    case SystemVariable::Sysprompt: return {&options.noprompt, false};
    case SystemVariable::Syssymlist: return {&options.symlist, true};
    case SystemVariable::Sysconlist: return {&options.conlist, true};
    case SystemVariable::Syslist: return {&options.list, true};
    case SystemVariable::Sysasis: return {&options.asis, true};
    case SystemVariable::Sysmsg: return {&options.nomsg, false};
    default: return {&options.noflush, false};
    }
}

}  // namespace

std::optional<SystemVariable> findSystemVariable(std::string_view name) {
    if (name.size() < 6 || name.size() > 10 || !equalsIgnoreCase(name.substr(0, 3), "sys")) return std::nullopt;
    for (std::size_t i = 0; i < systemVariableNames.size(); ++i) {
        if (equalsIgnoreCase(name, systemVariableNames[i])) return static_cast<SystemVariable>(i + 1);
    }
    return std::nullopt;
}

std::string readSystemVariable(Interpreter& in, SystemVariable variable) {
    switch (variable) {
    case SystemVariable::Sysdate: {
        LocalTime now = in.platform.now();
        return twoDigits(now.month) + "/" + twoDigits(now.day) + "/" + twoDigits(now.year % 100);
    }
    case SystemVariable::Systime: {
        LocalTime now = in.platform.now();
        return twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
    }
    case SystemVariable::Syssdate: {
        LocalTime now = in.platform.now();
        return twoDigits(now.year % 100) + "/" + twoDigits(now.month) + "/" + twoDigits(now.day);
    }
    case SystemVariable::Sysstime: {
        LocalTime now = in.platform.now();
        return twoDigits(now.hour) + ":" + twoDigits(now.minute);
    }
    case SystemVariable::Sysjdate:
        return julianDate(in.platform.now());
    case SystemVariable::Sysnest:
        return in.exec.nestingLevel > 0 ? "YES" : "NO";
    case SystemVariable::Sysscan:
        return std::to_string(in.exec.scanLimit);
    default: {
        OptionSwitch option = optionSwitch(in.options, variable);
        return *option.flag == option.onSetsFlag ? "ON" : "OFF";
    }
    }
}

void assignSystemVariable(Interpreter& in, SystemVariable variable, std::string_view value) {
    switch (variable) {
    case SystemVariable::Sysdate: case SystemVariable::Systime: case SystemVariable::Syssdate:
    case SystemVariable::Sysstime: case SystemVariable::Sysjdate: case SystemVariable::Sysnest:
        raiseCondition(in, 300, 18);
        return;
    case SystemVariable::Sysscan: {
        auto limit = static_cast<std::int16_t>(toInteger(value));
        if (limit < 0) raiseCondition(in, 960, 19);
        in.exec.scanLimit = limit;
        return;
    }
    default: {
        OptionSwitch option = optionSwitch(in.options, variable);
        if (equalsIgnoreCase(value, "ON")) {
            *option.flag = option.onSetsFlag;
        } else if (equalsIgnoreCase(value, "OFF")) {
            *option.flag = !option.onSetsFlag;
        } else {
            in.write("Invalid argument\n");
        }
        return;
    }
    }
}

}  // namespace korven
