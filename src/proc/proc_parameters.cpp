// PROC: the declaration of a script's or procedure's parameters, and the
// binding of the caller's parameter string to them.
#include <charconv>
#include <cstdint>
#ifdef KORVEN_CHECK_FAST_PATHS
#include <cstdio>
#include <cstdlib>
#endif
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conditions/conditions.h"
#include "expr/evaluator.h"
#include "expr/system_variables.h"
#include "exec/record_forms.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "proc/proc_declaration.h"
#include "proc/proc_statements.h"
#include "text/char_classes.h"

namespace korven {

namespace {

// ---- Declaration -----------------------------------------------------

// Reads the group whose "(" stands at text[pos]: gives its inside, nested
// pairs kept, and leaves pos after the closing ")" (at the end of the text
// when the group is not closed).
std::string_view readGroup(std::string_view text, std::size_t& pos) {
    std::size_t start = pos + 1;
    int depth = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            pos = i + 1;
            return text.substr(start, i - start);
        }
    }
    pos = text.size();
    return start < text.size() ? text.substr(start) : std::string_view();
}

std::size_t skipBlanksFrom(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    return pos;
}

bool isComma(const Tokenizer& scan) {
    return scan.tokenKind == TokenKind::Operator && scan.tokenText == ",";
}

// The next declared name, one comma before it passed over. An empty word
// (at "%" and the comparison signs the tokenizer does not take) is the
// empty name, and nothing after it is read.
bool nextName(Tokenizer& scan) {
    scan.nextToken();
    if (isComma(scan)) scan.nextToken();
    if (scan.tokenKind == TokenKind::EndOfText) return false;
    if (scan.atStop()) scan.moveTo(scan.text().size());
    return true;
}

// The count of positional parameters: the leading digits of the first token.
std::size_t positionalCount(std::string_view token) {
    // Past this no statement can name enough parameters; the count only
    // needs to stay larger than any real list of names.
    constexpr std::size_t saturated = static_cast<std::size_t>(1) << 40;
    std::size_t count = 0;
    for (char c : token) {
        if (!isDigit(c)) break;
        count = count * 10 + static_cast<std::size_t>(c - '0');
        if (count > saturated) count = saturated;
    }
    return count;
}

// Reads the declaration, assigning each keyword its default as it comes.
Declaration readDeclaration(Interpreter& in, Tokenizer& scan) {
    Declaration declaration;
    scan.nextToken();
    std::size_t count = positionalCount(scan.tokenText);
    for (std::size_t i = 0; i < count; ++i) {
        if (!nextName(scan)) raiseCondition(in, 528, Message::ProcPositionalInvalid);
        if (scan.tokenKind != TokenKind::Word) raiseCondition(in, 532, Message::ProcInvalidVariable);
        declaration.positionals.push_back({ParameterKind::Positional, std::string(scan.tokenText), {}});
    }
    while (nextName(scan)) {
        if (scan.tokenKind != TokenKind::Word) raiseCondition(in, 532, Message::ProcInvalidVariable);
        ParameterRecord record{ParameterKind::Switch, std::string(scan.tokenText), {}};
        std::string defaultValue;
        std::size_t pos = skipBlanksFrom(scan.text(), scan.cursor());
        if (pos < scan.text().size() && scan.text()[pos] == '(') {
            record.kind = ParameterKind::Valued;
            defaultValue = std::string(readGroup(scan.text(), pos));
            scan.moveTo(pos);
        }
        assignVariable(in, record.name, defaultValue);
        record.defaultValue = std::move(defaultValue);
        declaration.addKeyword(std::move(record));
    }
    return declaration;
}

// ---- Binding ---------------------------------------------------------

// The KORVEN letter K keeps the parameter string in the case it was typed
// in, since the file names a user passes have a case on Linux.
bool keepsParameterCase(const Interpreter& in) {
    const std::optional<std::string>& letters = in.exec.optionLetters;
    return letters && letters->find_first_of("Kk") != std::string::npos;
}

// Scans the parameter string character by character. Prompting is allowed
// only for the PROC that opens a script; elsewhere the first problem is
// remembered and raised once binding stops.
class Binder {
public:
    Binder(Interpreter& in, const Declaration& declaration, bool prompting)
        : in(in), declaration(declaration), prompting(prompting), text(in.exec.parameterText),
          keepCase(keepsParameterCase(in)) {}

    void bind() {
        in.expr.parameterBindings.clear();
        if (in.exec.parameterTextOwed) {
            if (declaration.positionals.size() == 1 && declaration.keywords.empty() && bindOwedNumber()) return;
            writeOwedParameterText();
        }
        // A text handed over with its integer has no letter to raise.
        if (!keepCase && !in.exec.parameterNumber) {
            for (char& c : text) c = toUpperAscii(c);
        }
        pos = skipBlanksFrom(text, 0);
        if (declaration.positionals.size() == 1 && declaration.keywords.empty()) {
            bindSinglePositional();
        } else if (bindPositionals() && !declaration.keywords.empty()) {
            bindKeywords();
        }
        if (pendingMessage != Message::None) raiseCondition(in, 560, pendingMessage);
    }

private:
    Interpreter& in;
    const Declaration& declaration;
    bool prompting;
    std::string& text;
    bool keepCase;
    std::size_t pos = 0;
    Message pendingMessage = Message::None;

    bool usedUp() const { return pos >= text.size(); }

    std::string ask(std::string_view prompt) {
        in.write(prompt);
        std::string answer;
        if (!in.platform.readLine(answer)) answer.clear();
        return answer;
    }

    // A positional parameter the string does not supply.
    bool bindMissingPositional(const ParameterRecord& record) {
        if (!prompting) {
            pendingMessage = Message::SyscallMissingPositional;
            return false;
        }
        std::string answer = ask("Enter " + record.name + ": ");
        assignVariable(in, record.name, std::string_view(answer).substr(skipBlanksFrom(answer, 0)));
        return true;
    }

    void bindSinglePositional() {
        const ParameterRecord& record = declaration.positionals.front();
        if (usedUp()) {
            bindMissingPositional(record);
            return;
        }
        Variable* bound = assignVariable(in, record.name, std::string_view(text).substr(pos));
        if (!bound) return;
        in.expr.parameterBindings.add(in.store.generation, record.name, bound);
        // A call that handed over an integer's text hands its integer too.
        if (pos == 0 && in.exec.parameterNumber) takeParameterNumber(*bound);
    }

    // A lone positional parameter takes a number handed over without its
    // text as a computed number, which owes it the same decimal text. A
    // system variable is assigned the text by its own rules.
    bool bindOwedNumber() {
        const ParameterRecord& record = declaration.positionals.front();
        if (findSystemVariable(record.name)) return false;
        Variable* bound = assignVariable(in, record.name, {});
        assignNumber(*bound, *in.exec.parameterNumber);
        in.expr.parameterBindings.add(in.store.generation, record.name, bound);
        return true;
    }

    void writeOwedParameterText() {
        char digits[16];
        text.assign(digits, std::to_chars(digits, digits + sizeof digits, *in.exec.parameterNumber).ptr);
        in.exec.parameterTextOwed = false;
    }

    void takeParameterNumber(Variable& bound) {
#ifdef KORVEN_CHECK_FAST_PATHS
        if (!isInteger(text) || toInteger(text) != *in.exec.parameterNumber) {
            std::fprintf(stderr, "korven: parameter [%s] handed over as %d\n", text.c_str(), *in.exec.parameterNumber);
            std::abort();
        }
#endif
        bound.numberState = NumberState::Integer;
        bound.number = *in.exec.parameterNumber;
    }

    bool bindPositionals() {
        bool stringUsedUp = false;
        std::size_t keywordStart = std::string::npos;
        for (const ParameterRecord& record : declaration.positionals) {
            if (!stringUsedUp) {
                pos = skipBlanksFrom(text, pos);
                stringUsedUp = usedUp();
            }
            if (stringUsedUp) {
                if (!bindMissingPositional(record)) return false;
                continue;
            }
            std::size_t wordStart = pos;
            while (pos < text.size() && !isBlank(text[pos]) && text[pos] != ',') ++pos;
            std::string_view word = std::string_view(text).substr(wordStart, pos - wordStart);
            if (pos < text.size() && text[pos] == ',') ++pos;
            // A keyword where a positional value was expected: the value is
            // missing, and the keywords are read from this word on.
            if (!declaration.keywords.empty() && declaration.findKeyword(word.substr(0, word.find('(')))) {
                stringUsedUp = true;
                keywordStart = wordStart;
                if (!bindMissingPositional(record)) return false;
                continue;
            }
            if (Variable* bound = assignVariable(in, record.name, word)) {
                in.expr.parameterBindings.add(in.store.generation, record.name, bound);
            }
        }
        if (keywordStart != std::string::npos) pos = keywordStart;
        return true;
    }

    void bindKeywords() {
        while (true) {
            // Blanks and commas in any mix separate keywords: a comma
            // standing between blanks must not become an empty keyword.
            while (pos < text.size() && (isBlank(text[pos]) || text[pos] == ',')) ++pos;
            if (usedUp()) return;
            std::size_t wordStart = pos;
            while (pos < text.size() && !isBlank(text[pos]) && text[pos] != '(' && text[pos] != ',') ++pos;
            std::string word = text.substr(wordStart, pos - wordStart);
            if (word.empty() && pos < text.size() && text[pos] == '(') {
                readGroup(text, pos);
                word = text.substr(wordStart, pos - wordStart);
            }
            std::size_t wordEnd = pos;
            if (pos < text.size() && text[pos] == ',') ++pos;
            const ParameterRecord* record = declaration.findKeyword(word);
            if (!record) {
                if (!reenter(word, wordEnd)) return;
                continue;
            }
            if (record->kind == ParameterKind::Switch) {
                assignVariable(in, record->name, word);
            } else if (!bindValuedKeyword(*record)) {
                return;
            }
        }
    }

    bool bindValuedKeyword(const ParameterRecord& record) {
        pos = skipBlanksFrom(text, pos);
        std::string value;
        if (pos < text.size() && text[pos] == '(') value = std::string(readGroup(text, pos));
        if (value.empty()) {
            if (!prompting) {
                pendingMessage = Message::SyscallMissingKeywordValue;
                return false;
            }
            value = ask("Enter value of " + record.name + ": ");
        }
        assignVariable(in, record.name, value);
        return true;
    }

    // An undeclared keyword: the answer takes its place in the string. The
    // rest starts where the word ends, before a comma that ended it, so the
    // answer cannot run into the next keyword.
    bool reenter(const std::string& word, std::size_t wordEnd) {
        if (!prompting) {
            pendingMessage = Message::SyscallInvalidKeyword;
            return false;
        }
        std::string answer = ask("Invalid or undefined keyword: " + word + "\nRe-enter: ");
        in.exec.parameterNumber.reset();
        text = (keepCase ? answer : upperCased(answer)) + text.substr(wordEnd);
        pos = 0;
        return true;
    }
};

// The declaration of the record, read from its text once: a declaration
// read without an error is kept, and later runs assign its defaults in the
// same order instead of reading it again.
const Declaration* keptDeclaration(Interpreter& in, Statement& statement) {
    RecordForms& forms = recordForms(statement);
    if (!forms.declaration || forms.declarationCapitalized != statement.capitalized) return nullptr;
    for (const ParameterRecord& keyword : forms.declaration->keywords) {
        assignVariable(in, keyword.name, keyword.defaultValue);
    }
    return forms.declaration.get();
}

const Declaration& declarationOf(Interpreter& in, Statement& statement, Tokenizer& scan) {
    if (const Declaration* kept = keptDeclaration(in, statement)) return *kept;
    RecordForms& forms = recordForms(statement);
    forms.declaration.reset();
    auto declaration = std::make_unique<Declaration>(readDeclaration(in, scan));
    forms.declarationCapitalized = statement.capitalized;
    forms.declaration = std::move(declaration);
    return *forms.declaration;
}

void bindDeclared(Interpreter& in, const Statement& statement, const Declaration& declaration) {
    if (declaration.empty()) return;
    bool prompting = statement.mode<ProcMode>() == ProcMode::ScriptParameters;
    Binder(in, declaration, prompting).bind();
}

}  // namespace

Flow bindProcParameters(Interpreter& in, Tokenizer& scan) {
    try {
        Statement& statement = in.statement(in.exec.currentStatement);
        bindDeclared(in, statement, declarationOf(in, statement, scan));
    } catch (const std::bad_alloc&) {
        raiseCondition(in, 16, Message::NotEnoughMemory);
    }
    return Flow::advance();
}

CompiledFlow bindDeclaredParameters(Interpreter& in, Statement& statement) {
    try {
        const Declaration* declaration = keptDeclaration(in, statement);
        if (!declaration) return std::nullopt;
        bindDeclared(in, statement, *declaration);
    } catch (const std::bad_alloc&) {
        raiseCondition(in, 16, Message::NotEnoughMemory);
    }
    return Flow::advance();
}

}  // namespace korven
