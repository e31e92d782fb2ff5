/*
 * Finds built-in functions by name and runs them on marked text. findBuiltinFunction turns a name
 * into its number through a table filled at compile time, and callBuiltinFunction switches on that
 * number. Helpers that cut, search or count text strip its markers first. Texts such as a SUBSTR
 * result go back inside a protected block, while numbers and case-converted text return unwrapped.
 * CompiledBuiltinCall repeats many of these rules for its faster path, so a changed range or
 * result has to be changed there as well.
 */
#include "expr/builtins.h"

#include <array>
#include <cstdint>
#include <vector>

#include "conditions/conditions.h"
#include "expr/dataset_names.h"
#include "expr/evaluator.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/marked_text.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

// In function-number order: entry n - 1 is function n.
constexpr std::array<std::string_view, 11> builtinNames = {
    "str", "eval", "substr", "datatype", "length", "nrstr", "syscaps", "sysdsn", "sysindex", "syslc", "sysnsub",
};

}  // namespace

// Numbers start at 1 and the array at 0, so Str (1) reads entry 0; function must be one of the
// enumerators.
std::string_view builtinFunctionName(BuiltinFunction function) {
    return builtinNames[static_cast<std::size_t>(function) - 1];
}

namespace {

// Content must already be marked text, since it is wrapped without escaping; plain text goes
// through protectedPlain.
std::string protectedText(std::string_view content) {
    std::string out;
    appendProtectedBlock(out, content);
    return out;
}

// Plain text (markers already stripped) as protected marked text.
std::string protectedPlain(std::string_view plain) { return protectedText(escapeMarkers(plain)); }

// A numeric argument: an expression, converted leniently, used as the
// whole 32-bit number (texts are longer than 16 bits can count).
std::int32_t numericArgument(Interpreter& in, std::string_view plain) {
    // The bounds were cut from stripped text, so marker bytes are escaped again before the
    // evaluator reads them.
    std::string value = evaluateExpression(in, escapeMarkers(plain));
    return toInteger(value);
}

std::string valueIfExpression(Interpreter& in, std::string_view argument) {
    return looksLikeExpression(argument) ? evaluateExpression(in, argument) : std::string(argument);
}

// ---- SUBSTR -------------------------------------------------------------

std::string substringOf(Interpreter& in, std::string_view argument) {
    std::string plain = stripMarkers(argument);
    std::string_view text = plain;
    // Only the first comma splits, so later ones belong to the string. The search runs on stripped
    // text, so a comma that was protected counts too, unlike in indexOf.
    std::size_t comma = text.find(',');
    std::string_view bounds = text.substr(0, comma);
    std::size_t colon = bounds.find(':');
    if (colon != std::string_view::npos && bounds.find(':', colon + 1) != std::string_view::npos) {
        raiseCondition(in, 924, Message::SyntaxError);
    }
    // -1 stands for a bound that was not written. "2:3,ABCDE" gives start 2 and end 3, hence "BC".
    std::int32_t start = -1;
    std::int32_t end = -1;
    if (colon != std::string_view::npos) start = numericArgument(in, bounds.substr(0, colon));
    if (comma != std::string_view::npos) {
        std::size_t endStart = colon == std::string_view::npos ? 0 : colon + 1;
        end = numericArgument(in, bounds.substr(endStart));
    }
    std::string_view string = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);

    if (start < 0 && end < 0) raiseCondition(in, 912, Message::InvalidStringRange);
    if (start > 0 && end < 0) raiseCondition(in, 920, Message::InvalidStringRange);
    // A lone position selects one character: "3,ABCDE" leaves start at -1, which becomes 3 and
    // yields "C".
    if (start < 0 && end > 0) start = end;
    // Checked before the cast to size_t below, where a negative end would turn into a huge length.
    if (end < 0 || static_cast<std::size_t>(end) > string.size()) raiseCondition(in, 932, Message::InvalidStringRange);
    // A start of 0 counts from 1; a start past the end gives the empty text.
    std::size_t first = start < 1 ? 1 : static_cast<std::size_t>(start);
    std::size_t last = static_cast<std::size_t>(end);
    if (first > last) return protectedText({});
    return protectedPlain(string.substr(first - 1, last - first + 1));
}

// ---- DATATYPE, LENGTH, case -------------------------------------------

std::string dataTypeOf(Interpreter& in, std::string_view argument) {
    // Markers are not stripped here, so the framing of a protected block counts as non-digits and
    // gives CHAR.
    std::string value = valueIfExpression(in, argument);
    std::size_t pos = (!value.empty() && value[0] == '-') ? 1 : 0;
    // An empty value or a lone "-" leaves nothing to test, so both come out as NUM.
    for (; pos < value.size(); ++pos) {
        if (!isDigit(value[pos])) return protectedText("CHAR");
    }
    return protectedText("NUM");
}

// The expression is evaluated before counting, so 10+5 has length 2, the size of "15".
std::string lengthOf(Interpreter& in, std::string_view argument) {
    return std::to_string(stripMarkers(valueIfExpression(in, argument)).size());
}

// Header and escape bytes are never letters, so converting every byte keeps
// the framing of protected text intact.
std::string withCase(std::string_view argument, char (*convert)(char)) {
    std::string out(argument);
    for (char& c : out) c = convert(c);
    return out;
}

// ---- SYSDSN ---------------------------------------------------------------

std::string datasetStatus(Interpreter& in, std::string_view argument) {
    std::string plain = stripMarkers(argument);
    std::size_t first = 0;
    while (first < plain.size() && isBlank(plain[first])) ++first;
    // Blanks alone count as no name, and the file lookup is skipped.
    if (first == plain.size()) return protectedText("MISSING DATASET NAME");
    std::string path = datasetPath(in.platform, std::string_view(plain).substr(first));
    bool found = !in.platform.findFiles(path).empty();
    return protectedText(found ? "OK" : "NOT FOUND");
}

// ---- SYSINDEX -------------------------------------------------------------

std::string indexOf(Interpreter& in, std::string_view argument) {
    std::string text(argument);
    // Folding needle and haystack together makes the search ignore case unless asis is set. It
    // must precede the views taken into text below.
    if (!in.options.asis) text = withCase(text, toUpperAscii);

    // Commas inside protected text do not split the argument.
    std::vector<std::size_t> commas;
    for (std::size_t pos = 0; pos < text.size();) {
        // A nonzero size means a marked unit starts here; it is stepped over whole.
        if (std::size_t size = markedUnitSize(text, pos); size > 0) {
            pos += size;
            continue;
        }
        if (text[pos] == ',') commas.push_back(pos);
        ++pos;
    }
    if (commas.empty() || commas.size() > 2) raiseCondition(in, 708, Message::InvalidStringRange);
    std::string_view all = text;
    std::string_view needleText = all.substr(0, commas[0]);
    // With "B,ABAB,3" the commas stand at 1 and 6, the haystack is "ABAB", and the search from
    // position 3 returns 4.
    std::size_t haystackEnd = commas.size() == 2 ? commas[1] : all.size();
    std::string_view haystackText = all.substr(commas[0] + 1, haystackEnd - commas[0] - 1);

    std::int32_t start = 1;
    if (commas.size() == 2) {
        start = toInteger(evaluateExpression(in, all.substr(commas[1] + 1)));
        if (start < 0) raiseCondition(in, 712, Message::InvalidStringRange);
        if (start == 0) start = 1;
    }
    std::string needle = stripMarkers(needleText);
    std::string haystack = stripMarkers(haystackText);
    // An empty haystack is refused as well, because start is at least 1 by now.
    if (static_cast<std::size_t>(start) > haystack.size()) raiseCondition(in, 712, Message::InvalidStringRange);
    std::size_t found = haystack.find(needle, static_cast<std::size_t>(start - 1));
    return found == std::string::npos ? std::string("0") : std::to_string(found + 1);
}

}  // namespace

namespace {

// Every reference name is looked up here, so the lookup is one slot of a
// table made from builtinNames: the slot of a name is its length plus its
// last letter, folded, modulo the table size, and no two names share one.
constexpr std::size_t nameSlotCount = 32;

// name must not be empty, as back() is read. For "str", 3 plus 114 for "r" is 117, which gives
// slot 21.
constexpr std::size_t nameSlot(std::string_view name) {
    return (name.size() + static_cast<unsigned char>(toLowerAscii(name.back()))) % nameSlotCount;
}

struct BuiltinNameSlots {
    std::array<std::uint8_t, nameSlotCount> function{};   // function number, 0 for none
    bool distinct = true;
    constexpr BuiltinNameSlots() {
        for (std::size_t i = 0; i < builtinNames.size(); ++i) {
            std::size_t slot = nameSlot(builtinNames[i]);
            // A taken slot would be overwritten by the later name and hide the earlier one, so the
            // clash is recorded for the static_assert.
            if (function[slot] != 0) distinct = false;
            function[slot] = static_cast<std::uint8_t>(i + 1);
        }
    }
};
constexpr BuiltinNameSlots builtinNameSlots{};
static_assert(builtinNameSlots.distinct, "two built-in names share a slot: change nameSlot");

}  // namespace

std::optional<BuiltinFunction> findBuiltinFunction(std::string_view name) {
    // The shortest built-in name has 3 letters and the longest 8; this also keeps an empty name
    // away from nameSlot.
    if (name.size() < 3 || name.size() > 8) return std::nullopt;
    std::uint8_t number = builtinNameSlots.function[nameSlot(name)];
    // A filled slot is only a candidate: "abr" also lands in slot 21 and is turned down by the
    // comparison with "str".
    if (number == 0 || !equalsIgnoreCase(name, builtinNames[number - 1u])) return std::nullopt;
    return static_cast<BuiltinFunction>(number);
}

std::string callBuiltinFunction(Interpreter& in, BuiltinFunction function, std::string_view argument) {
    switch (function) {
    case BuiltinFunction::Str:
    case BuiltinFunction::Nrstr:
    case BuiltinFunction::Sysnsub:
        // The argument is already marked text, so it is wrapped as it stands and nothing in it is
        // evaluated.
        return protectedText(argument);
    case BuiltinFunction::Eval:
        // Evaluates without asking looksLikeExpression first, unlike DATATYPE and LENGTH.
        return evaluateExpression(in, argument);
    case BuiltinFunction::Substr:
        return substringOf(in, argument);
    case BuiltinFunction::Datatype:
        return dataTypeOf(in, argument);
    case BuiltinFunction::Length:
        return lengthOf(in, argument);
    case BuiltinFunction::Syscaps:
        return withCase(argument, toUpperAscii);
    case BuiltinFunction::Sysdsn:
        return datasetStatus(in, argument);
    case BuiltinFunction::Sysindex:
        return indexOf(in, argument);
    case BuiltinFunction::Syslc:
        return withCase(argument, toLowerAscii);
    }
    return {};
}

}  // namespace korven
