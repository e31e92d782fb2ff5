#pragma once
// A text of literal runs, variable references and built-in calls compiled
// once from a statement's text: what substituting it gives while no value
// inserted holds an "&" or a byte 0xFD to 0xFF (nothing for a further pass
// to do, nothing marked) but for a value that is exactly "&NAME", which the
// next passes replace by NAME's value, while every call gives its result
// within the SYSSCAN passes (see compiled_builtin_call.h), and, where evaluation is
// asked for, while the text that comes out does not look like an expression.
// &NRSTR(&NAME) inserts its value as it is, whatever it holds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/compiled_builtin_call.h"
#include "expr/compiled_expression.h"
#include "expr/substitution.h"

namespace korven {

struct Interpreter;

class CompiledText {
public:
    // nullopt when the text holds anything but literal bytes, "&&",
    // references to plain variables and the calls CompiledBuiltinCall covers (or,
    // with evaluation asked for, a sign of an expression outside them).
    static std::optional<CompiledText> compile(std::string_view text, Evaluate evaluate);

    // The substituted text into out; false when a value calls for the
    // textual path.
    bool substitute(Interpreter& in, std::string& out);

private:
    struct Piece {
        std::string literal;        // as the pass writes it: "&&" as its marker byte
        int reference = -1;         // index into references, or -1
        // &NRSTR(&NAME): the value inserted as it is, protected from
        // further passes and from the expression test.
        bool verbatim = false;
        int call = -1;              // index into calls, or -1
    };
    std::vector<Piece> pieces;
    std::vector<BoundReference> references;
    std::vector<CompiledBuiltinCall> calls;
    int passesNeeded = 1;
    Evaluate evaluate = Evaluate::No;
    // Whether a piece is &NRSTR(&NAME): values "&NAME" beside it are left
    // to the textual path.
    bool verbatimPieces = false;
    // Where protected results of calls stand in the output, and the marked
    // text the expression test reads when there are any.
    ProtectedSpans protectedSpans;
    std::string marked;
};

}  // namespace korven
