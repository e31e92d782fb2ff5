// CONTROL operands, decoded once while the script loads into the eight
// settings slots of the record; the executor applies the slots when the
// statement runs.
#include <array>

#include "conditions/conditions.h"
#include "interpreter.h"
#include "loader/generated_texts.h"
#include "loader/statement_builder.h"

namespace korven::loading {

namespace {

struct ControlOperand {
    std::string_view word;
    std::size_t slot;   // SYMLIST, CONLIST, LIST, CAPS/ASIS, MSG, FLUSH, MAIN, PROMPT
    ControlSetting value;
};

// In flag order; within a flag, the clearing operand first.
constexpr std::array<ControlOperand, 16> controlOperands = {{
    {"nosymlist", 0, ControlSetting::Off}, {"symlist", 0, ControlSetting::On},
    {"noconlist", 1, ControlSetting::Off}, {"conlist", 1, ControlSetting::On},
    {"nolist", 2, ControlSetting::Off},    {"list", 2, ControlSetting::On},
    {"caps", 3, ControlSetting::Off},      {"asis", 3, ControlSetting::On},    {"nocaps", 3, ControlSetting::On},
    {"msg", 4, ControlSetting::Off},       {"nomsg", 4, ControlSetting::On},
    {"flush", 5, ControlSetting::Off},     {"noflush", 5, ControlSetting::On},
    {"main", 6, ControlSetting::On},
    {"prompt", 7, ControlSetting::Off},    {"noprompt", 7, ControlSetting::On},
}};

constexpr std::size_t shortestAbbreviation = 3;

bool abbreviates(std::string_view word, std::string_view operand) {
    return word.size() >= shortestAbbreviation && word.size() <= operand.size() &&
           equalsIgnoreCase(word, operand.substr(0, word.size()));
}

// The operand written exactly, else the only one that the word abbreviates
// (three letters at least); nullptr when there is none or more than one.
const ControlOperand* operandNamed(std::string_view word) {
    for (const ControlOperand& operand : controlOperands) {
        if (equalsIgnoreCase(word, operand.word)) return &operand;
    }
    const ControlOperand* found = nullptr;
    for (const ControlOperand& operand : controlOperands) {
        if (!abbreviates(word, operand.word)) continue;
        if (found != nullptr) return nullptr;
        found = &operand;
    }
    return found;
}

}  // namespace

// Operands are taken as written, never substituted, and may be abbreviated;
// an unknown or ambiguous one is reported once while loading and does not
// fail the load.
void Builder::decodeControl(StatementContext& statement) {
    Statement& control = record(statement.own);
    Tokenizer scan = statement.scan;
    for (scan.nextToken(); scan.tokenKind != TokenKind::EndOfText; scan.nextToken()) {
        if (scan.tokenKind == TokenKind::Operator && scan.tokenText == ",") continue;
        if (const ControlOperand* operand = operandNamed(scan.tokenText)) {
            setControlSetting(control, operand->slot, operand->value);
            continue;
        }
        printShortMessage(in, Message::UnknownKeyword);
        // Nothing after the stop is read.
        if (scan.atStop()) return;
    }
}

}  // namespace korven::loading
