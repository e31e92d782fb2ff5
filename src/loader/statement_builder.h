#pragma once
// Statement building: one logical statement (or clause) at a time into
// records of the statement list, with the block constructs completed by
// loading further statements recursively. Internal to the loader.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loader/script_reader.h"
#include "loader/statement.h"
#include "text/tokenizer.h"

namespace korven {

struct Interpreter;

namespace loading {

enum class Source { File, Clause };

// The statement being built by one loadStatement call.
struct StatementContext {
    std::string_view line;          // as read (label included), or the clause
    std::size_t textStart = 0;      // the statement text: after the label's colon
    std::int32_t number = 0;
    Source source = Source::File;
    bool labelled = false;
    StatementType type = StatementType::Command;
    StatementIndex own = noStatement;
    Tokenizer scan;                 // over line, just after the keyword
    // Found by the checks, used by the completion.
    std::size_t thenStart = 0;      // IF: where the THEN word starts
    std::size_t clauseStart = 0;    // IF, ELSE, WHEN: where the clause starts
    StatementIndex procJump = noStatement;
    std::string_view whenTest;      // WHEN: the text between the parentheses

    std::string_view text() const { return line.substr(textStart); }
    // The text after the keyword.
    std::string_view afterKeyword() const { return line.substr(scan.scanCursor); }
};

// The records of a loop DO made before its body.
struct LoopHead {
    StatementIndex step = noStatement;        // iterative DO only
    StatementIndex whileTest = noStatement;
    bool hasUntil = false;
    std::string_view untilText;
};

// Deeper nesting of blocks and clauses than this ends the load.
inline constexpr std::size_t maxLoadDepth = 250000;

// An open SELECT block.
struct SelectFrame {
    StatementIndex select = noStatement;
    std::string subject;                       // empty: the condition form
    StatementIndex pendingTest = noStatement;  // the WhenTest whose failure target waits
    std::vector<StatementIndex> exitJumps;     // to the Landing after END
    bool alternativeOpen = false;
    bool otherwiseSeen = false;
};

class Builder {
public:
    Builder(Interpreter& in, std::string_view bytes) : in(in), reader(bytes) {}

    // Loads every statement of the file.
    void loadAll();

private:
    // Reads and builds one statement from the file, or the clause given;
    // false only at the end of the file.
    bool loadStatement(Source source, std::string_view clause = {});
    void build(StatementContext& statement);
    bool checkAndPrepare(StatementContext& statement);
    void complete(StatementContext& statement);
    bool takeLabel(StatementContext& statement, std::string_view name);

    // Records.
    StatementIndex append(StatementType type, std::string text = {});
    StatementIndex appendOwn(StatementContext& statement);
    // A WHILE or UNTIL test: the word, then the condition as written.
    StatementIndex appendTest(StatementType type, std::string_view word, std::string_view condition);
    Statement& record(StatementIndex index);
    StatementIndex tail() const;
    bool tailIs(StatementType type) const;
    void removeTail();

    // Messages.
    void fail();
    void reportMissingEnd(std::int32_t number);

    // Constructs.
    void completeIf(StatementContext& statement);
    void completeElse(StatementContext& statement);
    void completeDo(StatementContext& statement);
    // Kept out of completeDo so that the frame that stays on the stack
    // while the body loads is small: bodies nest as deep as the script does.
    [[gnu::noinline]] bool appendLoopHead(StatementContext& statement, LoopHead& head);
    bool completeProc(StatementContext& statement);
    void completeAction(StatementContext& statement);
    bool loadBody();
    void declareGlobals(StatementContext& statement);
    void declareNamedGlobals(StatementContext& statement);
    void decodeControl(StatementContext& statement);

    // SELECT blocks.
    void completeSelect(StatementContext& statement);
    bool checkAlternative(StatementContext& statement);
    void completeAlternative(StatementContext& statement);

    Interpreter& in;
    ScriptReader reader;
    // Nesting of loadStatement calls; past the limit the load ends with
    // "Not Enough Memory" instead of exhausting the stack.
    std::size_t depth = 0;
    bool exhausted = false;
    std::vector<SelectFrame> selects;
    // Labels whose statement made no record yet (a GLOBAL or NGLOBAL
    // statement, or one refused by a check): they name the next one that does.
    std::vector<std::size_t> waitingLabels;
};

// Every load-time message about a statement: "STMT n: what", after the
// statement's line when one is given.
void reportAtStatement(Interpreter& in, std::int32_t number, std::string_view what,
                       std::optional<std::string_view> line = std::nullopt);

// Reads the next token; at a delimiter the tokenizer does not take ("%",
// 0xF2, 0xF3) it gives an empty word without moving: step over that byte,
// so that a search for a keyword always ends.
void nextTokenMoving(Tokenizer& scan);

}  // namespace loading
}  // namespace korven
