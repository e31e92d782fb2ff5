// Any text through substitution and evaluation, with a fixed set of
// variables, under CAPS and under ASIS. A switch byte in front chooses the
// options; the rest is the text as a statement would hold it. Where the
// text has a compiled form (a text of pieces and built-in calls, or an
// integer expression) that gives a result, it must be the textual one.
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "conditions/conditions.h"
#include "expr/compiled_expression.h"
#include "expr/compiled_text.h"
#include "expr/evaluator.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "fuzz_support.h"
#include "interpreter.h"
#include "platform/fake_platform.h"
#include "text/char_classes.h"

namespace {

struct Variable {
    const char* name;
    std::string value;
};

// Values that reach the corners: signs and limits of numbers, blanks,
// references and built-in calls inside values, operators, marker bytes.
const Variable variables[] = {
    {"A", "1"},          {"B", "2"},           {"N", "-7"},         {"BIG", "2147483647"},
    {"LOW", "-2147483648"}, {"WORD", "Hello"}, {"BLANKS", "  x  "}, {"EMPTY", ""},
    {"AMP", "&A"},       {"CHAIN", "&&AMP"},   {"SUM", "1+2"},      {"CALL", "&STR(&A)"},
    {"OPEN", "("},       {"MARKS", "\xFD\xFE\xFF"}, {"ZERO", "0"},  {"SELF", "&SELF"},
};

// What the compiled forms of the text give, or nullopt where they leave it
// to the textual path. They run first: the textual path may record a code
// that LASTCC would then read.
std::optional<std::string> compiledResult(korven::Interpreter& in, std::string_view text, korven::Evaluate evaluate) {
    if (in.exec.scanLimit <= 0) return std::nullopt;
    try {
        if (evaluate == korven::Evaluate::Yes) {
            if (std::optional<korven::CompiledExpression> expression = korven::CompiledExpression::compile(text)) {
                if (std::optional<std::int32_t> value = expression->evaluate(in)) return std::to_string(*value);
            }
        }
        if (std::optional<korven::CompiledText> compiled = korven::CompiledText::compile(text, evaluate)) {
            std::string out;
            if (compiled->substitute(in, out)) return out;
        }
    } catch (const korven::ConditionRaised&) {
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korven::fuzzing::MemoryBudget budget;
    korven::fuzzing::InputParts input(data, size);
    std::uint8_t switches = input.takeByte();
    std::string text(input.remainder());

    korven::FakePlatform platform;
    korven::Interpreter in(platform);
    in.options.asis = (switches & 1) != 0;
    // SYSSCAN from 0 passes to many, as a script may set it.
    constexpr std::int16_t scanLimits[] = {16, 0, 1, 2, 3, 100, 1000, 32767};
    in.exec.scanLimit = scanLimits[(switches >> 2) & 7];
    if (!in.options.asis) {
        for (char& c : text) c = korven::toUpperAscii(c);
    }
    try {
        for (const Variable& variable : variables) korven::assignVariable(in, variable.name, variable.value);
        if (switches & 2) {
            korven::stripMarkers(korven::evaluateExpression(in, text));
        } else {
            korven::Evaluate evaluate = (switches & 0x20) ? korven::Evaluate::Yes : korven::Evaluate::No;
            std::optional<std::string> compiled = compiledResult(in, text, evaluate);
            std::optional<std::string> textual;
            try {
                textual = korven::substitute(in, text, evaluate);
            } catch (const korven::ConditionRaised&) {
            }
            korven::fuzzing::require(!compiled || compiled == textual, "the compiled form gives the textual result");
        }
    } catch (const korven::ConditionRaised&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
