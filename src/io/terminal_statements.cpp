// WRITE, WRITENR, READ, READDVAL and TERMIN: the script and the person at
// the console.
#include <new>
#include <optional>
#include <string>

#include "conditions/conditions.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "io/io_statements.h"
#include "io/operands.h"
#include "text/char_classes.h"

namespace korven {

namespace {

constexpr std::string_view sysdval = "SYSDVAL";
constexpr std::string_view terminPrompt = "{\"EXIT\" TO RETURN} $P$G";
constexpr std::string_view terminShellPrompt = "{\"EXIT\" TO RETURN} $PWD> ";

// The words of a line, one per name: separated by whitespace, or by one
// comma with optional whitespace around it. There is no quoting.
class WordSplitter {
public:
    explicit WordSplitter(std::string_view line) : line(line) {}

    std::string_view next() {
        skipWhitespace();
        std::size_t start = cursor;
        while (cursor < line.size() && !isBlank(line[cursor]) && line[cursor] != ',') ++cursor;
        std::string_view word = line.substr(start, cursor - start);
        if (cursor < line.size() && line[cursor] == ',') {
            ++cursor;
        } else if (cursor < line.size()) {
            skipWhitespace();
            if (cursor < line.size() && line[cursor] == ',') ++cursor;
        }
        return word;
    }

private:
    void skipWhitespace() {
        while (cursor < line.size() && isBlank(line[cursor])) ++cursor;
    }

    std::string_view line;
    std::size_t cursor = 0;
};

// Assigns the words of the line to the names that follow in names; commas
// between names are skipped.
void assignWords(Interpreter& in, Tokenizer& names, std::string_view line) {
    WordSplitter words(line);
    for (;;) {
        names.nextToken();
        if (names.tokenKind == TokenKind::EndOfText) return;
        if (names.tokenKind == TokenKind::Operator && names.tokenText == ",") continue;
        // Taking the stop as a name would read the same place for ever.
        if (names.atStop()) return;
        assignVariable(in, names.tokenText, words.next());
    }
}

Flow writeText(Interpreter& in, Tokenizer& scan, std::string_view keyword, std::string_view ending) {
    std::string_view operand = scan.rest();
    if (operand.empty()) {
        in.write(ending);
        return Flow::advance();
    }
    // One blank after the keyword separates it; any further blanks are output.
    std::string text = applyCaseRule(in, substitute(in, operand.substr(1), Evaluate::No));
    echoIfConlist(in, keyword, text);
    text.append(ending);
    in.write(text);
    return Flow::advance();
}

std::string interactiveInterpreter(Interpreter& in) {
    if (!in.startup.savedComspec.empty()) return in.startup.savedComspec;
    return in.platform.conventions().interactiveInterpreter;
}

}  // namespace

Flow executeWrite(Interpreter& in, Tokenizer& scan) { return writeText(in, scan, "WRITE", "\n"); }

Flow executeWriteNr(Interpreter& in, Tokenizer& scan) { return writeText(in, scan, "WRITENR", " "); }

Flow executeRead(Interpreter& in, Tokenizer& scan) {
    echoIfConlist(in, "READ", scan.rest());
    std::string line;
    bool read = false;
    try {
        read = in.platform.readLine(line);
    } catch (const std::bad_alloc&) {
        // A line too long to hold, as the platform caps them.
        raiseCondition(in, 16, Message::NotEnoughMemory);
    }
    if (!read) raiseCondition(in, 400, Message::EndOfFile);
    line = applyCaseRule(in, std::move(line));
    Tokenizer first = scan;
    first.nextToken();
    if (first.tokenKind == TokenKind::EndOfText) {
        assignVariable(in, sysdval, line);
        return Flow::advance();
    }
    assignWords(in, scan, line);
    return Flow::advance();
}

Flow executeReadDval(Interpreter& in, Tokenizer& scan) {
    if (in.options.conlist) in.write("READDVAL\n");
    std::string line = applyCaseRule(in, lookupVariable(in, sysdval));
    assignWords(in, scan, line);
    return Flow::advance();
}

Flow executeTermin(Interpreter& in, Tokenizer&) {
    std::optional<std::string> shellPrompt = in.platform.getEnv("PS1");
    in.platform.setEnv("PROMPT", std::string(terminPrompt));
    in.platform.setEnv("PS1", std::string(terminShellPrompt));
    int result = in.platform.runInteractive(interactiveInterpreter(in));
    bool promptWasSet = in.startup.promptWasSet || !in.startup.savedPrompt.empty();
    in.platform.setEnv("PROMPT", promptWasSet ? std::optional<std::string>(in.startup.savedPrompt) : std::nullopt);
    in.platform.setEnv("PS1", shellPrompt);
    if (result != 0) raiseCondition(in, result, Message::None);
    setConditionCode(in, 0);
    return Flow::advance();
}

}  // namespace korven
