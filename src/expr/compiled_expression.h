#pragma once
// An expression of integers compiled once from a statement's text: its
// references bound to their variables and its operators in postfix order.
//
// It stands for what substituting the text with evaluation gives only while
// every value it reads is an integer and nothing could make the textual
// reading differ; whenever a value could, evaluate() gives nullopt and the
// caller takes the textual path, which stays the reference.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/expr_state.h"
#include "expr/variable_store.h"

namespace korven {

struct Interpreter;
class CompiledBuiltinCall;

enum class CompiledStep : std::uint8_t {
    Number, Reference, Call,
    Negate, Keep,
    Add, Subtract, Multiply, Divide, Remainder, Power,
    Equal, Greater, Less, GreaterEqual, LessEqual, NotEqual, NotGreater, NotLess,
    And, Or,
};

struct CompiledOperation {
    CompiledStep step;
    // Number: whether its text begins with "1" (what AND and OR read).
    bool leadsWithOne = false;
    // Reference: whether a sign stands right before it, where a negative
    // value's own "-" would read as a second sign.
    bool afterSign = false;
    // Where a two-operand step finds its right operand: on the stack, or,
    // folded in from the Number or Reference step that would push it, in
    // the fields above and below.
    enum class Right : std::uint8_t { Stack, Number, Reference };
    Right right = Right::Stack;
    std::int32_t number = 0;       // Number: its value
    std::uint32_t reference = 0;   // Reference: index into references; Call: into calls
};

// A variable a compiled form reads or writes, with the handle found under
// the store's generation.
struct BoundReference {
    enum class Kind : std::uint8_t { Variable, Lastcc, Maxcc };
    std::string name;
    Kind kind = Kind::Variable;
    Variable* handle = nullptr;
    std::uint64_t generation = ~std::uint64_t{0};
    std::uint64_t creations = 0;

    // The variable the name stands for now, or nullptr when there is none.
    // A name that a PROC statement bound under the store's generation takes
    // its record from the parameters without a lookup.
    Variable* bind(Interpreter& in);
    Variable* bind(const VariableStore& store, const ParameterBindings& parameters) {
        if (!store.findingHolds(handle, generation, creations)) rebind(store, &parameters);
        return handle;
    }
    Variable* bind(const VariableStore& store) {
        if (!store.findingHolds(handle, generation, creations)) rebind(store, nullptr);
        return handle;
    }

    // A value that is exactly "&NAME", NAME a plain variable, is scanned
    // again by the next pass, which inserts NAME's value, and so on while
    // passes remain. Follows that chain from first, whose value begins with
    // "&", to the variable whose value the passes leave in the text (nullptr
    // when that one is unset: the empty text). False where the chain takes
    // another shape or needs more passes than SYSSCAN allows; the caller
    // then takes the textual path. The text after the reference must be
    // one that cannot join the inserted name, which the caller checks.
    bool followChain(Interpreter& in, Variable& first, Variable*& end);

private:
    void rebind(const VariableStore& store, const ParameterBindings* parameters);

    // The first link of the last chain followed, found under chainGeneration.
    std::string chainName;
    Variable* chainTarget = nullptr;
    std::uint64_t chainGeneration = ~std::uint64_t{0};
    std::uint64_t chainCreations = 0;
};

// An integer a compiled form worked out, or none. It is one word, which
// comes back in a register: an optional built in memory and read back
// whole stalls the store forwarding at every evaluation.
class ComputedNumber {
public:
    ComputedNumber(std::int32_t value) : word(static_cast<std::uint32_t>(value)) {}
    ComputedNumber(std::nullopt_t) : word(none) {}

    explicit operator bool() const { return word != none; }
    std::int32_t operator*() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(word)); }
    operator std::optional<std::int32_t>() const {
        return *this ? std::optional<std::int32_t>(**this) : std::nullopt;
    }

private:
    static constexpr std::uint64_t none = std::uint64_t{1} << 32;
    std::uint64_t word;
};

class CompiledExpression {
public:
    // nullopt when the text is no expression of this shape: integers and
    // references joined by operators, whose value is a computed number.
    // callNesting: the built-in calls this text stands inside (EVAL's
    // argument), which bounds how deep calls may nest in all.
    static std::optional<CompiledExpression> compile(std::string_view text, int callNesting = 0);

    ComputedNumber evaluate(Interpreter& in);

    CompiledExpression();
    CompiledExpression(CompiledExpression&&) noexcept;
    CompiledExpression& operator=(CompiledExpression&&) noexcept;
    ~CompiledExpression();

private:
    std::vector<CompiledOperation> operations;
    std::vector<BoundReference> references;
    // Calls of LENGTH, SYSINDEX and EVAL, whose plain results are numbers,
    // and the passes the textual path needs to evaluate them all.
    std::vector<CompiledBuiltinCall> calls;
    int passesNeeded = 0;
    std::size_t depth = 0;   // stack entries the operations need

    friend class ExpressionCompiler;
};

// A reference to a plain variable name (no system variable, no built-in
// function name), or nullopt.
std::optional<BoundReference> bindableName(std::string_view name);

}  // namespace korven
