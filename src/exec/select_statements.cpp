// The run-time side of SELECT blocks: the WhenTest records the loader puts
// after each WHEN (a test) and after OTHERWISE (its trace line).
#include <vector>

#include "exec/exec_statements.h"
#include "expr/evaluator.h"
#include "expr/substitution.h"
#include "interpreter.h"
#include "loader/generated_texts.h"
#include "text/char_classes.h"
#include "text/operators.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

std::string_view withoutBlanks(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// The pieces of text between the separator bytes that stand outside
// parentheses.
std::vector<std::string_view> splitOutsideParentheses(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        else if (c == separator && depth == 0) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Where the word OR stands as an operator outside parentheses: the
// alternatives are separated by it as by "|".
std::vector<std::size_t> orWordsOutsideParentheses(std::string_view text) {
    std::vector<std::size_t> words;
    Tokenizer scan(text);
    int depth = 0;
    bool afterOperand = false;
    for (scan.nextToken(); scan.tokenKind != TokenKind::EndOfText; scan.nextToken()) {
        if (scan.atStop()) break;   // "%": no more tokens
        if (scan.tokenKind == TokenKind::Operator && scan.tokenText == "(") ++depth;
        if (scan.tokenKind == TokenKind::Operator && scan.tokenText == ")" && depth > 0) --depth;
        if (depth == 0 && afterOperand && standsAsOperator(scan) && *mnemonicOperator(scan.tokenText) == Operator::Or) {
            words.push_back(scan.tokenStart);
            afterOperand = false;
            continue;
        }
        afterOperand = endsOperand(scan);
    }
    return words;
}

// The alternatives of WHEN (v1 | v2 OR v3 | low:high).
std::vector<std::string_view> alternativesOf(std::string_view text) {
    std::vector<std::string_view> alternatives;
    for (std::string_view piece : splitOutsideParentheses(text, '|')) {
        std::size_t start = 0;
        for (std::size_t word : orWordsOutsideParentheses(piece)) {
            alternatives.push_back(piece.substr(start, word - start));
            start = word + 2;
        }
        alternatives.push_back(piece.substr(start));
    }
    return alternatives;
}

std::string evaluated(Interpreter& in, std::string_view text) {
    return std::string(withoutBlanks(substitute(in, text, Evaluate::Yes)));
}

// True when the text's first "(" pairs with its last character.
bool whollyParenthesised(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')' && --depth == 0) return i + 1 == text.size();
    }
    return false;
}

// SELECT (&X) means SELECT &X: the parentheses written around the whole
// subject group it, as around a WHEN test, and are no part of its value.
std::string subjectValue(Interpreter& in, std::string_view written) {
    std::string_view subject = withoutBlanks(written);
    if (whollyParenthesised(subject)) subject = subject.substr(1, subject.size() - 2);
    return evaluated(in, subject);
}

// Equal as "=" compares: as numbers when both are integers, else as text.
bool sameValue(std::string_view a, std::string_view b) {
    if (isInteger(a) && isInteger(b)) return toInteger(a) == toInteger(b);
    return a == b;
}

// WHEN (v1 | v2 OR v3 | low:high) of a SELECT with a subject: every alternative is
// substituted and evaluated (for the trace), then the first match wins.
// A range matches an integer subject between its integer ends, inclusive.
bool valueMatches(Interpreter& in, const WhenTestTexts& texts, std::string& trace) {
    std::string subject = subjectValue(in, texts.subject);
    bool matched = false;
    bool firstAlternative = true;
    for (std::string_view alternative : alternativesOf(texts.test)) {
        if (!firstAlternative) trace += '|';
        firstAlternative = false;
        std::vector<std::string_view> range = splitOutsideParentheses(alternative, ':');
        if (range.size() == 2) {
            std::string low = evaluated(in, range[0]);
            std::string high = evaluated(in, range[1]);
            trace += low + ":" + high;
            if (isInteger(subject) && isInteger(low) && isInteger(high)) {
                std::int32_t value = toInteger(subject);
                matched = matched || (toInteger(low) <= value && value <= toInteger(high));
            }
            continue;
        }
        std::string value = evaluated(in, alternative);
        trace += value;
        matched = matched || sameValue(subject, value);
    }
    return matched;
}

}  // namespace

Flow executeWhenTest(Interpreter& in, Tokenizer&) {
    StatementIndex current = in.exec.currentStatement;
    const Statement& test = in.statement(current);
    WhenMode kind = test.mode<WhenMode>();
    StatementIndex failure = test.target;
    if (kind == WhenMode::Otherwise) {
        if (in.options.conlist) in.write("OTHERWISE\n");
        return Flow::advance();
    }
    // Copies: the record stays untouched whatever substitution does.
    WhenTestTexts recorded = whenTestTexts(test);
    std::string condition(recorded.test);
    std::string subject(recorded.subject);
    WhenTestTexts texts{condition, subject};
    bool holds = false;
    std::string trace;
    if (kind == WhenMode::Value) {
        holds = valueMatches(in, texts, trace);
    } else {
        trace = substitute(in, texts.test, Evaluate::Yes);
        holds = withoutBlanks(trace) == "1";
    }
    if (in.options.conlist) in.write("WHEN " + trace + "\n");
    return holds ? Flow::advance() : Flow::continueAt(failure);
}

}  // namespace korven
