#include <gtest/gtest.h>

#include <string>

#include "conditions/conditions.h"
#include "interpreter.h"
#include "platform/fake_platform.h"

namespace korven {
namespace {

class ConditionsTest : public ::testing::Test {
protected:
    FakePlatform platform;
    Interpreter in{platform};

    std::string variable(const char* name) { return lookupVariable(in, name); }
    // Raises and gives the message number carried, or -1 when nothing was thrown.
    int raise(int code, int message) {
        try {
            raiseCondition(in, code, message);
        } catch (const ConditionRaised& raised) {
            EXPECT_EQ(raised.code, static_cast<std::int16_t>(code));
            return raised.message;
        }
        return -1;
    }
};

TEST_F(ConditionsTest, CatalogueIsNumberedFromOne) {
    EXPECT_EQ(messageText(1), "Syntax Error");
    EXPECT_EQ(messageText(5), "Execution Terminated");
    EXPECT_EQ(messageText(8), "ELSE statement without preceeding IF");
    EXPECT_EQ(messageText(32), "Positional specfication on PROC invalid");
    EXPECT_EQ(messageText(46), "LASTCC/MAXCC set to invalid value");
    EXPECT_EQ(messageText(0), "");
    EXPECT_EQ(messageText(47), "");
    EXPECT_EQ(messageText(-1), "");
}

TEST_F(ConditionsTest, MessageFormFollowsTheCurrentStatement) {
    Statement user;
    user.type = StatementType::Goto;
    user.number = 7;
    user.text = "GOTO NOWHERE";
    Statement generated;
    generated.type = StatementType::WhileTest;
    generated.number = 8;
    generated.text = "WHILE 1/0";
    in.script.statementList = {user, generated};

    printMessage(in, 33);   // no current statement: the text alone
    in.exec.currentStatement = 0;
    printMessage(in, 33);
    in.options.symlist = true;
    printMessage(in, 33);   // the text was echoed: the number only
    in.exec.currentStatement = 1;
    printMessage(in, 20);   // a generated record shows neither
    printMessage(in, 0);    // nothing at all
    EXPECT_EQ(platform.output,
              "GOTO label not defined\n"
              "GOTO NOWHERE\nStmt 7, GOTO label not defined\n"
              "Stmt 7, GOTO label not defined\n"
              "Division by zero\n");
}

TEST_F(ConditionsTest, RaisingSetsLastccAndRaisesMaxcc) {
    EXPECT_EQ(raise(8, 24), 24);
    EXPECT_EQ(raise(4, 25), 25);
    EXPECT_EQ(in.codes.lastcc, 4);
    EXPECT_EQ(in.codes.maxcc, 8);
    EXPECT_EQ(variable("lastcc"), "4");
    EXPECT_EQ(variable("maxcc"), "8");

    // A negative code raises too and leaves a non-negative MAXCC alone.
    EXPECT_EQ(raise(-3, 0), 0);
    EXPECT_EQ(in.codes.lastcc, -3);
    EXPECT_EQ(variable("lastcc"), "-3");
    EXPECT_EQ(in.codes.maxcc, 8);

    // Code 0 returns, and lifts only a negative MAXCC.
    EXPECT_EQ(raise(0, 0), -1);
    EXPECT_EQ(in.codes.lastcc, 0);
    EXPECT_EQ(in.codes.maxcc, 8);
    in.codes.maxcc = -5;
    EXPECT_EQ(raise(0, 0), -1);
    EXPECT_EQ(in.codes.maxcc, 0);
    EXPECT_EQ(variable("maxcc"), "0");
}

TEST_F(ConditionsTest, CodesAreKeptTo16Bits) {
    EXPECT_EQ(raise(70000, 0), 0);
    EXPECT_EQ(in.codes.lastcc, 4464);
    EXPECT_EQ(variable("lastcc"), "4464");
}

TEST_F(ConditionsTest, TrappedFormRaisesOnlyIntoAnErrorRoutine) {
    EXPECT_NO_THROW(raiseConditionIfTrapped(in, 12, 0, Trap::Allowed));
    EXPECT_EQ(in.codes.lastcc, 12);
    EXPECT_EQ(in.codes.maxcc, 12);
    in.exec.errorMode = ErrorMode::ErrorContinue;
    EXPECT_NO_THROW(raiseConditionIfTrapped(in, 3, 0, Trap::Allowed));
    in.exec.errorMode = ErrorMode::ErrorRoutine;
    EXPECT_NO_THROW(raiseConditionIfTrapped(in, 5, 0, Trap::Suppressed));
    EXPECT_EQ(in.codes.lastcc, 5);
    EXPECT_NO_THROW(raiseConditionIfTrapped(in, 0, 0, Trap::Allowed));
    EXPECT_THROW(raiseConditionIfTrapped(in, 2, 0, Trap::Allowed), ConditionRaised);
    EXPECT_EQ(in.codes.lastcc, 2);
    EXPECT_EQ(in.codes.maxcc, 12);
}

}  // namespace
}  // namespace korven
