// DO, PROC, ERROR and ATTN: bodies and actions loaded as statements inside
// them, closed with generated records.
#include <optional>

#include "interpreter.h"
#include "loader/generated_texts.h"
#include "loader/statement_builder.h"

namespace korven::loading {

namespace {

// A place where a clause word (WHILE, UNTIL, TO, BY) cuts the text: the
// text in front of the first cut is the head, and each word's clause runs
// to the next cut.
struct Cut {
    std::size_t wordStart;
    std::size_t clauseStart;
    int word;   // index into the words searched for
};

template <std::size_t N>
std::vector<Cut> findCuts(std::string_view text, const std::array<std::string_view, N>& words) {
    std::vector<Cut> cuts;
    Tokenizer scan(text);
    for (scan.nextTokenMoving(); scan.tokenKind != TokenKind::EndOfText; scan.nextTokenMoving()) {
        for (std::size_t w = 0; w < N; ++w) {
            if (equalsIgnoreCase(scan.tokenText, words[w])) {
                cuts.push_back(Cut{scan.tokenStart, scan.cursor(), static_cast<int>(w)});
            }
        }
    }
    return cuts;
}

std::size_t headEnd(std::string_view text, const std::vector<Cut>& cuts) {
    return cuts.empty() ? text.size() : cuts.front().wordStart;
}

// The clause of the last occurrence of word, or nullopt.
std::optional<std::string_view> clauseOf(std::string_view text, const std::vector<Cut>& cuts, int word) {
    std::optional<std::string_view> clause;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        if (cuts[i].word != word) continue;
        std::size_t end = i + 1 < cuts.size() ? cuts[i + 1].wordStart : text.size();
        clause = text.substr(cuts[i].clauseStart, end - cuts[i].clauseStart);
    }
    return clause;
}

constexpr std::array<std::string_view, 2> loopWords = {"while", "until"};
constexpr std::array<std::string_view, 2> rangeWords = {"to", "by"};
constexpr int whileWord = 0, untilWord = 1, toWord = 0, byWord = 1;

}  // namespace

StatementIndex Builder::appendTest(StatementType type, std::string_view word, std::string_view condition) {
    std::string text(word);
    text += condition;
    return append(type, text);
}

// An IF construct inside a body is complete when the body ends, and a WHEN
// inside it belongs to no SELECT outside it (but to the SELECT whose body it
// is).
Builder::Next Builder::beginBody(LoadFrame& frame, bool selectOpen) {
    frame.savedIfDepth = in.loader.ifDepth;
    frame.savedSelectOpen = in.loader.selectOpen;
    in.loader.ifDepth = 0;
    in.loader.selectOpen = selectOpen;
    frame.resume = Resume::Body;
    return LoadRequest{};
}

void Builder::endBody(LoadFrame& frame) {
    in.loader.ifDepth = frame.savedIfDepth;
    in.loader.selectOpen = frame.savedSelectOpen;
}

// ---- DO ------------------------------------------------------------------
//
// DO / body / END                    Do Group, body, End, Landing
// DO WHILE c / body / END            Do Loop, WhileTest>L, body, End, Jump>Do, Landing L
// DO UNTIL c / body / END            Do Loop, body, End, UntilTest>Do, Landing L
// DO v = a TO b BY s WHILE c / ...   Do Loop, setup, step>L, WhileTest>L, body, End, Jump>step, Landing L
// DO v = a TO b UNTIL c / ...        Do Loop, setup, step>L, body, End, UntilTest>step, Landing L
Builder::Next Builder::beginDo(LoadFrame& frame) {
    StatementContext& statement = frame.statement;
    Tokenizer first(statement.afterKeyword());
    first.nextToken();
    frame.loop = first.tokenKind != TokenKind::EndOfText;
    if (frame.loop) {
        record(statement.own).setMode(DoMode::Loop);
        if (!appendLoopHead(statement, frame.head)) return std::nullopt;
    }
    return beginBody(frame, false);
}

void Builder::finishDo(LoadFrame& frame, bool closed) {
    endBody(frame);
    const StatementContext& statement = frame.statement;
    StatementIndex doRecord = statement.own;
    const LoopHead& head = frame.head;
    if (closed) --in.loader.unclosedDo;
    else reportMissingEnd(statement.number);
    if (frame.loop) {
        StatementIndex back = head.hasUntil ? appendTest(StatementType::UntilTest, "UNTIL ", head.untilText)
                                            : append(StatementType::Jump);
        record(back).target = head.step != noStatement ? head.step : doRecord;
    }
    StatementIndex landing = append(StatementType::Landing);
    if (head.step != noStatement) record(head.step).target = landing;
    if (head.whileTest != noStatement) record(head.whileTest).target = landing;
}

// The setup and step records of an iterative DO and the WHILE test; false
// when the iterative assignment is malformed (reported).
bool Builder::appendLoopHead(StatementContext& statement, LoopHead& head) {
    std::string_view loopText = statement.afterKeyword();
    std::vector<Cut> cuts = findCuts(loopText, loopWords);
    std::optional<std::string_view> whileText = clauseOf(loopText, cuts, whileWord);
    std::optional<std::string_view> untilText = clauseOf(loopText, cuts, untilWord);
    head.hasUntil = untilText.has_value();
    head.untilText = untilText.value_or("");
    std::string_view control = loopText.substr(0, headEnd(loopText, cuts));
    Tokenizer scan(control);
    scan.nextToken();
    std::string_view variable = scan.tokenText;
    // One word that ends the text is a loop without a count (DO FOREVER);
    // anything after it makes the DO iterative.
    if (scan.cursor() < control.size()) {
        std::string_view doText = record(statement.own).text;
        scan.nextToken();
        if (scan.tokenKind != TokenKind::Operator || scan.tokenText != "=") {
            reportAtStatement(in, statement.number, "Iterative DO assignment missing", doText);
            fail();
            return false;
        }
        std::string_view range = control.substr(scan.cursor());
        std::vector<Cut> rangeCuts = findCuts(range, rangeWords);
        std::string_view from = range.substr(0, headEnd(range, rangeCuts));
        std::optional<std::string_view> to = clauseOf(range, rangeCuts, toWord);
        std::optional<std::string_view> by = clauseOf(range, rangeCuts, byWord);
        if (from.empty() || !to) {
            reportAtStatement(in, statement.number, from.empty() ? "DO FROM value missing" : "DO TO value missing",
                              doText);
            fail();
            return false;
        }
        StatementIndex setup = append(StatementType::DoIteration);
        setLoopValueTexts(record(setup), recordText(from), *to, by.value_or(""), by.has_value());
        head.step = append(StatementType::DoIteration, variable);
    }
    if (whileText) head.whileTest = appendTest(StatementType::WhileTest, "WHILE ", *whileText);
    return true;
}

// ---- PROC ----------------------------------------------------------------
//
// label: PROC n ... / body / END     Jump>L, Proc Procedure, body, Return FromProcedure, Landing L
// PROC n ... as statement 1          Proc ScriptParameters
Builder::Next Builder::beginProc(LoadFrame& frame) {
    StatementContext& statement = frame.statement;
    Tokenizer scan = statement.scan;
    scan.nextToken();
    if (scan.tokenKind != TokenKind::Number) {
        reportAtStatement(in, statement.number, "PROC statement number of positional parameters missing or invalid",
                          statement.line);
        fail();
    }
    if (statement.number == 1) {
        record(statement.own).setMode(ProcMode::ScriptParameters);
        return std::nullopt;
    }
    record(statement.own).setMode(ProcMode::Procedure);
    if (!statement.labelled) {
        reportAtStatement(in, statement.number, "PROC statement missing required label", statement.line);
        fail();
    }
    in.loader.inProcBody = true;
    return beginBody(frame, false);
}

void Builder::finishProc(LoadFrame& frame, bool closed) {
    endBody(frame);
    const StatementContext& statement = frame.statement;
    if (closed) {
        --in.loader.unclosedProc;
        // Falling onto the END leaves the procedure.
        Statement& end = record(tail());
        end.type = StatementType::Return;
        end.setMode(ReturnMode::FromProcedure);
        end.closesProcedure = true;
    } else {
        reportMissingEnd(statement.number);
    }
    in.loader.inProcBody = false;
    StatementIndex landing = append(StatementType::Landing);
    if (statement.procJump != noStatement) record(statement.procJump).target = landing;
}

// ---- ERROR and ATTN ------------------------------------------------------
//
// ERROR OFF                          Error Off
// ERROR                              Error Plain
// ERROR action                       Error Routine, Jump J>L, action, RoutineEnd R>L, Landing L
// ERROR DO / body / END              Error Routine, Jump>L, Do, body, End, Landing, RoutineEnd>L, Landing L
// ATTN is laid out as ERROR is. The routine starts at the record after the
// Jump; RoutineEnd returns from it, or steps to L when it was not called.
Builder::Next Builder::beginAction(LoadFrame& frame) {
    StatementContext& statement = frame.statement;
    std::string_view action = statement.afterKeyword();
    Tokenizer scan(action);
    scan.nextToken();
    Statement& own = record(statement.own);
    if (equalsIgnoreCase(scan.tokenText, "off")) {
        own.setMode(ActionMode::Off);
        return std::nullopt;
    }
    if (scan.tokenKind == TokenKind::EndOfText) {
        own.setMode(ActionMode::Plain);
        return std::nullopt;
    }
    own.setMode(ActionMode::Routine);
    frame.jumpB = append(StatementType::Jump);
    bool attn = statement.type == StatementType::Attn;
    (attn ? in.loader.inAttnAction : in.loader.inErrorAction) = true;
    beginBody(frame, false);
    frame.resume = Resume::Clause;
    return LoadRequest{Source::Clause, action};
}

void Builder::finishAction(LoadFrame& frame) {
    endBody(frame);
    bool attn = frame.statement.type == StatementType::Attn;
    (attn ? in.loader.inAttnAction : in.loader.inErrorAction) = false;
    StatementIndex routineEnd = append(StatementType::RoutineEnd);
    StatementIndex landing = append(StatementType::Landing);
    record(frame.jumpB).target = landing;
    record(routineEnd).target = landing;
}

}  // namespace korven::loading
