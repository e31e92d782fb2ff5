#pragma once
// The texts of generated records that carry more than one piece: the setup
// record of an iterative DO and the WHEN test of a SELECT. The pieces are
// separated by NUL bytes inside Statement::text, so a tokenizer over the
// text stops after the first one.

#include <string>
#include <string_view>

#include "loader/statement.h"

namespace korven {

// Setup record of an iterative DO: "DO " FROM NUL TO NUL [BY NUL].
struct LoopValueTexts {
    std::string_view from;
    std::string_view to;
    std::string_view by;
    bool hasBy = false;
};
LoopValueTexts loopValueTexts(const Statement& setup);
std::string makeLoopSetupText(std::string_view from, std::string_view to, std::string_view by,
                              bool hasBy, std::size_t& toOffset, std::size_t& byOffset);

// WhenTest record: "WHEN " test [NUL subject].
struct WhenTestTexts {
    std::string_view test;
    std::string_view subject;   // the SELECT's expression (value form only)
};
WhenTestTexts whenTestTexts(const Statement& test);
WhenTestTexts whenTestTexts(std::string_view text);
std::string makeWhenTestText(std::string_view test, std::string_view subject);

}  // namespace korven
