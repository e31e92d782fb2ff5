#pragma once
// Statement building: one logical statement (or clause) at a time into
// records of the statement list. A construct whose clause or body holds
// further statements waits on an explicit stack of frames while they load,
// so nesting costs heap, not native stack. Internal to the loader.

#include <cstdint>
#include <memory>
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
    std::string_view afterKeyword() const { return line.substr(scan.cursor()); }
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

// A statement to load inside the one on top of the stack: the next one of
// the file, or a clause of the statement itself.
struct LoadRequest {
    Source source = Source::File;
    std::string_view clause;
};

// Where a statement's construct goes on once the statement it waits for
// has loaded.
enum class Resume : std::uint8_t {
    Start,         // nothing loaded yet: read and build the statement
    IfClause,      // IF: its THEN clause
    IfFollowing,   // IF: the statement after the construct
    Clause,        // ELSE, ERROR, ATTN, WHEN, OTHERWISE: the clause
    Body,          // DO, PROC, SELECT: one statement of the body
};

// One statement being loaded, with what its construct keeps while the
// statements inside it load.
struct LoadFrame {
    StatementContext statement;
    Resume resume = Resume::Start;
    // IF
    StatementIndex jumpB = noStatement;
    StatementIndex jumpC = noStatement;
    StatementIndex landingD = noStatement;
    // DO
    bool loop = false;
    LoopHead head;
    // The loader state a body or clause sets aside.
    int savedIfDepth = 0;
    bool savedSelectOpen = false;
};

// An open SELECT block.
struct SelectFrame {
    StatementIndex select = noStatement;
    std::string subject;                       // empty: the condition form
    StatementIndex pendingTest = noStatement;  // the WhenTest whose failure target waits
    std::vector<StatementIndex> exitJumps;     // to the Landing after END
    bool alternativeOpen = false;
    bool otherwiseSeen = false;
};

// The frames of the statements being loaded, innermost last. A frame keeps
// its place while it is on the stack, since the frames above it view its
// texts; a frame taken off is kept for the next statement, so that loading
// statement after statement allocates none.
class FrameStack {
public:
    bool empty() const { return depth == 0; }
    std::size_t size() const { return depth; }
    LoadFrame& back() { return *frames[depth - 1]; }
    LoadFrame& push();
    void pop() { --depth; }

private:
    std::vector<std::unique_ptr<LoadFrame>> frames;
    std::size_t depth = 0;
};

class Builder {
public:
    // Loads the script whose bytes, from start on, are the source of the
    // script's texts.
    Builder(Interpreter& in, std::string& source, std::size_t start) : in(in), reader(source, start) {}

    // Loads every statement of the file.
    void loadAll();
    // True when nesting past maxLoadDepth ended the load.
    bool nestingExhausted() const { return exhausted; }

private:
    using Next = std::optional<LoadRequest>;

    // Reads and builds the next statement of the file with everything
    // nested in it; false only at the end of the file.
    bool loadStatement();
    // Starts loading a statement: its frame goes on the stack, or its
    // outcome is known at once (false at the end of the file or when
    // nesting is exhausted, true for a blank clause).
    std::optional<bool> open(const LoadRequest& request);
    // Runs the top frame on until it waits for a statement inside it, or is
    // complete (nullopt). childLoaded is the outcome of the statement it
    // waited for.
    Next step(LoadFrame& frame, bool childLoaded);
    Next build(LoadFrame& frame);
    bool checkAndPrepare(StatementContext& statement);
    Next complete(LoadFrame& frame);
    Next afterClause(LoadFrame& frame);
    Next afterBodyStatement(LoadFrame& frame, bool childLoaded);
    bool takeLabel(StatementContext& statement, std::string_view name);

    // Records.
    StatementIndex append(StatementType type, std::string_view text = {});
    // The record text for text: a view of the source where no record views
    // those bytes yet, else a copy.
    RecordText recordText(std::string_view text);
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

    // Constructs: each begins, waits for its clause or body, and finishes.
    Next beginIf(LoadFrame& frame);
    Next afterThenClause(LoadFrame& frame);
    Next afterFollowing(LoadFrame& frame);
    void finishIf();
    Next beginDo(LoadFrame& frame);
    bool appendLoopHead(StatementContext& statement, LoopHead& head);
    void finishDo(LoadFrame& frame, bool closed);
    Next beginProc(LoadFrame& frame);
    void finishProc(LoadFrame& frame, bool closed);
    Next beginAction(LoadFrame& frame);
    void finishAction(LoadFrame& frame);
    // A body starts with the loader state it needs; the state set aside is
    // put back when it ends.
    Next beginBody(LoadFrame& frame, bool selectOpen);
    void endBody(LoadFrame& frame);
    void declareGlobals(StatementContext& statement);
    void declareNamedGlobals(StatementContext& statement);
    void decodeControl(StatementContext& statement);

    // SELECT blocks.
    Next beginSelect(LoadFrame& frame);
    void finishSelect(LoadFrame& frame, bool closed);
    bool checkAlternative(StatementContext& statement);
    Next beginAlternative(LoadFrame& frame);
    void finishAlternative(LoadFrame& frame);

    Interpreter& in;
    ScriptReader reader;
    // The statements being loaded. Past maxLoadDepth the load ends with
    // "Not Enough Memory".
    FrameStack frames;
    bool exhausted = false;
    std::vector<SelectFrame> selects;
    // Labels whose statement made no record yet (a GLOBAL or NGLOBAL
    // statement, or one refused by a check): they name the next one that does.
    std::vector<std::size_t> waitingLabels;
    // The end of the last text viewed in the source: a record whose text
    // starts before it would share bytes with another record.
    const char* viewedEnd = nullptr;
};

// Every load-time message about a statement: "STMT n: what", after the
// statement's line when one is given.
void reportAtStatement(Interpreter& in, std::int32_t number, std::string_view what,
                       std::optional<std::string_view> line = std::nullopt);


}  // namespace loading
}  // namespace korven
