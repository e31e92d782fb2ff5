#pragma once
// A text of literal runs and variable references compiled once from a
// statement's text: what substituting it gives while no value inserted
// holds an "&" or a byte 0xFD to 0xFF (nothing for a second pass to do,
// nothing marked) and, where evaluation is asked for, while neither the
// text nor a value holds a sign that makes an expression.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/compiled_expression.h"
#include "expr/substitution.h"

namespace korven {

struct Interpreter;

class CompiledText {
public:
    // nullopt when the text holds anything but literal bytes, "&&" and
    // references to plain variables (or, with evaluation asked for, a sign
    // of an expression).
    static std::optional<CompiledText> compile(std::string_view text, Evaluate evaluate);

    // The substituted text into out; false when a value calls for the
    // textual path.
    bool substitute(Interpreter& in, std::string& out);

private:
    struct Piece {
        std::string literal;        // as it comes out: "&&" already "&"
        int reference = -1;         // index into references, or -1
    };
    std::vector<Piece> pieces;
    std::vector<BoundReference> references;
    Evaluate evaluate = Evaluate::No;
};

}  // namespace korven
