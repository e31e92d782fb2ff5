#pragma once
// What a record carries besides its text, held apart so that records stay
// small: the pieces of the setup record of an iterative DO and of the WHEN
// test of a SELECT, and the settings of a CONTROL statement.

#include <string>
#include <string_view>

#include "loader/statement.h"

namespace korven {

// Setup record of an iterative DO: the FROM, TO and BY texts.
struct LoopValueTexts {
    std::string_view from;
    std::string_view to;
    std::string_view by;
    bool hasBy = false;
};
LoopValueTexts loopValueTexts(const Statement& setup);
void setLoopValueTexts(Statement& setup, RecordText from, std::string_view to, std::string_view by, bool hasBy);

// WhenTest record: the test between the parentheses, and the SELECT's
// subject (value form only).
struct WhenTestTexts {
    std::string_view test;
    std::string_view subject;
};
WhenTestTexts whenTestTexts(const Statement& test);
void setWhenTestTexts(Statement& test, RecordText condition, std::string_view subject);

// CONTROL: what the statement does to each option, in the order of
// ControlOptions; all unchanged until set.
const ControlSettings& controlSettings(const Statement& control);
void setControlSetting(Statement& control, std::size_t slot, ControlSetting setting);

// Upper-cases the pieces a record carries besides its text.
void capitalizePieces(Statement& record);

}  // namespace korven
