#include "expr/compiled_expression.h"

#include <array>

#include "expr/builtins.h"
#include "expr/compiled_builtin_call.h"
#include "expr/system_variables.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

// ---- Reading the text ------------------------------------------------

enum class Lexeme : std::uint8_t {
    End, Number, Reference, Call, Plus, Minus, Times, Slash, DoubleSlash, DoubleStar,
    Open, Close, Comparison, And, Or,
};

struct Token {
    Lexeme lexeme;
    CompiledStep comparison = CompiledStep::Equal;   // of a Comparison
    std::string_view text = {};                       // Number digits, Reference name
    std::uint32_t call = 0;                           // of a Call: index into the calls
};

// The functions whose plain result is a decimal number.
bool givesNumber(BuiltinFunction function) {
    return function == BuiltinFunction::Length || function == BuiltinFunction::Sysindex ||
           function == BuiltinFunction::Eval;
}

// Bytes that may stand beside a reference or a number without joining it:
// once a value is inserted, the text must still break into the same tokens.
bool separates(char c) {
    switch (c) {
    case ' ': case '\t': case '\r': case '+': case '-': case '*': case '/':
    case '=': case '(': case ')': case '<': case '>': case '^': case '|':
        return true;
    default:
        return false;
    }
}

// Reads the text into tokens as the tokenizer would read the substituted
// text; false for anything outside the compiled shape.
bool readTokens(std::string_view text, std::vector<Token>& tokens, std::vector<CompiledBuiltinCall>& calls,
                int callNesting) {
    std::size_t pos = 0;
    auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    while (true) {
        while (at(pos) == ' ' || at(pos) == '\t' || at(pos) == '\r') ++pos;
        if (pos >= text.size()) break;
        char c = text[pos];
        if (c == '&') {
            if (at(pos + 1) == '&') {
                // "&&" becomes a byte that only a delimiter keeps from
                // joining the number before it.
                if (pos > 0 && !separates(text[pos - 1])) return false;
                if (isNameChar(at(pos + 2)) || at(pos + 2) == '&') return false;
                tokens.push_back({Lexeme::And});
                pos += 2;
                continue;
            }
            if (!isNameStart(at(pos + 1))) return false;
            if (pos > 0 && !separates(text[pos - 1])) return false;
            std::size_t end = pos + 1;
            while (isNameChar(at(end))) ++end;
            std::string_view name = text.substr(pos + 1, end - pos - 1);
            if (std::optional<BuiltinFunction> function = findBuiltinFunction(name)) {
                if (!givesNumber(*function) || at(end) != '(') return false;
                ++end;
                std::optional<CompiledBuiltinCall> call = CompiledBuiltinCall::compile(*function, text, end, callNesting);
                if (!call) return false;
                if (end < text.size() && !separates(text[end])) return false;
                tokens.push_back({Lexeme::Call, CompiledStep::Equal, {}, static_cast<std::uint32_t>(calls.size())});
                calls.push_back(std::move(*call));
                pos = end;
                continue;
            }
            if (end < text.size() && !separates(text[end])) return false;
            tokens.push_back({Lexeme::Reference, CompiledStep::Equal, name});
            pos = end;
            continue;
        }
        if (isDigit(c)) {
            std::size_t end = pos;
            while (end < text.size() && !isDelimiter(text[end])) {
                if (!isDigit(text[end])) return false;
                ++end;
            }
            if (end < text.size() && !separates(text[end])) return false;
            tokens.push_back({Lexeme::Number, CompiledStep::Equal, text.substr(pos, end - pos)});
            pos = end;
            continue;
        }
        char next = at(pos + 1);
        Token token{Lexeme::End};
        std::size_t length = 1;
        switch (c) {
        case '+': token.lexeme = Lexeme::Plus; break;
        case '-': token.lexeme = Lexeme::Minus; break;
        case '(': token.lexeme = Lexeme::Open; break;
        case ')': token.lexeme = Lexeme::Close; break;
        case '=': token = {Lexeme::Comparison, CompiledStep::Equal}; break;
        case '|':
            token.lexeme = Lexeme::Or;
            if (next == '|') length = 2;
            break;
        case '*':
            token.lexeme = next == '*' ? Lexeme::DoubleStar : Lexeme::Times;
            if (next == '*') length = 2;
            break;
        case '/':
            token.lexeme = next == '/' ? Lexeme::DoubleSlash : Lexeme::Slash;
            if (next == '/') length = 2;
            break;
        case '>':
        case '<': {
            bool greater = c == '>';
            token.lexeme = Lexeme::Comparison;
            if (next == '=') {
                token.comparison = greater ? CompiledStep::GreaterEqual : CompiledStep::LessEqual;
                length = 2;
            } else {
                token.comparison = greater ? CompiledStep::Greater : CompiledStep::Less;
            }
            break;
        }
        case '^': {
            // The tokenizer takes "^" with every "=", ">" and "<" after it;
            // only three of those runs are operators.
            while (next == '=' || next == '>' || next == '<') next = at(pos + ++length);
            if (length != 2) return false;
            token.lexeme = Lexeme::Comparison;
            char sign = text[pos + 1];
            token.comparison = sign == '=' ? CompiledStep::NotEqual
                             : sign == '>' ? CompiledStep::NotGreater : CompiledStep::NotLess;
            break;
        }
        default:
            return false;
        }
        tokens.push_back(token);
        pos += length;
    }
    tokens.push_back({Lexeme::End});
    return true;
}

// Whether the value is written as digits beginning with "1".
bool leadingDigitIsOne(std::int32_t value) {
    if (value <= 0) return false;
    auto digits = static_cast<std::uint32_t>(value);
    while (digits >= 10) digits /= 10;
    return digits == 1;
}

std::int32_t digitsValue(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits) value = value * 10u + static_cast<std::uint32_t>(c - '0');
    return static_cast<std::int32_t>(value);
}

}  // namespace

// ---- Compiling ---------------------------------------------------------

// Recursive descent by the evaluator's levels, lowest first; each parse
// gives whether its value's text is a computed number (false for an
// operand, or a "+" sign over one, whose text stays as written).
class ExpressionCompiler {
public:
    ExpressionCompiler(std::vector<Token>& tokens, CompiledExpression& out) : tokens(tokens), out(out) {}

    bool compile() {
        std::optional<bool> computed = orLevel();
        if (!computed || tokens[pos].lexeme != Lexeme::End) return false;
        return *computed && out.depth <= maxDepth;
    }

    static constexpr std::size_t maxDepth = 32;

private:
    using Level = std::optional<bool>;

    const Token& current() const { return tokens[pos]; }

    void emit(CompiledOperation operation, int stackChange) {
        out.operations.push_back(operation);
        depth += stackChange;
        if (depth > out.depth) out.depth = depth;
    }

    // A number or reference as the right operand is read by the step
    // itself: in postfix order the right operand is the last step when
    // that pushes a single value.
    void binary(CompiledStep step) {
        std::vector<CompiledOperation>& operations = out.operations;
        if (!operations.empty()) {
            CompiledOperation& last = operations.back();
            if (last.step == CompiledStep::Number || last.step == CompiledStep::Reference) {
                last.right = last.step == CompiledStep::Number ? CompiledOperation::Right::Number
                                                               : CompiledOperation::Right::Reference;
                last.step = step;
                --depth;
                return;
            }
        }
        emit({step}, -1);
    }

    Level orLevel() {
        Level left = andLevel();
        while (left && current().lexeme == Lexeme::Or) {
            ++pos;
            if (!andLevel()) return std::nullopt;
            binary(CompiledStep::Or);
            left = true;
        }
        return left;
    }

    Level andLevel() {
        Level left = comparisonLevel();
        while (left && current().lexeme == Lexeme::And) {
            ++pos;
            if (!comparisonLevel()) return std::nullopt;
            binary(CompiledStep::And);
            left = true;
        }
        return left;
    }

    Level comparisonLevel() {
        Level left = additiveLevel();
        while (left && current().lexeme == Lexeme::Comparison) {
            CompiledStep step = current().comparison;
            ++pos;
            if (!additiveLevel()) return std::nullopt;
            binary(step);
            left = true;
        }
        return left;
    }

    Level additiveLevel() {
        Level left = multiplicativeLevel();
        while (left && (current().lexeme == Lexeme::Plus || current().lexeme == Lexeme::Minus)) {
            CompiledStep step = current().lexeme == Lexeme::Plus ? CompiledStep::Add : CompiledStep::Subtract;
            ++pos;
            if (!multiplicativeLevel()) return std::nullopt;
            binary(step);
            left = true;
        }
        return left;
    }

    Level multiplicativeLevel() {
        Level left = powerLevel();
        while (left) {
            CompiledStep step;
            switch (current().lexeme) {
            case Lexeme::Times: step = CompiledStep::Multiply; break;
            case Lexeme::Slash: step = CompiledStep::Divide; break;
            case Lexeme::DoubleSlash: step = CompiledStep::Remainder; break;
            default: return left;
            }
            ++pos;
            if (!powerLevel()) return std::nullopt;
            binary(step);
            left = true;
        }
        return left;
    }

    // "**" is right-associative: its right operand is a power level again.
    Level powerLevel() {
        Level left = signLevel();
        if (left && current().lexeme == Lexeme::DoubleStar) {
            ++pos;
            if (!powerLevel()) return std::nullopt;
            binary(CompiledStep::Power);
            left = true;
        }
        return left;
    }

    Level signLevel() {
        if (current().lexeme != Lexeme::Plus && current().lexeme != Lexeme::Minus) return primary(false);
        bool negate = current().lexeme == Lexeme::Minus;
        ++pos;
        Level operand = primary(true);
        if (!operand) return std::nullopt;
        emit({negate ? CompiledStep::Negate : CompiledStep::Keep}, 0);
        return negate ? true : *operand;
    }

    Level primary(bool afterSign) {
        const Token& token = current();
        switch (token.lexeme) {
        case Lexeme::Open: {
            ++pos;
            Level inner = orLevel();
            if (!inner) return std::nullopt;
            // A missing ")" at the end of the text is accepted.
            if (current().lexeme == Lexeme::Close) {
                ++pos;
            } else if (current().lexeme != Lexeme::End) {
                return std::nullopt;
            }
            return inner;
        }
        case Lexeme::Number: {
            CompiledOperation operation{CompiledStep::Number};
            operation.number = digitsValue(token.text);
            operation.leadsWithOne = token.text.front() == '1';
            emit(operation, 1);
            ++pos;
            return false;
        }
        case Lexeme::Call: {
            // A number written where the call stood: an operand like any.
            CompiledOperation operation{CompiledStep::Call};
            operation.afterSign = afterSign;
            operation.reference = token.call;
            emit(operation, 1);
            ++pos;
            return false;
        }
        case Lexeme::Reference: {
            std::optional<BoundReference> reference = bindableName(token.text);
            if (!reference) return std::nullopt;
            CompiledOperation operation{CompiledStep::Reference};
            operation.afterSign = afterSign;
            operation.reference = static_cast<std::uint32_t>(out.references.size());
            out.references.push_back(std::move(*reference));
            emit(operation, 1);
            ++pos;
            return false;
        }
        default:
            // An empty operand: the textual path reads (and reports) it.
            return std::nullopt;
        }
    }

    std::vector<Token>& tokens;
    CompiledExpression& out;
    std::size_t pos = 0;
    std::size_t depth = 0;
};

std::optional<BoundReference> bindableName(std::string_view name) {
    if (findSystemVariable(name) || findBuiltinFunction(name)) return std::nullopt;
    BoundReference reference;
    reference.name = std::string(name);
    if (equalsIgnoreCase(name, "lastcc")) reference.kind = BoundReference::Kind::Lastcc;
    if (equalsIgnoreCase(name, "maxcc")) reference.kind = BoundReference::Kind::Maxcc;
    return reference;
}

CompiledExpression::CompiledExpression() = default;
CompiledExpression::CompiledExpression(CompiledExpression&&) noexcept = default;
CompiledExpression& CompiledExpression::operator=(CompiledExpression&&) noexcept = default;
CompiledExpression::~CompiledExpression() = default;

std::optional<CompiledExpression> CompiledExpression::compile(std::string_view text, int callNesting) {
    std::vector<Token> tokens;
    std::vector<CompiledBuiltinCall> calls;
    if (!readTokens(text, tokens, calls, callNesting)) return std::nullopt;
    // The descent recurses once per level of nesting at most per token: a
    // long text is left to the evaluator, which needs no native stack.
    constexpr std::size_t maxTokens = 256;
    if (tokens.size() > maxTokens) return std::nullopt;
    // Only a text holding one of the signs below is evaluated at all.
    bool evaluated = false;
    for (const Token& token : tokens) {
        switch (token.lexeme) {
        case Lexeme::Plus: case Lexeme::Minus: case Lexeme::Times: case Lexeme::Slash:
        case Lexeme::DoubleSlash: case Lexeme::DoubleStar: case Lexeme::Comparison:
            evaluated = true;
            break;
        default:
            break;
        }
    }
    if (!evaluated) return std::nullopt;
    CompiledExpression expression;
    if (!ExpressionCompiler(tokens, expression).compile()) return std::nullopt;
    for (const CompiledBuiltinCall& call : calls) {
        expression.passesNeeded = std::max(expression.passesNeeded, call.passes());
    }
    expression.calls = std::move(calls);
    return expression;
}

// ---- Running -----------------------------------------------------------

void ParameterBindings::add(std::uint64_t storeGeneration, std::string_view name, Variable* record) {
    if (storeGeneration != generation) {
        generation = storeGeneration;
        records.clear();
    }
    constexpr std::size_t keptRecords = 8;
    if (records.size() < keptRecords && sameVariableName(record->name.view(), name)) records.push_back(record);
}

// The records of the generation are alive: their scope has not ended.
Variable* ParameterBindings::find(std::uint64_t storeGeneration, std::string_view name) const {
    if (storeGeneration != generation) return nullptr;
    for (Variable* record : records) {
        if (sameVariableName(record->name.view(), name)) return record;
    }
    return nullptr;
}

Variable* BoundReference::bind(Interpreter& in) { return bind(in.store, in.expr.parameterBindings); }

void BoundReference::rebind(const VariableStore& store, const ParameterBindings* parameters) {
    Variable* parameter = parameters ? parameters->find(store.generation, name) : nullptr;
    handle = parameter ? parameter : findVisibleVariable(store, name);
    generation = store.generation;
    creations = store.creations;
}

namespace {

// The NAME of a value that is exactly "&NAME", NAME a name the next pass
// would take whole and look up as a stored variable; empty otherwise.
std::string_view chainedName(std::string_view value) {
    if (value.size() < 2 || value[0] != '&' || !isNameStart(value[1])) return {};
    for (char c : value.substr(2)) {
        if (!isNameChar(c)) return {};
    }
    std::string_view name = value.substr(1);
    if (findSystemVariable(name) || findBuiltinFunction(name)) return {};
    // The texts owed to lastcc and maxcc are the textual path's to settle.
    if (equalsIgnoreCase(name, "lastcc") || equalsIgnoreCase(name, "maxcc")) return {};
    return name;
}

Variable* visibleVariable(Interpreter& in, std::string_view name) { return findVisibleVariable(in.store, name); }

}  // namespace

bool BoundReference::followChain(Interpreter& in, Variable& first, Variable*& end) {
    Variable* current = &first;
    // Pass 1 inserted first's value; each link needs one pass more.
    for (int pass = 1;; ++pass) {
        std::string_view value = valueText(*current);
        if (value.empty() || value[0] != '&') {
            end = current;
            return true;
        }
        if (pass >= in.exec.scanLimit) return false;
        std::string_view name = chainedName(value);
        if (name.empty()) return false;
        Variable* next;
        if (current == &first) {
            // The first link is looked up once while its name and the
            // store's names stay as they were.
            if (!in.store.findingHolds(chainTarget, chainGeneration, chainCreations) || chainName != name) {
                chainName.assign(name);
                chainTarget = visibleVariable(in, name);
                chainGeneration = in.store.generation;
                chainCreations = in.store.creations;
            }
            next = chainTarget;
        } else {
            next = visibleVariable(in, name);
        }
        if (!next || !next->hasValue) {
            end = nullptr;
            return true;
        }
        current = next;
    }
}

namespace {

// A reference's value into value and leads, or false when its text is no
// plain integer (or is negative where its "-" would read as a second sign).
// Out-parameters rather than a returned pair: a pair built in memory and
// read back whole stalls the store forwarding on every operand.
bool referenceValue(Interpreter& in, BoundReference& reference, bool afterSign, std::int32_t& value,
                    std::int8_t& leads) {
    const ConditionCodes& codes = in.codes;
    if (reference.kind == BoundReference::Kind::Lastcc && codes.lastccOwed) {
        if (afterSign && codes.owedLastcc < 0) return false;
        value = codes.owedLastcc;
        leads = -1;
        return true;
    }
    if (reference.kind == BoundReference::Kind::Maxcc && codes.maxccOwed) {
        if (afterSign && codes.owedMaxcc < 0) return false;
        value = codes.owedMaxcc;
        leads = -1;
        return true;
    }
    Variable* variable = reference.bind(in.store, in.expr.parameterBindings);
    if (!variable) return false;
    // A reference stands between separators, so a chained name cannot
    // take in the text after it.
    if (variable->numberState != NumberState::Integer && numberStateOf(*variable) != NumberState::Integer &&
        (!reference.followChain(in, *variable, variable) || !variable ||
         numberStateOf(*variable) != NumberState::Integer)) {
        return false;
    }
    // A number whose text is owed is written without leading zeros.
    if (variable->textOwed) {
        if (afterSign && variable->number < 0) return false;
        value = variable->number;
        leads = -1;
        return true;
    }
    char first = variable->value.view().front();
    if (afterSign && first == '-') return false;
    value = variable->number;
    leads = static_cast<std::int8_t>(first == '1');
    return true;
}

std::int32_t wrapped(std::uint32_t value) { return static_cast<std::int32_t>(value); }

std::uint32_t power(std::uint32_t base, std::int32_t exponent) {
    std::uint32_t result = 1;
    for (auto e = static_cast<std::uint32_t>(exponent); e > 0; e >>= 1) {
        if (e & 1u) result *= base;
        base *= base;
    }
    return result;
}

bool orderHolds(CompiledStep step, std::int32_t a, std::int32_t b) {
    switch (step) {
    case CompiledStep::Equal: return a == b;
    case CompiledStep::Greater: return a > b;
    case CompiledStep::Less: return a < b;
    case CompiledStep::GreaterEqual: return a >= b;
    case CompiledStep::LessEqual: return a <= b;
    case CompiledStep::NotEqual: return a != b;
    case CompiledStep::NotGreater: return a <= b;
    default: return a >= b;
    }
}

}  // namespace

ComputedNumber CompiledExpression::evaluate(Interpreter& in) {
    // With fewer passes a call would stay unevaluated in the text.
    if (passesNeeded > in.exec.scanLimit) return std::nullopt;
    // The values and their leading-digit notes in two arrays, and the right
    // operand in two scalars, so that no pair is stored and loaded whole.
    std::array<std::int32_t, ExpressionCompiler::maxDepth> values;
    std::array<std::int8_t, ExpressionCompiler::maxDepth> leads;
    std::size_t top = 0;
    // Each two-operand step takes its right operand off the stack (or from
    // where it folded it in) and writes its result over the left one.
    std::int32_t b = 0;
    std::int8_t bLeads = -1;
    auto takeRight = [&](const CompiledOperation& operation) {
        switch (operation.right) {
        case CompiledOperation::Right::Stack:
            --top;
            b = values[top];
            bLeads = leads[top];
            return true;
        case CompiledOperation::Right::Number:
            b = operation.number;
            bLeads = static_cast<std::int8_t>(operation.leadsWithOne);
            return true;
        case CompiledOperation::Right::Reference:
            break;
        }
        return referenceValue(in, references[operation.reference], operation.afterSign, b, bLeads);
    };
    auto number = [](std::int32_t value) { return static_cast<std::uint32_t>(value); };
    auto setTop = [&](std::int32_t value) {
        values[top - 1] = value;
        leads[top - 1] = -1;
    };
    auto leadsWithOne = [&](std::int32_t value, std::int8_t lead) {
        return lead < 0 ? leadingDigitIsOne(value) : lead != 0;
    };
    for (const CompiledOperation& operation : operations) {
        switch (operation.step) {
        case CompiledStep::Number:
            values[top] = operation.number;
            leads[top] = static_cast<std::int8_t>(operation.leadsWithOne);
            ++top;
            break;
        case CompiledStep::Reference:
            if (!referenceValue(in, references[operation.reference], operation.afterSign, values[top], leads[top])) {
                return std::nullopt;
            }
            ++top;
            break;
        case CompiledStep::Call: {
            std::optional<std::int32_t> value = calls[operation.reference].runNumber(in);
            // A negative result's own "-" would read as a second sign.
            if (!value || (operation.afterSign && *value < 0)) return std::nullopt;
            ++top;
            setTop(*value);
            break;
        }
        case CompiledStep::Negate:
            setTop(wrapped(0u - number(values[top - 1])));
            break;
        case CompiledStep::Keep:
            break;
        case CompiledStep::Add:
            if (!takeRight(operation)) return std::nullopt;
            setTop(wrapped(number(values[top - 1]) + number(b)));
            break;
        case CompiledStep::Subtract:
            if (!takeRight(operation)) return std::nullopt;
            setTop(wrapped(number(values[top - 1]) - number(b)));
            break;
        case CompiledStep::Multiply:
            if (!takeRight(operation)) return std::nullopt;
            setTop(wrapped(number(values[top - 1]) * number(b)));
            break;
        case CompiledStep::Power: {
            if (!takeRight(operation)) return std::nullopt;
            std::int32_t a = values[top - 1];
            setTop(b <= 0 ? 1 : wrapped(power(number(a), b)));
            break;
        }
        case CompiledStep::Divide:
        case CompiledStep::Remainder: {
            if (!takeRight(operation)) return std::nullopt;
            std::int32_t a = values[top - 1];
            bool divide = operation.step == CompiledStep::Divide;
            std::int32_t result;
            // The textual path raises the division by zero.
            if (b == 0) return std::nullopt;
            if (b == -1) {
                result = divide ? wrapped(0u - number(a)) : 0;
            } else {
                result = divide ? a / b : a % b;
            }
            setTop(result);
            break;
        }
        case CompiledStep::And:
            if (!takeRight(operation)) return std::nullopt;
            setTop(leadsWithOne(values[top - 1], leads[top - 1]) && leadsWithOne(b, bLeads));
            break;
        case CompiledStep::Or:
            if (!takeRight(operation)) return std::nullopt;
            setTop(leadsWithOne(values[top - 1], leads[top - 1]) || leadsWithOne(b, bLeads));
            break;
        case CompiledStep::Equal:
        case CompiledStep::Greater:
        case CompiledStep::Less:
        case CompiledStep::GreaterEqual:
        case CompiledStep::LessEqual:
        case CompiledStep::NotEqual:
        case CompiledStep::NotGreater:
        case CompiledStep::NotLess:
            if (!takeRight(operation)) return std::nullopt;
            setTop(orderHolds(operation.step, values[top - 1], b));
            break;
        }
    }
    return values[0];
}

}  // namespace korven
