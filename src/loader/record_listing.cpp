/*
 * Renders statement records as one comma-separated line. recordListing walks the list in order,
 * takes each name from statementTypeName, asks showsMode whether the mode digit belongs in the
 * entry, and adds the target when there is one. The records are only read, and each call builds a
 * fresh string.
 */
#include "loader/record_listing.h"

namespace korven {

namespace {

// A type not named here is listed without its mode digit even if one is set, so a new type with
// modes has to be added by hand.
bool showsMode(StatementType type) {
    switch (type) {
    case StatementType::Do: case StatementType::Proc: case StatementType::Return:
    case StatementType::Error: case StatementType::Attn: case StatementType::Select:
    case StatementType::WhenTest:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string_view statementTypeName(StatementType type) {
    switch (type) {
    case StatementType::Command: return "Command";
    case StatementType::Set: return "Set";
    case StatementType::If: return "If";
    case StatementType::Do: return "Do";
    case StatementType::Goto: return "Goto";
    case StatementType::Read: return "Read";
    case StatementType::Readdval: return "Readdval";
    case StatementType::Else: return "Else";
    case StatementType::Write: return "Write";
    case StatementType::Writenr: return "Writenr";
    case StatementType::Control: return "Control";
    case StatementType::Proc: return "Proc";
    case StatementType::End: return "End";
    case StatementType::Attn: return "Attn";
    case StatementType::Error: return "Error";
    case StatementType::Openfile: return "Openfile";
    case StatementType::Closfile: return "Closfile";
    case StatementType::Getfile: return "Getfile";
    case StatementType::Putfile: return "Putfile";
    case StatementType::Exit: return "Exit";
    case StatementType::Return: return "Return";
    case StatementType::Global: return "Global";
    case StatementType::Termin: return "Termin";
    case StatementType::Listdsi: return "Listdsi";
    case StatementType::Korven: return "Korven";
    case StatementType::Syscall: return "Syscall";
    case StatementType::Select: return "Select";
    case StatementType::Nglobal: return "Nglobal";
    case StatementType::When: return "When";
    case StatementType::Otherwise: return "Otherwise";
    case StatementType::Sysref: return "Sysref";
    case StatementType::Alloc: return "Alloc";
    case StatementType::Free: return "Free";
    case StatementType::Dos: return "Dos";
    case StatementType::WhenTest: return "WhenTest";
    case StatementType::DoIteration: return "DoIteration";
    case StatementType::WhileTest: return "WhileTest";
    case StatementType::UntilTest: return "UntilTest";
    case StatementType::IfMarker: return "IfMarker";
    case StatementType::RoutineEnd: return "RoutineEnd";
    case StatementType::Jump: return "Jump";
    case StatementType::Landing: return "Landing";
    }
    // Kept outside the switch, which has no default, so that compilers that warn about unhandled
    // enumerators can point out a new type. A value matching no case ends up here.
    return "?";
}

std::string recordListing(const std::vector<Statement>& records) {
    std::string result;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Statement& record = records[i];
        // The comma goes before each record but the first, so an empty list gives an empty string
        // and nothing trails the last entry.
        if (i > 0) result += ',';
        result += statementTypeName(record.type);
        if (showsMode(record.type)) {
            result += ':';
            result += record.modeDigit;
        }
        // A Jump whose target is 4 reads "Jump>4"; with noStatement it is plain "Jump".
        if (record.target != noStatement) {
            result += '>';
            result += std::to_string(record.target);
        }
    }
    return result;
}

}  // namespace korven
