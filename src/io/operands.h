#pragma once
// Pieces the terminal, file, data-set and command statements share: the
// case rule of ASIS, the CONLIST echo, and the paths data set names stand for.

#include <optional>
#include <string>
#include <string_view>

namespace korven {

struct Interpreter;

enum class Evaluate;

// Whether substituting the operand (and evaluating it when asked) could
// change it: text that needs no pass, as the file names of a GETFILE or
// PUTFILE in a loop, is taken as it stands.
bool operandNeedsPass(std::string_view text, Evaluate evaluate);

// Upper-cases the text unless ASIS is in force.
std::string applyCaseRule(const Interpreter& in, std::string text);

// Writes "KEYWORD text\n" when CONLIST is on.
void echoIfConlist(Interpreter& in, std::string_view keyword, std::string_view text);

// The operand after leading blanks and one "&": the file statements name a
// file, not the variable's value, when written OPENFILE &IN.
std::string_view operandAfterAmpersand(std::string_view operand);

// The existing file a data set name stands for, matched without regard to
// case; nullopt when there is none.
std::optional<std::string> existingDataset(Interpreter& in, std::string_view datasetName);
// The path to create or write a data set at: the existing file, else the
// name as written inside its (case-matched) directory.
std::string datasetForOutput(Interpreter& in, std::string_view datasetName);

}  // namespace korven
