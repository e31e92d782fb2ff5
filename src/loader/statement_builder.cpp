#include "loader/statement_builder.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "conditions/conditions.h"
#include "interpreter.h"
#include "loader/keywords.h"
#include "text/char_classes.h"

namespace korven::loading {

// ---- Records -------------------------------------------------------------

Statement& Builder::record(StatementIndex index) { return in.script.statementList[index]; }

StatementIndex Builder::tail() const {
    const auto& list = in.script.statementList;
    return list.empty() ? noStatement : list.size() - 1;
}

bool Builder::tailIs(StatementType type) const {
    const auto& list = in.script.statementList;
    return !list.empty() && list.back().type == type;
}

// Records are appended in list order, so an index is also the position in
// the chain and next is always the index that follows.
StatementIndex Builder::append(StatementType type, std::string_view text) {
    auto& list = in.script.statementList;
    // More records than an index names are met as exhausted memory.
    if (list.size() >= noStatement) throw std::length_error("statement list");
    auto index = static_cast<StatementIndex>(list.size());
    RecordText ownText = recordText(text);
    Statement& added = list.emplace_back();
    added.type = type;
    added.text = ownText;
    added.number = in.loader.statementCounter;
    if (index > 0) list[index - 1].next = index;
    else in.script.head = index;
    return index;
}

// Statements are read one after another into the source, and a record
// views the text of its statement from where the last view ended: an IF's
// text ends before its THEN clause. A clause inside the text of the record
// that holds it (ERROR, ATTN, WHEN, OTHERWISE) gets a copy, so that upper-
// casing one record in place leaves the other as it was.
RecordText Builder::recordText(std::string_view text) {
    ScriptTexts& texts = in.script.texts;
    if (!texts.holdsInSource(text) || std::less<const char*>{}(text.data(), viewedEnd)) return texts.keep(text);
    viewedEnd = text.data() + text.size();
    return texts.viewOfSource(text);
}

StatementIndex Builder::appendOwn(StatementContext& statement) {
    std::string_view text;
    switch (statement.type) {
    case StatementType::If:
        text = statement.line.substr(statement.textStart, statement.thenStart - statement.textStart);
        break;
    case StatementType::Else:
        text = "ELSE";
        break;
    default:
        text = statement.text();
        break;
    }
    statement.own = append(statement.type, text);
    for (std::size_t label : waitingLabels) in.script.labelList[label].statement = statement.own;
    waitingLabels.clear();
    return statement.own;
}

// Only a pending IfMarker is ever removed, and it is always the tail.
void Builder::removeTail() {
    auto& list = in.script.statementList;
    list.pop_back();
    if (list.empty()) in.script.head = noStatement;
    else list.back().next = noStatement;
}

// ---- Messages ------------------------------------------------------------

void Builder::fail() { in.loader.loadFailed = true; }

// Not a failure by itself: the block's unclosed count stays up, and the
// report after loading fails the load.
// Nesting too deep already ended the load with one message: the constructs
// it left open are not listed one by one.
void Builder::reportMissingEnd(std::int32_t number) {
    if (!exhausted) reportAtStatement(in, number, "Missing END");
}

void reportAtStatement(Interpreter& in, std::int32_t number, std::string_view what,
                       std::optional<std::string_view> line) {
    std::string message;
    if (line) {
        message += *line;
        message += '\n';
    }
    message += "STMT ";
    message += std::to_string(number);
    message += ": ";
    message += what;
    message += '\n';
    in.write(message);
}

// ---- Reading -------------------------------------------------------------

LoadFrame& FrameStack::push() {
    if (depth == frames.size()) frames.push_back(std::make_unique<LoadFrame>());
    // Made afresh in place: assigning a new frame would build it apart
    // first and copy it, once for every statement of the script.
    LoadFrame* frame = frames[depth++].get();
    static_assert(std::is_trivially_destructible_v<LoadFrame>);
    return *::new (static_cast<void*>(frame)) LoadFrame;
}

void Builder::loadAll() {
    while (loadStatement()) {
    }
    // A label still waiting (on a GLOBAL at the end of the file) must not
    // refer to nothing: it names a landing at the end, where the run ends.
    if (!waitingLabels.empty()) {
        StatementIndex end = append(StatementType::Landing);
        for (std::size_t label : waitingLabels) in.script.labelList[label].statement = end;
        waitingLabels.clear();
    }
}

// The frames replace the calls a recursive descent would make: a frame that
// waits has the statement it asked for opened above it, and is stepped on
// with that statement's outcome once it is complete.
bool Builder::loadStatement() {
    std::optional<bool> outcome = open(LoadRequest{});
    while (!frames.empty()) {
        Next request = step(frames.back(), outcome.value_or(false));
        if (request) {
            outcome = open(*request);
            continue;
        }
        frames.pop();
        outcome = true;
    }
    return *outcome;
}

std::optional<bool> Builder::open(const LoadRequest& request) {
    if (exhausted) return false;
    if (frames.size() >= maxLoadDepth) {
        // Every open construct then ends as at the end of the file.
        printShortMessage(in, Message::NotEnoughMemory);
        fail();
        exhausted = true;
        return false;
    }
    LoadFrame& frame = frames.push();
    std::string_view line = request.clause;
    if (request.source == Source::File) {
        if (!reader.readStatement(line)) {
            frames.pop();
            return false;
        }
        // Every reader of a statement's text stops at a NUL byte, so the
        // rest would vanish unseen: such a statement is refused instead.
        if (line.find('\0') != std::string_view::npos) {
            reportAtStatement(in, ++in.loader.statementCounter, "NUL byte in the statement");
            fail();
            frames.pop();
            return true;
        }
    }
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    if (first == line.size()) {
        frames.pop();
        return true;
    }
    frame.statement.line = line.substr(first);
    frame.statement.source = request.source;
    return std::nullopt;
}

Builder::Next Builder::step(LoadFrame& frame, bool childLoaded) {
    switch (frame.resume) {
    case Resume::Start: return build(frame);
    case Resume::IfClause: return afterThenClause(frame);
    case Resume::IfFollowing: return afterFollowing(frame);
    case Resume::Clause: return afterClause(frame);
    case Resume::Body: return afterBodyStatement(frame, childLoaded);
    }
    return std::nullopt;
}

// ---- Building ------------------------------------------------------------

bool Builder::takeLabel(StatementContext& statement, std::string_view name) {
    auto& script = in.script;
    if (!script.labelIndex.insert(name, script.labelList.size())) {
        reportAtStatement(in, statement.number, "'" + std::string(name) + "' is a duplicate label.");
        fail();
        return false;
    }
    script.labelList.push_back(Label{std::string(name), noStatement});
    waitingLabels.push_back(script.labelList.size() - 1);
    statement.labelled = true;
    return true;
}

Builder::Next Builder::build(LoadFrame& frame) {
    StatementContext& statement = frame.statement;
    statement.number = ++in.loader.statementCounter;

    Tokenizer firstWords(statement.line);
    firstWords.nextToken();
    std::string_view firstText = firstWords.tokenText;
    firstWords.nextToken();
    if (firstWords.tokenKind == TokenKind::Operator && firstWords.tokenText == ":") {
        if (!takeLabel(statement, firstText)) return std::nullopt;
        statement.textStart = firstWords.cursor();
    }
    statement.scan = Tokenizer(statement.line, statement.textStart);
    statement.scan.nextToken();
    statement.type = classifyKeyword(statement.scan.tokenText);
    if (!checkAndPrepare(statement)) return std::nullopt;
    appendOwn(statement);
    return complete(frame);
}

namespace {

// ERROR OFF: the one ERROR statement an ERROR action may hold, which
// switches the routine off when it runs.
bool switchesOff(const StatementContext& statement) {
    Tokenizer scan = statement.scan;
    scan.nextToken();
    return equalsIgnoreCase(scan.tokenText, "off");
}

}  // namespace

// The checks before any record is made; false stops the statement.
bool Builder::checkAndPrepare(StatementContext& statement) {
    LoaderState& loader = in.loader;
    switch (statement.type) {
    case StatementType::If: {
        Tokenizer scan = statement.scan;
        do {
            scan.nextTokenMoving();
        } while (scan.tokenKind != TokenKind::EndOfText && !equalsIgnoreCase(scan.tokenText, "then"));
        if (scan.tokenKind == TokenKind::EndOfText) {
            reportAtStatement(in, statement.number, messageText(Message::IfMissingThen), statement.line);
            fail();
            return false;
        }
        statement.thenStart = scan.tokenStart;
        // The byte after THEN becomes a blank: it is lost to the clause.
        statement.clauseStart = std::min(scan.cursor() + 1, statement.line.size());
        ++loader.ifDepth;
        return true;
    }
    case StatementType::Do:
    case StatementType::Select:
        if (statement.type == StatementType::Do) ++loader.unclosedDo;
        else ++loader.unclosedSelect;
        return true;
    case StatementType::Else:
        if (!loader.elseAllowed) {
            reportAtStatement(in, statement.number, messageText(Message::ElseWithoutIf), statement.line);
            fail();
            return false;
        }
        statement.clauseStart = std::min(statement.scan.cursor() + 1, statement.line.size());
        return true;
    case StatementType::Proc:
        if (statement.number > 1) {
            ++loader.unclosedProc;
            statement.procJump = append(StatementType::Jump);
        }
        return true;
    case StatementType::Attn:
    case StatementType::Error: {
        bool attn = statement.type == StatementType::Attn;
        if (attn ? loader.inAttnAction : loader.inErrorAction && !switchesOff(statement)) {
            reportAtStatement(in, statement.number,
                              attn ? "ATTN statement within ATTN block" : "ERROR statement within ERROR block",
                              statement.line);
            fail();
            return false;
        }
        return true;
    }
    case StatementType::Global:
        declareGlobals(statement);
        return false;
    case StatementType::Nglobal:
        declareNamedGlobals(statement);
        return false;
    case StatementType::When:
    case StatementType::Otherwise:
        return checkAlternative(statement);
    case StatementType::Sysref:
        if (!loader.inProcBody) {
            reportAtStatement(in, statement.number, messageText(Message::SysrefOutsideProc), statement.line);
            fail();
            return false;
        }
        return true;
    default:
        return true;
    }
}

Builder::Next Builder::complete(LoadFrame& frame) {
    LoaderState& loader = in.loader;
    StatementContext& statement = frame.statement;
    switch (statement.type) {
    case StatementType::If: return beginIf(frame);
    case StatementType::Else:
        frame.resume = Resume::Clause;
        return LoadRequest{Source::Clause, statement.line.substr(statement.clauseStart)};
    case StatementType::Do: return beginDo(frame);
    case StatementType::Proc: return beginProc(frame);
    case StatementType::Error:
    case StatementType::Attn: return beginAction(frame);
    case StatementType::Control: decodeControl(statement); break;
    case StatementType::Select: return beginSelect(frame);
    case StatementType::When:
    case StatementType::Otherwise: return beginAlternative(frame);
    case StatementType::Return:
        record(statement.own).setMode(loader.inErrorAction || loader.inAttnAction ? ReturnMode::FromRoutine
                                      : loader.inProcBody                      ? ReturnMode::FromProcedure
                                                                               : ReturnMode::Plain);
        break;
    default:
        break;
    }
    return std::nullopt;
}

Builder::Next Builder::afterClause(LoadFrame& frame) {
    switch (frame.statement.type) {
    case StatementType::Error:
    case StatementType::Attn: finishAction(frame); break;
    case StatementType::When:
    case StatementType::Otherwise: finishAlternative(frame); break;
    default: break;   // ELSE: the clause was all
    }
    return std::nullopt;
}

// Loads statements from the file until its end or until the tail is an END
// at this level (an END nested deeper is followed by generated records).
Builder::Next Builder::afterBodyStatement(LoadFrame& frame, bool childLoaded) {
    if (childLoaded && !tailIs(StatementType::End)) return LoadRequest{};
    bool closed = tailIs(StatementType::End);
    switch (frame.statement.type) {
    case StatementType::Do: finishDo(frame, closed); break;
    case StatementType::Proc: finishProc(frame, closed); break;
    case StatementType::Select: finishSelect(frame, closed); break;
    default: break;
    }
    return std::nullopt;
}

// ---- IF and ELSE ---------------------------------------------------------
//
// IF c THEN s1 / s2             If, Jump B>D, s1, Jump C>s2, Landing D, s2
// IF c THEN s1 / ELSE s3        If, Jump B>D, s1, Jump C>F, Landing D, Else, s3, Landing F
// IF c1 THEN IF c2 THEN s1 / s2 If, Jump B>s2, If, Jump>D, s1, Jump>s2, Landing D, s2
// IF c THEN / s2                If, Jump B>D, Jump C>s2, Landing D, s2
//
// The statement after an IF construct without ELSE is known only once the
// next statement has been loaded; an IfMarker at the tail carries it to the
// enclosing IF whose THEN clause or following statement this construct was,
// and is removed when the outermost IF construct is complete.
Builder::Next Builder::beginIf(LoadFrame& frame) {
    frame.jumpB = append(StatementType::Jump);
    frame.resume = Resume::IfClause;
    return LoadRequest{Source::Clause, frame.statement.line.substr(frame.statement.clauseStart)};
}

Builder::Next Builder::afterThenClause(LoadFrame& frame) {
    if (tailIs(StatementType::IfMarker)) {
        record(frame.jumpB).target = record(tail()).target;
        finishIf();
        return std::nullopt;
    }
    frame.jumpC = append(StatementType::Jump);
    frame.landingD = append(StatementType::Landing);
    record(frame.jumpB).target = frame.landingD;
    in.loader.elseAllowed = true;
    frame.resume = Resume::IfFollowing;
    return LoadRequest{};
}

Builder::Next Builder::afterFollowing(LoadFrame& frame) {
    in.loader.elseAllowed = false;
    StatementIndex landingD = frame.landingD;
    StatementIndex jumpC = frame.jumpC;
    StatementIndex following = landingD + 1 < in.script.statementList.size() ? landingD + 1 : noStatement;
    if (tailIs(StatementType::IfMarker)) {
        if (record(following).type == StatementType::If) record(tail()).target = following;
        record(jumpC).target = record(tail()).target;
    } else if (following == noStatement || record(following).type == StatementType::Else) {
        record(jumpC).target = append(StatementType::Landing);
    } else {
        record(jumpC).target = following;
        StatementIndex marker = append(StatementType::IfMarker);
        record(marker).target = following;
    }
    finishIf();
    return std::nullopt;
}

void Builder::finishIf() {
    LoaderState& loader = in.loader;
    --loader.ifDepth;
    if (loader.ifDepth == 0 && tailIs(StatementType::IfMarker)) removeTail();
}

}  // namespace korven::loading
