#include "expr/evaluator.h"

#include <optional>
#include <vector>

#include "conditions/conditions.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/marked_text.h"
#include "text/operators.h"
#include "text/tokenizer.h"

namespace korven {

bool isInteger(std::string_view text) {
    std::size_t pos = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (pos == text.size()) return false;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos])) return false;
    }
    return true;
}

std::int32_t toInteger(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    std::uint32_t value = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

namespace {

std::string numberText(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

std::uint32_t power(std::uint32_t base, std::int32_t exponent) {
    std::uint32_t result = 1;
    for (auto e = static_cast<std::uint32_t>(exponent); e > 0; e >>= 1) {
        if (e & 1u) result *= base;
        base *= base;
    }
    return result;
}

// Condition code of "Alpha item used numerically" for each operator.
int alphaCode(Operator op) {
    switch (op) {
    case Operator::Add: return 852;
    case Operator::Subtract: return 856;
    case Operator::Multiply: case Operator::Power: return 860;
    default: return 864;
    }
}

std::string integerArithmetic(Interpreter& in, Operator op, std::int32_t a, std::int32_t b) {
    auto ua = static_cast<std::uint32_t>(a);
    auto ub = static_cast<std::uint32_t>(b);
    switch (op) {
    case Operator::Add: return numberText(ua + ub);
    case Operator::Subtract: return numberText(ua - ub);
    case Operator::Multiply: return numberText(ua * ub);
    case Operator::Power: return numberText(b <= 0 ? 1u : power(ua, b));
    default: break;
    }
    if (b == 0) raiseCondition(in, 864, Message::DivisionByZero);
    // The one quotient that does not fit wraps to itself, remainder 0.
    if (b == -1) return op == Operator::Divide ? numberText(0u - ua) : "0";
    return std::to_string(op == Operator::Divide ? a / b : a % b);
}

std::string arithmetic(Interpreter& in, Operator op, const std::string& left, const std::string& right) {
    if (!isInteger(left) || !isInteger(right)) raiseCondition(in, alphaCode(op), Message::AlphaUsedNumerically);
    return integerArithmetic(in, op, toInteger(left), toInteger(right));
}

bool orderHolds(Operator op, int order) {
    switch (op) {
    case Operator::Equal: return order == 0;
    case Operator::Greater: return order > 0;
    case Operator::Less: return order < 0;
    case Operator::GreaterEqual: return order >= 0;
    case Operator::LessEqual: return order <= 0;
    case Operator::NotEqual: return order != 0;
    case Operator::NotGreater: return order <= 0;
    default: return order >= 0;
    }
}

std::string comparison(Operator op, const std::string& leftText, const std::string& rightText) {
    std::string left = stripMarkers(leftText);
    std::string right = stripMarkers(rightText);
    int order;
    if (isInteger(left) && isInteger(right)) {
        std::int32_t a = toInteger(left);
        std::int32_t b = toInteger(right);
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        order = left.compare(right);
    }
    return orderHolds(op, order) ? "1" : "0";
}

bool startsWithOne(const std::string& text) {
    std::string plain = stripMarkers(text);
    return !plain.empty() && plain[0] == '1';
}

std::string apply(Interpreter& in, Operator op, const std::string& left, const std::string& right) {
    switch (op) {
    case Operator::Or: return startsWithOne(left) || startsWithOne(right) ? "1" : "0";
    case Operator::And: return startsWithOne(left) && startsWithOne(right) ? "1" : "0";
    case Operator::Add: case Operator::Subtract: case Operator::Multiply:
    case Operator::Divide: case Operator::Remainder: case Operator::Power:
        return arithmetic(in, op, left, right);
    default:
        return comparison(op, left, right);
    }
}

// ---- Two numbers and an operator ---------------------------------------

// A reader of the one shape "digits operator digits", blanks around, as
// the tokenizer would read it: a number ends at a delimiter, so it may be
// followed only by a delimiting blank, an operator or the end.
class SimpleShape {
public:
    explicit SimpleShape(std::string_view text) : text(text) {}

    // False when the text has another shape; else the value is in result.
    bool evaluate(Interpreter& in, std::string& result) {
        skipBlanks();
        std::optional<std::int32_t> left = number();
        if (!left) return false;
        skipBlanks();
        std::optional<Operator> op = binaryOperator();
        if (!op) return false;
        skipBlanks();
        std::optional<std::int32_t> right = number();
        if (!right) return false;
        skipBlanks();
        if (pos != text.size()) return false;
        std::int32_t a = *left;
        std::int32_t b = *right;
        if (precedence(*op) == comparisonLevel) {
            result.push_back(orderHolds(*op, a < b ? -1 : (a > b ? 1 : 0)) ? '1' : '0');
        } else {
            result = integerArithmetic(in, *op, a, b);
        }
        return true;
    }

private:
    char at(std::size_t at) const { return at < text.size() ? text[at] : '\0'; }

    void skipBlanks() {
        while (pos < text.size() && isBlank(text[pos])) ++pos;
    }

    // The digits' value modulo 2^32, as toInteger reads them; nullopt
    // unless there are digits and they end where the tokenizer's number
    // would.
    std::optional<std::int32_t> number() {
        std::size_t start = pos;
        std::uint32_t value = 0;
        for (; isDigit(at(pos)); ++pos) value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
        char next = at(pos);
        if (pos == start) return std::nullopt;
        if (pos < text.size() && next != ' ' && next != '\t' && next != '\r' && !isOperatorStart(next)) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }

    static bool isOperatorStart(char c) {
        switch (c) {
        case '+': case '-': case '*': case '/': case '=': case '>': case '<': case '^': return true;
        default: return false;
        }
    }

    // A word operator between the numbers, as in 3 NE 4: the tokenizer
    // would read it as a word, which ends at the blank after it. AND and OR
    // look at the numbers' texts, not their values: the full reading takes
    // them.
    std::optional<Operator> mnemonic() {
        std::size_t start = pos;
        while (isLetter(at(pos))) ++pos;
        char next = at(pos);
        if (next != ' ' && next != '\t' && next != '\r') return std::nullopt;
        std::optional<Operator> op = mnemonicOperator(text.substr(start, pos - start));
        if (op && precedence(*op) != comparisonLevel) return std::nullopt;
        return op;
    }

    std::optional<Operator> binaryOperator() {
        char first = at(pos);
        char second = at(pos + 1);
        if (isLetter(first)) return mnemonic();
        ++pos;
        switch (first) {
        case '+': return Operator::Add;
        case '-': return Operator::Subtract;
        case '=': return Operator::Equal;
        case '*': return second == '*' ? (++pos, Operator::Power) : Operator::Multiply;
        case '/': return second == '/' ? (++pos, Operator::Remainder) : Operator::Divide;
        case '>': return second == '=' ? (++pos, Operator::GreaterEqual) : Operator::Greater;
        case '<': return second == '=' ? (++pos, Operator::LessEqual) : Operator::Less;
        case '^': {
            // "^" takes every following comparison sign; only the three
            // pairs are operators.
            char third = at(pos + 1);
            if (third == '=' || third == '>' || third == '<') return std::nullopt;
            ++pos;
            if (second == '=') return Operator::NotEqual;
            if (second == '>') return Operator::NotGreater;
            if (second == '<') return Operator::NotLess;
            return std::nullopt;
        }
        default: return std::nullopt;
        }
    }

    std::string_view text;
    std::size_t pos = 0;
};

// The evaluator reads the expression as an operator-precedence parse with
// explicit stacks, so that no depth of parentheses can exhaust the native
// stack. Reductions happen in the order a recursive descent would evaluate,
// so the first error raised is the same.
class Evaluation {
public:
    Evaluation(Interpreter& in, std::string_view text) : in(in), scan(text) {}

    std::string run() {
        scan.nextToken();
        for (;;) {
            readOperand();
            if (!readOperator()) break;
        }
        return std::move(values.back());
    }

private:
    // An entry of the operator stack: a binary operator, or an open
    // parenthesis with the sign written before it.
    struct StackedOperator {
        bool parenthesis;
        Operator op;
        char sign;
    };

    bool isOperatorToken(std::string_view text) const {
        return scan.tokenKind == TokenKind::Operator && scan.tokenText == text;
    }

    // Reads signs and open parentheses up to a primary operand, and pushes
    // the operand's value.
    void readOperand() {
        for (;;) {
            char sign = 0;
            if (isOperatorToken("+") || isOperatorToken("-")) {
                sign = scan.tokenText[0];
                scan.nextToken();
            }
            if (isOperatorToken("(")) {
                operators.push_back({true, Operator::Or, sign});
                scan.nextToken();
                continue;
            }
            values.push_back(applySign(sign, operandValue()));
            return;
        }
    }

    static std::string applySign(char sign, std::string value) {
        if (sign != '-') return value;
        return numberText(0u - static_cast<std::uint32_t>(toInteger(value)));
    }

    std::string operandValue() {
        switch (scan.tokenKind) {
        case TokenKind::VariableRef: {
            std::string value = escapeMarkers(lookupVariable(in, scan.tokenText));
            scan.nextToken();
            return value;
        }
        case TokenKind::Number: {
            std::string value(scan.tokenText);
            scan.nextToken();
            return value;
        }
        case TokenKind::Word:
            return wordRun();
        default:
            // Anything else is the empty operand and stays to be read.
            return {};
        }
    }

    // Consecutive words with the blanks between them as written. The empty
    // word (at "%" and the comparison signs) ends the run and stays, so
    // the rest of the text is not read.
    std::string wordRun() {
        if (scan.tokenText.empty()) return {};
        std::size_t start = scan.tokenStart;
        std::size_t end = scan.cursor();
        for (scan.nextToken(); scan.tokenKind == TokenKind::Word && !scan.tokenText.empty(); scan.nextToken()) {
            if (standsAsOperator(scan)) break;
            end = scan.cursor();
        }
        return std::string(scan.text().substr(start, end - start));
    }

    // Reads the token after an operand. False when the expression ends.
    bool readOperator() {
        while (isOperatorToken(")")) closeParenthesis();
        std::string_view token = scan.tokenText;
        if (token.empty()) {
            reduceAll();
            return false;
        }
        if (scan.tokenKind == TokenKind::Operator) {
            if (auto op = binaryOperator(token)) {
                pushOperator(*op);
                scan.nextToken();
                return true;
            }
        }
        if (scan.tokenKind == TokenKind::Word && standsAsOperator(scan)) {
            pushOperator(*mnemonicOperator(token));
            scan.nextToken();
            return true;
        }
        // A token where an operator belongs: the operands before it are
        // evaluated first, as their errors come first. Inside parentheses
        // that is only the parenthesised expression; an operator waiting
        // outside them never gets its right operand.
        if (insideParentheses()) {
            reduceAbove(0);
        } else {
            reduceAll();
        }
        raiseCondition(in, 800, Message::MissingOperator);
        return false;
    }

    bool insideParentheses() const {
        for (const StackedOperator& entry : operators) {
            if (entry.parenthesis) return true;
        }
        return false;
    }

    std::optional<Operator> binaryOperator(std::string_view token) {
        char first = token[0];
        if (first == '|') return Operator::Or;
        if (token == "&" || token == "&&" || (token.size() == 1 && first == literalAmpersand)) return Operator::And;
        if (first == '=' || first == '>' || first == '<' || first == '^' || mayStartNotSign(first)) {
            if (std::optional<Operator> op = comparisonOperator(token)) return op;
            reduceAbove(comparisonLevel);
            raiseCondition(in, 820, Message::OperatorsOutOfOrder);
        }
        return arithmeticOperator(token);
    }

    void pushOperator(Operator op) {
        // Every operator but "**" groups to the left.
        int level = precedence(op);
        reduceAbove(op == Operator::Power ? level : level - 1);
        operators.push_back({false, op, 0});
    }

    // Applies the stacked operators of a precedence above level, up to the
    // innermost open parenthesis.
    void reduceAbove(int level) {
        while (!operators.empty() && !operators.back().parenthesis && precedence(operators.back().op) > level) {
            reduceOne();
        }
    }

    void reduceOne() {
        Operator op = operators.back().op;
        operators.pop_back();
        std::string right = std::move(values.back());
        values.pop_back();
        values.back() = apply(in, op, values.back(), right);
    }

    void closeParenthesis() {
        reduceAbove(0);
        if (operators.empty()) {
            // A surplus ")".
            raiseCondition(in, 800, Message::MissingOperator);
        }
        char sign = operators.back().sign;
        operators.pop_back();
        values.back() = applySign(sign, std::move(values.back()));
        scan.nextToken();
    }

    // At the end: open parentheses count as closed.
    void reduceAll() {
        for (;;) {
            reduceAbove(0);
            if (operators.empty()) return;
            char sign = operators.back().sign;
            operators.pop_back();
            values.back() = applySign(sign, std::move(values.back()));
        }
    }

    Interpreter& in;
    Tokenizer scan;
    std::vector<std::string> values;
    std::vector<StackedOperator> operators;
};

}  // namespace

std::string evaluateExpression(Interpreter& in, std::string_view text) {
    // Most expressions are one operator over two numbers: those need no
    // token stacks.
    std::string value;
    if (SimpleShape(text).evaluate(in, value)) return value;
    return Evaluation(in, text).run();
}

}  // namespace korven
