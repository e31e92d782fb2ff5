/*
 * Checks how a condition code and its message are numbered, printed, stored and raised. Setting a
 * code updates LASTCC and lifts MAXCC if it is higher; raising does the same and then throws, and
 * the trapped form throws only when an error routine may take over. The interpreter state persists
 * through a test, so the expected MAXCC values depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "conditions/conditions.h"
#include "interpreter.h"
#include "platform/fake_platform.h"
#include "test_fixture.h"

namespace korven {
namespace {

class ConditionsTest : public InterpreterTest {
protected:

    std::string variable(const char* name) { return lookupVariable(in, name); }
    // Raises and gives the message carried.
    Message raise(int code, Message message) {
        // The code is compared after narrowing to 16 bits, since that is how the condition carries
        // it.
        try {
            raiseCondition(in, code, message);
        } catch (const ConditionRaised& raised) {
            EXPECT_EQ(raised.code, static_cast<std::int16_t>(code));
            return raised.message;
        }
        // Records the failure without stopping, so the caller goes on with None as the message.
        ADD_FAILURE() << "nothing raised";
        return Message::None;
    }
};

TEST_F(ConditionsTest, CatalogueIsNumberedFromOne) {
    struct Row {
        Message message;
        int number;
        const char* text;
    };
    // Numbers outside the catalogue, such as 47 just after the last entry, must give their own
    // number back with an empty text instead of reading past the table.
    const Row rows[] = {
        {Message::SyntaxError, 1, "Syntax Error"},
        {Message::ExecutionTerminated, 5, "Execution Terminated"},
        {Message::ElseWithoutIf, 8, "ELSE statement without preceeding IF"},
        {Message::ProcPositionalInvalid, 32, "Positional specfication on PROC invalid"},
        {Message::ErrorRoutineRecursion, 41, "Recursion in ERROR routine"},
        {Message::InvalidConditionCode, 46, "LASTCC/MAXCC set to invalid value"},
        {Message::None, 0, ""},
        {static_cast<Message>(47), 47, ""},
        {static_cast<Message>(255), 255, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(messageNumber(row.message), row.number) << row.text;
        EXPECT_EQ(messageText(row.message), row.text) << row.number;
    }
}

TEST_F(ConditionsTest, MessageFormFollowsTheCurrentStatement) {
    Statement user;
    user.type = StatementType::Goto;
    user.number = 7;
    user.text = in.script.texts.keep("GOTO NOWHERE");
    Statement generated;
    // This type is what makes the record count as generated: neither its text nor its number 8 may
    // show up in the output.
    generated.type = StatementType::WhileTest;
    generated.number = 8;
    generated.text = in.script.texts.keep("WHILE 1/0");
    in.script.statementList = {user, generated};

    printMessage(in, Message::GotoLabelUndefined);   // no current statement: the text alone
    // This is the index in the statement list, while the message prints the record's own number,
    // 7.
    in.exec.currentStatement = 0;
    printMessage(in, Message::GotoLabelUndefined);
    in.options.symlist = true;
    printMessage(in, Message::GotoLabelUndefined);   // the text was echoed: the number only
    in.exec.currentStatement = 1;
    printMessage(in, Message::DivisionByZero);       // a generated record shows neither
    printMessage(in, Message::None);                 // nothing at all
    EXPECT_EQ(platform.output,
              "GOTO label not defined\n"
              "GOTO NOWHERE\nStmt 7, GOTO label not defined\n"
              "Stmt 7, GOTO label not defined\n"
              "Division by zero\n");
}

TEST_F(ConditionsTest, RaisingSetsLastccAndRaisesMaxcc) {
    // The second code is lower on purpose: LASTCC follows it down to 4 while MAXCC stays at 8.
    EXPECT_EQ(raise(8, Message::EndOfFile), Message::EndOfFile);
    EXPECT_EQ(raise(4, Message::FileNotOpen), Message::FileNotOpen);
    EXPECT_EQ(in.codes.lastcc, 4);
    EXPECT_EQ(in.codes.maxcc, 8);
    EXPECT_EQ(variable("lastcc"), "4");
    EXPECT_EQ(variable("maxcc"), "8");

    // A negative code raises too and leaves a non-negative MAXCC alone.
    EXPECT_EQ(raise(-3, Message::None), Message::None);
    EXPECT_EQ(in.codes.lastcc, -3);
    EXPECT_EQ(variable("lastcc"), "-3");
    EXPECT_EQ(in.codes.maxcc, 8);

    // Setting a code transfers nothing, and 0 lifts only a negative MAXCC.
    EXPECT_NO_THROW(setConditionCode(in, 0));
    EXPECT_EQ(in.codes.lastcc, 0);
    EXPECT_EQ(in.codes.maxcc, 8);
    EXPECT_NO_THROW(setConditionCode(in, 3));
    EXPECT_EQ(variable("lastcc"), "3");
    EXPECT_EQ(in.codes.maxcc, 8);
    // MAXCC is the larger of old and new even below zero: 0 is more than -5, so it moves up to 0.
    in.codes.maxcc = -5;
    EXPECT_NO_THROW(setConditionCode(in, 0));
    EXPECT_EQ(in.codes.maxcc, 0);
    EXPECT_EQ(variable("maxcc"), "0");
}

TEST_F(ConditionsTest, CodesAreKeptTo16Bits) {
    // 70000 does not fit in 16 bits; 70000 - 65536 leaves 4464.
    EXPECT_EQ(raise(70000, Message::None), Message::None);
    EXPECT_EQ(in.codes.lastcc, 4464);
    EXPECT_EQ(variable("lastcc"), "4464");
}

TEST_F(ConditionsTest, TrappedFormRaisesOnlyIntoAnErrorRoutine) {
    // Raising needs three things at once: an active error routine, a trap that is allowed, and a
    // code other than 0. The calls take these away one at a time before the last one meets them
    // all. The codes are set in every case, raised or not.
    EXPECT_NO_THROW(raiseConditionIfTrapped(in, 12, Message::None, Trap::Allowed));
    EXPECT_EQ(in.codes.lastcc, 12);
    EXPECT_EQ(in.codes.maxcc, 12);
    in.exec.errorMode = ErrorMode::ErrorContinue;
    EXPECT_NO_THROW(raiseConditionIfTrapped(in, 3, Message::None, Trap::Allowed));
    in.exec.errorMode = ErrorMode::ErrorRoutine;
    EXPECT_NO_THROW(raiseConditionIfTrapped(in, 5, Message::None, Trap::Suppressed));
    EXPECT_EQ(in.codes.lastcc, 5);
    EXPECT_NO_THROW(raiseConditionIfTrapped(in, 0, Message::None, Trap::Allowed));
    EXPECT_THROW(raiseConditionIfTrapped(in, 2, Message::None, Trap::Allowed), ConditionRaised);
    EXPECT_EQ(in.codes.lastcc, 2);
    EXPECT_EQ(in.codes.maxcc, 12);
}

}  // namespace
}  // namespace korven
