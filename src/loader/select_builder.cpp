// SELECT blocks: alternatives chosen by WHEN tests, closed by their own END.
#include "conditions/conditions.h"
#include "interpreter.h"
#include "loader/generated_texts.h"
#include "loader/statement_builder.h"

namespace korven::loading {

// SELECT [subject]        Select
//   WHEN (t1) a1          When, WhenTest>W2, a1
//   WHEN (t2) a2          Jump>L, When W2, WhenTest>O, a2
//   OTHERWISE a3          Jump>L, Otherwise O, WhenTest (trace only), a3
// END                     End, Landing L
//
// A failing test continues at the next alternative's own record, or at the
// END when there is none; every alternative but the last leaves by a Jump to
// the Landing after the END. An alternative runs from its action up to the
// next WHEN, OTHERWISE or END; statements before the first WHEN always run.
Builder::Next Builder::beginSelect(LoadFrame& frame) {
    const StatementContext& statement = frame.statement;
    SelectFrame& select = selects.emplace_back();
    select.select = statement.own;
    std::string_view subject = statement.afterKeyword();
    Tokenizer scan(subject);
    scan.nextToken();
    if (scan.tokenKind != TokenKind::EndOfText) select.subject = subject;
    record(statement.own).setMode(select.subject.empty() ? SelectMode::Condition : SelectMode::Subject);
    return beginBody(frame, true);
}

void Builder::finishSelect(LoadFrame& frame, bool closed) {
    endBody(frame);
    const StatementContext& statement = frame.statement;
    SelectFrame& open = selects.back();
    if (closed) --in.loader.unclosedSelect;
    else reportMissingEnd(statement.number);
    StatementIndex landing = append(StatementType::Landing);
    if (open.pendingTest != noStatement) record(open.pendingTest).target = closed ? landing - 1 : landing;
    for (StatementIndex jump : open.exitJumps) record(jump).target = landing;
    selects.pop_back();
}

// WHEN and OTHERWISE are part of the innermost open SELECT only when they
// stand as statements of its body, not as a clause of another statement.
bool Builder::checkAlternative(StatementContext& statement) {
    bool when = statement.type == StatementType::When;
    if (!in.loader.selectOpen || statement.source != Source::File || selects.empty()) {
        reportAtStatement(in, statement.number,
                          messageText(when ? Message::WhenWithoutSelect : Message::OtherwiseWithoutSelect),
                          statement.line);
        fail();
        return false;
    }
    SelectFrame& frame = selects.back();
    if (frame.otherwiseSeen) {
        reportAtStatement(in, statement.number,
                          when ? "WHEN statement after OTHERWISE" : "OTHERWISE statement repeated", statement.line);
        fail();
        return false;
    }
    if (when) {
        Tokenizer scan = statement.scan;
        scan.nextToken();
        bool parenthesized = scan.tokenKind == TokenKind::Operator && scan.tokenText == "(";
        std::size_t testStart = scan.cursor();
        int depth = parenthesized ? 1 : 0;
        while (depth > 0) {
            scan.nextTokenMoving();
            if (scan.tokenKind == TokenKind::EndOfText) break;
            if (scan.tokenKind != TokenKind::Operator) continue;
            if (scan.tokenText == "(") ++depth;
            else if (scan.tokenText == ")") --depth;
        }
        if (depth != 0 || !parenthesized) {
            reportAtStatement(in, statement.number, "WHEN statement missing (condition)", statement.line);
            fail();
            return false;
        }
        statement.whenTest = statement.line.substr(testStart, scan.tokenStart - testStart);
        statement.clauseStart = scan.cursor();
    } else {
        statement.clauseStart = statement.scan.cursor();
    }
    if (frame.alternativeOpen) frame.exitJumps.push_back(append(StatementType::Jump));
    return true;
}

Builder::Next Builder::beginAlternative(LoadFrame& loading) {
    const StatementContext& statement = loading.statement;
    SelectFrame& frame = selects.back();
    if (frame.pendingTest != noStatement) record(frame.pendingTest).target = statement.own;
    frame.alternativeOpen = true;
    StatementIndex test = noStatement;
    if (statement.type == StatementType::When) {
        test = append(StatementType::WhenTest);
        setWhenTestTexts(record(test), recordText(statement.whenTest), frame.subject);
        record(test).setMode(frame.subject.empty() ? WhenMode::Condition : WhenMode::Value);
        frame.pendingTest = test;
    } else {
        test = append(StatementType::WhenTest, "OTHERWISE");
        record(test).setMode(WhenMode::Otherwise);
        frame.pendingTest = noStatement;
        frame.otherwiseSeen = true;
    }
    // The action completes its own IF constructs, but a WHEN that an IF of
    // the action reads while it looks for ELSE still belongs to this SELECT.
    loading.savedIfDepth = in.loader.ifDepth;
    in.loader.ifDepth = 0;
    loading.resume = Resume::Clause;
    return LoadRequest{Source::Clause, statement.line.substr(statement.clauseStart)};
}

void Builder::finishAlternative(LoadFrame& loading) { in.loader.ifDepth = loading.savedIfDepth; }

}  // namespace korven::loading
