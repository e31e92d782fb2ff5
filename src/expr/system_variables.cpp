/*
 * Recognises the names of system variables, computes their values when they are read and carries
 * out the effects of assigning them. A name first goes through findSystemVariable, whose
 * SystemName then selects the case in readSystemVariable or assignSystemVariable. Nothing is
 * cached here: values come from the platform, script, options, execution state and output trap of
 * the Interpreter at each read. The on/off variables share one path in both directions, through
 * optionSwitch, so a flag is read and written with the same polarity.
 */
#include "expr/system_variables.h"

#include <array>
#include <cstdint>

#include "conditions/conditions.h"
#include "expr/evaluator.h"
#include "interpreter.h"
#include "text/digits.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

// In the order the variables are numbered: entry n - 1 is variable n.
// SYSOUTLINEn is found by its prefix and number, not by this table.
constexpr std::array<std::string_view, 28> systemVariableNames = {
    "sysdate", "systime", "syssdate", "sysstime", "sysjdate", "sysnest", "sysscan",
    "sysprompt", "syssymlist", "sysconlist", "syslist", "sysasis", "sysmsg", "sysflush",
    "sysuid", "syspref", "sys4date", "sys4sdate", "sys4jdate", "sysenv", "sysicmd", "sysproc",
    "sysispf", "sysnode", "sysopsys", "syscpu", "sysouttrap", "sysoutline",
};

constexpr std::string_view outputLinePrefix = "sysoutline";

}  // namespace

// The enumeration starts at 1, hence the - 1 into the table. The numbered lines come after the
// last table entry and must be answered first, or the index would run past the end.
std::string_view systemVariableName(SystemVariable variable) {
    if (variable == SystemVariable::SysoutlineNumbered) return outputLinePrefix;
    return systemVariableNames[static_cast<std::size_t>(variable) - 1];
}

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Adds the lengths of the months before this one to the day, then the leap day once February is
// over: 1 March 2024 is 31 + 28 + 1 + 1 = 61.
int dayOfYear(const LocalTime& date) {
    constexpr int monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = date.day;
    // The bound of 12 keeps a month out of range from reading past the array.
    for (int month = 1; month < date.month && month <= 12; ++month) day += monthLengths[month - 1];
    if (date.month > 2 && isLeapYear(date.year)) ++day;
    return day;
}

std::string fourDigits(int year) { return twoDigits(year / 100 % 100) + twoDigits(year % 100); }

// Joins the year, in the width the caller chose, and the day of the year in three digits: day 61
// with year "24" gives "24.061".
std::string julianDate(const LocalTime& date, std::string year) {
    int day = dayOfYear(date);
    std::string text = std::move(year) + ".";
    text += static_cast<char>('0' + day / 100 % 10);
    text += twoDigits(day % 100);
    return text;
}

// Seconds and hundredths: 1234 is "12.34".
std::string processorSeconds(std::int64_t hundredths) {
    // A negative count would leave a negative remainder for the two digits after the point.
    if (hundredths < 0) hundredths = 0;
    return std::to_string(hundredths / 100) + "." + twoDigits(static_cast<int>(hundredths % 100));
}

// The script's name as invoked, in capitals, without directory or extension.
std::string invokedCommand(std::string_view name) {
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // The first dot ends the name, so "/lib/run.old.txt" gives "RUN". A name that begins with a
    // dot is kept whole, as cutting there would leave nothing.
    std::size_t dot = name.find('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return upperCased(name);
}

// The n of SYSOUTLINEn: digits without a leading zero; 0 when the name is
// no such line name. Numbers past any count read as lines never trapped.
std::size_t outputLineNumber(std::string_view name) {
    if (name.size() <= outputLinePrefix.size() || !equalsIgnoreCase(name.substr(0, outputLinePrefix.size()), outputLinePrefix)) {
        return 0;
    }
    std::string_view digits = name.substr(outputLinePrefix.size());
    // The size check above guarantees at least one digit position here. Refusing a leading zero
    // gives each line a single spelling, and also keeps 0 free to mean "no such name".
    if (digits[0] == '0') return 0;
    std::size_t number = 0;
    constexpr std::size_t saturated = std::size_t{1} << 48;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        // Once the number reaches the cap it stays there however many digits follow, so a long row
        // of digits cannot wrap round to a small, existing line number. The loop still runs on to
        // reject a later character that is not a digit.
        number = number >= saturated ? saturated : number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

bool isReadOnly(SystemVariable variable) {
    switch (variable) {
    case SystemVariable::Sysscan: case SystemVariable::Sysprompt: case SystemVariable::Syssymlist:
    case SystemVariable::Sysconlist: case SystemVariable::Syslist: case SystemVariable::Sysasis:
    case SystemVariable::Sysmsg: case SystemVariable::Sysflush: case SystemVariable::Sysouttrap:
        return false;
    // Whatever is not listed above is read-only, the numbered output lines included; a new
    // variable that may be assigned has to be added to the list.
    default:
        return true;
    }
}

// The option flag behind an option variable, and whether "ON" sets it or
// clears it (SYSPROMPT, SYSMSG and SYSFLUSH read ON while their NO-flag is
// clear).
struct OptionSwitch {
    bool* flag;
    bool onSetsFlag;
};

// Both callers handle the variables that are not options before coming here, since the default
// takes whatever is left for SYSFLUSH.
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

std::optional<SystemName> findSystemVariable(std::string_view name) {
    // The shortest names in the table, such as "sysuid", have six characters, so most ordinary
    // names are turned away before the table is searched.
    if (name.size() < 6 || !equalsIgnoreCase(name.substr(0, 3), "sys")) return std::nullopt;
    // No table name is longer than ten characters, so a longer one can only be a numbered line.
    // Plain "sysoutline" has exactly ten and is found in the table.
    if (name.size() > 10) {
        std::size_t line = outputLineNumber(name);
        if (line == 0) return std::nullopt;
        return SystemName{SystemVariable::SysoutlineNumbered, line};
    }
    for (std::size_t i = 0; i < systemVariableNames.size(); ++i) {
        if (equalsIgnoreCase(name, systemVariableNames[i])) return SystemName{static_cast<SystemVariable>(i + 1)};
    }
    return std::nullopt;
}

std::string readSystemVariable(Interpreter& in, SystemName name) {
    switch (name.variable) {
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
    case SystemVariable::Sysjdate: {
        LocalTime now = in.platform.now();
        return julianDate(now, twoDigits(now.year % 100));
    }
    case SystemVariable::Sys4date: {
        LocalTime now = in.platform.now();
        return twoDigits(now.month) + "/" + twoDigits(now.day) + "/" + fourDigits(now.year);
    }
    case SystemVariable::Sys4sdate: {
        LocalTime now = in.platform.now();
        return fourDigits(now.year) + "/" + twoDigits(now.month) + "/" + twoDigits(now.day);
    }
    case SystemVariable::Sys4jdate: {
        LocalTime now = in.platform.now();
        return julianDate(now, fourDigits(now.year));
    }
    case SystemVariable::Sysuid: case SystemVariable::Syspref:
        return in.platform.sessionFacts().userName;
    case SystemVariable::Sysenv:
        return in.platform.sessionFacts().interactive ? "FORE" : "BACK";
    case SystemVariable::Sysicmd:
        return invokedCommand(in.script.invokedName);
    case SystemVariable::Sysproc:
        return "KORVEN";
    case SystemVariable::Sysispf:
        return "NOT ACTIVE";
    case SystemVariable::Sysnode:
        return in.platform.sessionFacts().hostName;
    case SystemVariable::Sysopsys:
        return in.platform.sessionFacts().systemName;
    case SystemVariable::Syscpu:
        return processorSeconds(in.platform.processorTime());
    case SystemVariable::Sysouttrap:
        return std::to_string(in.outputTrap.limit);
    case SystemVariable::Sysoutline:
        return std::to_string(in.outputTrap.lines.size());
    case SystemVariable::SysoutlineNumbered:
        return name.line <= in.outputTrap.lines.size() ? in.outputTrap.lines[name.line - 1] : std::string();
    case SystemVariable::Sysnest:
        return in.exec.nestingLevel > 0 ? "YES" : "NO";
    case SystemVariable::Sysscan:
        return std::to_string(in.exec.scanLimit);
    default: {
        OptionSwitch option = optionSwitch(in.options, name.variable);
        // The flag is compared with the value that means ON: noprompt false equals onSetsFlag
        // false, so SYSPROMPT reads "ON"; list false differs from true, so SYSLIST reads "OFF".
        return *option.flag == option.onSetsFlag ? "ON" : "OFF";
    }
    }
}

void assignSystemVariable(Interpreter& in, SystemName name, std::string_view value) {
    SystemVariable variable = name.variable;
    // The switch below relies on control not coming back from here: a read-only variable would
    // fall to its default and be treated as an option.
    if (isReadOnly(variable)) raiseCondition(in, 300, Message::IllegalAssignment);
    switch (variable) {
    case SystemVariable::Sysouttrap: {
        // A count; none or a negative one traps nothing.
        std::int32_t limit = toInteger(value);
        // Only the limit changes; lines already trapped stay readable.
        in.outputTrap.limit = limit > 0 ? limit : 0;
        return;
    }
    case SystemVariable::Sysscan: {
        auto limit = static_cast<std::int16_t>(toInteger(value));
        // Checked before the store, so a refused value leaves the old limit in force. Zero is
        // accepted.
        if (limit < 0) raiseCondition(in, 960, Message::InvalidSysscanValue);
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
            // Any other text is reported without raising a condition, and the option keeps its
            // setting.
            in.write("Invalid argument\n");
        }
        return;
    }
    }
}

}  // namespace korven
