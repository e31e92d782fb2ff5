/*
 * Reads and assigns system variables by name and checks that they reflect the fake platform's
 * clock and session, the interpreter's options and limits, the loaded script's name and the
 * trapped output. Tests usually change that state directly and then read the name, or assign the
 * name and inspect the state. Refused assignments are compared as raised conditions, and several
 * tests also check the local variable table to prove that a system name did not become an ordinary
 * variable.
 */
#include <string>
#include <vector>

#include "expr_fixture.h"

namespace korven {
namespace {

using SysvarsTest = ExprTest;

// One clock reading, given as year, month, day, hour, minute and second, with the texts expected
// from it. The texts are all strings, so a row in the wrong order still compiles.
struct DateRow {
    LocalTime clock;
    std::string date, time, sortableDate, shortTime, julianDate;
};

TEST_F(SysvarsTest, DatesAndTimesComeFromTheClockAtEveryRead) {
    // The rows probe the leap year rule through the day of the year: 2000 ends on day 366 but 2100
    // on 365, and 1 March 2100 is 31 + 28 + 1 = 60. Years keep two digits, so 2000 and 2100 both
    // read 00.
    const std::vector<DateRow> rows = {
        {{1996, 3, 5, 14, 7, 9}, "03/05/96", "14:07:09", "96/03/05", "14:07", "96.065"},
        {{2003, 1, 2, 3, 4, 5}, "01/02/03", "03:04:05", "03/01/02", "03:04", "03.002"},
        {{2001, 1, 1, 0, 0, 0}, "01/01/01", "00:00:00", "01/01/01", "00:00", "01.001"},
        {{1996, 12, 31, 23, 59, 59}, "12/31/96", "23:59:59", "96/12/31", "23:59", "96.366"},
        {{2000, 12, 31, 12, 0, 0}, "12/31/00", "12:00:00", "00/12/31", "12:00", "00.366"},
        {{2100, 12, 31, 12, 0, 0}, "12/31/00", "12:00:00", "00/12/31", "12:00", "00.365"},
        {{2100, 3, 1, 12, 0, 0}, "03/01/00", "12:00:00", "00/03/01", "12:00", "00.060"},
        {{1999, 3, 1, 12, 0, 0}, "03/01/99", "12:00:00", "99/03/01", "12:00", "99.060"},
    };
    for (const auto& row : rows) {
        // The same interpreter serves all the rows, so a date remembered from an earlier read
        // would fail on the next one.
        platform.clock = row.clock;
        EXPECT_EQ(value("SYSDATE"), row.date);
        EXPECT_EQ(value("systime"), row.time);
        EXPECT_EQ(value("SysSDate"), row.sortableDate);
        EXPECT_EQ(value("SYSSTIME"), row.shortTime);
        EXPECT_EQ(value("sysjdate"), row.julianDate);
    }
}

TEST_F(SysvarsTest, StateVariablesReadTheInterpreter) {
    EXPECT_EQ(value("SYSNEST"), "NO");
    in.exec.nestingLevel = 2;
    EXPECT_EQ(value("SYSNEST"), "YES");
    in.exec.scanLimit = 7;
    EXPECT_EQ(value("SYSSCAN"), "7");

    // The order here fixes the order of the words in both expected strings.
    const std::vector<std::string> names = {"SYSPROMPT", "SYSSYMLIST", "SYSCONLIST", "SYSLIST",
                                            "SYSASIS", "SYSMSG", "SYSFLUSH"};
    auto readAll = [&] {
        std::string all;
        for (const auto& name : names) all += value(name) + " ";
        return all;
    };
    // With the flags clear, SYSPROMPT, SYSMSG and SYSFLUSH read ON because their flags are
    // negative ones such as nomsg; the other four read OFF. Setting all the flags therefore flips
    // every word.
    EXPECT_EQ(readAll(), "ON OFF OFF OFF OFF ON ON ");
    in.options = {true, true, true, true, true, true, true, true};
    EXPECT_EQ(readAll(), "OFF ON ON ON ON OFF OFF ");
}

TEST_F(SysvarsTest, OnlyTheFourteenNamesAreSystemVariables) {
    set("SYSDVAL", "typed");
    set("sysfoo", "x");
    set("SYS", "y");
    EXPECT_EQ(value("sysdval"), "typed");
    EXPECT_EQ(value("SYSFOO"), "x");
    EXPECT_EQ(value("sys"), "y");
    EXPECT_EQ(in.store.localVariables.size(), 3u);
}

TEST_F(SysvarsTest, ReadOnlyVariablesRefuseAssignment) {
    for (const char* name : {"SYSDATE", "systime", "SYSSDATE", "SYSSTIME", "SYSJDATE", "SysNest"}) {
        // The lambda returns a string only to suit outcomeOf; the expected outcome is the
        // condition raised by set.
        EXPECT_EQ(outcomeOf([&] { set(name, "1"); return std::string(); }), Outcome(Raised{300, 18})) << name;
        EXPECT_FALSE(in.store.localVariables.contains(name));
    }
    EXPECT_EQ(value("SYSDATE"), "03/05/96");
}

// The number is cut to 16 bits and read as signed: 65537 leaves 1, while 40000 becomes 40000 -
// 65536 = -25536 and is refused like -1. Text that is no number counts as 0.
TEST_F(SysvarsTest, SysscanTakesTheLow16BitsAndRefusesNegatives) {
    struct Row {
        std::string assigned;
        Outcome expected;
    };
    const std::vector<Row> rows = {
        {"5", "5"},     {"65536", "0"},      {"ABC", "0"},          {" 12", "12"},
        {"65537", "1"}, {"40000", Raised{960, 19}}, {"-1", Raised{960, 19}}, {"32767", "32767"},
    };
    for (const auto& row : rows) {
        // Each row starts from 16, so the check below can tell that a refused value left the limit
        // alone.
        in.exec.scanLimit = 16;
        Outcome result = outcomeOf([&] {
            set("SYSSCAN", row.assigned);
            return value("SYSSCAN");
        });
        EXPECT_EQ(result, row.expected) << row.assigned;
        if (std::holds_alternative<Raised>(row.expected)) {
            EXPECT_EQ(in.exec.scanLimit, 16);
        }
    }
}

TEST_F(SysvarsTest, OptionVariablesTakeOnOrOffInAnyCase) {
    set("SYSLIST", "on");
    EXPECT_TRUE(in.options.list);
    set("SYSLIST", "Off");
    EXPECT_FALSE(in.options.list);
    set("SYSMSG", "OFF");
    set("sysprompt", "oFF");
    set("SYSFLUSH", "off");
    // OFF sets these flags and ON clears them, the reverse of SYSLIST.
    EXPECT_TRUE(in.options.nomsg && in.options.noprompt && in.options.noflush);
    set("SYSFLUSH", "ON");
    EXPECT_FALSE(in.options.noflush);
    EXPECT_EQ(platform.output, "");

    set("SYSLIST", "ON");
    set("SYSLIST", "NO");
    set("SYSASIS", "");
    // "NO" and the empty text each print one line, raise no condition and leave the option as it
    // was.
    EXPECT_EQ(platform.output, "Invalid argument\nInvalid argument\n");
    EXPECT_TRUE(in.options.list);
    EXPECT_FALSE(in.options.asis);
    EXPECT_EQ(in.store.localVariables.size(), 0u);
}

TEST_F(SysvarsTest, HostVariablesReadTheSessionTheClockAndTheScript) {
    platform.clock = {2100, 12, 31, 8, 0, 0};
    platform.processorHundredths = 705;
    // SYSICMD drops the directory and the extension and upper-cases the rest, giving REPORT. A
    // backslash also ends a directory, as the second name below shows.
    in.script.invokedName = "sub/Report.krv";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"SYSUID", "tester"},       {"syspref", "tester"},      {"SYS4DATE", "12/31/2100"},
        {"Sys4SDate", "2100/12/31"}, {"SYS4JDATE", "2100.365"}, {"SYSENV", "BACK"},
        {"SYSICMD", "REPORT"},       {"SYSPROC", "KORVEN"},     {"SYSISPF", "NOT ACTIVE"},
        {"SYSNODE", "node1"},        {"SYSOPSYS", "Fakeix 2.6"}, {"SYSCPU", "7.05"},
    };
    for (const auto& [name, expected] : rows) EXPECT_EQ(value(name), expected) << name;

    // A year below 1000 is padded to four digits, and 996 is a leap year, so 29 February is day 31
    // + 29 = 60.
    platform.clock = {996, 2, 29, 0, 0, 0};
    // Hundredths keep two digits after the point: 3 reads 0.03, as 705 read 7.05 above.
    platform.processorHundredths = 3;
    platform.session.interactive = true;
    in.script.invokedName = "C:\\LIB\\x";
    EXPECT_EQ(value("SYS4JDATE"), "0996.060");
    EXPECT_EQ(value("SYSCPU"), "0.03");
    EXPECT_EQ(value("SYSENV"), "FORE");
    EXPECT_EQ(value("SYSICMD"), "X");
    EXPECT_EQ(in.store.localVariables.size(), 0u);
}

TEST_F(SysvarsTest, HostVariablesAreReadOnly) {
    // SysOutLine2 is refused although this test has trapped no lines: the form of the name
    // decides, not whether the line exists.
    for (const char* name : {"SYSUID", "SYSPREF", "SYS4DATE", "SYS4SDATE", "SYS4JDATE", "SYSENV", "SYSICMD",
                             "SYSPROC", "SYSISPF", "SYSNODE", "SYSOPSYS", "SYSCPU", "SYSOUTLINE", "SysOutLine2"}) {
        EXPECT_EQ(outcomeOf([&] { set(name, "1"); return std::string(); }), Outcome(Raised{300, 18})) << name;
        EXPECT_FALSE(in.store.localVariables.contains(name));
    }
}

TEST_F(SysvarsTest, TrappedLinesAreNumberedFromOne) {
    in.outputTrap.lines = {"first", "second"};
    // The bare name gives the number of lines, and a number past the last line reads empty. The
    // twenty nines exceed 64 bits and must not wrap round to a real line.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"SYSOUTLINE", "2"}, {"SYSOUTLINE1", "first"}, {"sysoutline2", "second"},
        {"SYSOUTLINE3", ""}, {"SYSOUTLINE99999999999999999999", ""},
    };
    for (const auto& [name, expected] : rows) EXPECT_EQ(value(name), expected) << name;
    // Names that only look like line names are ordinary variables.
    for (const char* name : {"SYSOUTLINE0", "SYSOUTLINE01", "SYSOUTLINE1X", "SYSOUTLINES"}) {
        set(name, "own");
        // A line number starts with a digit from 1 to 9 and has nothing but digits after it, so
        // these names keep what was assigned.
        EXPECT_EQ(value(name), "own") << name;
    }
}

TEST_F(SysvarsTest, SysouttrapIsACountThatNeverGoesBelowZero) {
    // Negative numbers and text that is no number become 0 without a condition. Unlike SYSSCAN,
    // 40000 is kept whole.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"5", "5"}, {"0", "0"}, {"-3", "0"}, {"ABC", "0"}, {" 40000", "40000"},
    };
    for (const auto& [assigned, expected] : rows) {
        set("SYSOUTTRAP", assigned);
        EXPECT_EQ(value("SYSOUTTRAP"), expected) << assigned;
    }
}

TEST_F(SysvarsTest, SubstitutionReadsSystemVariables) {
    in.options.nomsg = true;
    // The period after sysjdate ends the name and is dropped; the one in 96.065 belongs to the
    // value.
    EXPECT_EQ(substituted("&SYSDATE &SYSMSG &sysjdate."), Outcome("03/05/96 OFF 96.065"));
}

}  // namespace
}  // namespace korven
