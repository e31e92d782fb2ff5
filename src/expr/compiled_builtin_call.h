#pragma once
// A built-in call compiled once from a statement's text: its argument as
// literal runs, bound references and nested calls, and the pass in which
// the textual passes would evaluate it.
//
// It gives the call's result only while nothing could make the textual
// reading differ: the values inserted hold no "&" to rescan (NRSTR, which
// never rescans, excepted) and no NUL or marker byte; numbers are plain
// digits; the function would raise no error; an argument that LENGTH or
// DATATYPE would evaluate is left to the evaluator. Otherwise run() misses
// and the caller takes the textual path, which stays the reference.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expr/builtins.h"
#include "expr/compiled_expression.h"

namespace korven {

struct Interpreter;

// Where protected results stand in a plain text: start and size of each,
// in order.
using ProtectedSpans = std::vector<std::pair<std::size_t, std::size_t>>;

class CompiledBuiltinCall {
public:
    // The call of function whose argument starts at text[pos], just after
    // its "("; pos is left after the closing ")". nullopt for an argument
    // this form does not cover ("&&", a lone "&", no closing ")", a system
    // variable, SYSDSN, calls nested too deep).
    static std::optional<CompiledBuiltinCall> compile(BuiltinFunction function, std::string_view text,
                                                      std::size_t& pos, int nesting = 0);

    // Whether the result is a ProtectedBlock (else plain text rescanned in
    // the next pass), and whether that plain text is a decimal number.
    bool protectedResult() const;
    bool numericResult() const;
    // The pass in which the textual passes evaluate the call: one after the
    // last replacement inside its argument.
    int passes() const { return evaluationPass; }

    // The result's text (a protected result's content, markers stripped),
    // valid until the next run; false when the textual path must run.
    bool run(Interpreter& in, std::string_view& result);
    // The value of a call with a numeric result.
    std::optional<std::int32_t> runNumber(Interpreter& in);

    CompiledBuiltinCall(CompiledBuiltinCall&&) noexcept;
    CompiledBuiltinCall& operator=(CompiledBuiltinCall&&) noexcept;
    ~CompiledBuiltinCall();

private:
    explicit CompiledBuiltinCall(BuiltinFunction function) : function(function) {}

    struct Piece {
        enum class Kind : std::uint8_t { Literal, Reference, Call };
        Kind kind;
        std::string literal;
        std::size_t index = 0;   // into references or calls
    };

    bool assembleArgument(Interpreter& in);
    std::optional<std::int32_t> numberOf(Interpreter& in);
    bool substring(std::string_view& result);
    std::optional<std::int32_t> position(Interpreter& in);
    bool argumentLooksLikeExpression();

    BuiltinFunction function;
    int evaluationPass = 1;
    std::vector<Piece> pieces;
    std::vector<BoundReference> references;
    std::vector<CompiledBuiltinCall> calls;
    std::unique_ptr<CompiledExpression> expression;   // EVAL's argument

    // Reused from run to run: the argument with markers stripped, where the
    // protected results of nested calls stand in it, and work texts.
    std::string argument;
    ProtectedSpans protectedSpans;
    std::string work;
};

// The text a bound reference inserts: its variable's value, a code owed to
// LASTCC or MAXCC, or the empty text.
std::string_view boundReferenceText(Interpreter& in, BoundReference& reference, char (&digits)[8]);

// Bytes no compiled piece inserts: NUL, and the marker bytes 0xFD to 0xFF.
bool isSpecialByte(char c);
// Whether a value goes into the text as it is: no such byte, and where the
// next pass scans it again, no "&".
enum class Rescan { No, Yes };
bool insertsAsItIs(std::string_view value, Rescan rescan);

// Marked text as the passes write it: plain text in which the given spans
// are ProtectedBlocks.
void appendWithProtectedSpans(std::string& out, std::string_view plain, const ProtectedSpans& spans);
// Whether that marked text looks like an expression; scratch is work space.
bool looksLikeExpressionWithSpans(std::string_view plain, const ProtectedSpans& spans, std::string& scratch);

}  // namespace korven
