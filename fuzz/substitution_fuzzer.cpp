// Any text through substitution and evaluation, with a fixed set of
// variables, under CAPS and under ASIS. A switch byte in front chooses the
// options; the rest is the text as a statement would hold it.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "conditions/conditions.h"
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
            korven::substitute(in, text, (switches & 0x20) ? korven::Evaluate::Yes : korven::Evaluate::No);
        }
    } catch (const korven::ConditionRaised&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
