#pragma once
// What the unit tests share: an interpreter on the in-memory platform, and
// a condition raised as its code and message number, so that rows of
// expectations stay short.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "conditions/conditions.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "platform/fake_platform.h"

namespace korven {

struct Raised {
    int code;
    int message;
    bool operator==(const Raised&) const = default;
};

inline Raised raisedOf(const ConditionRaised& condition) { return {condition.code, messageNumber(condition.message)}; }

inline std::ostream& operator<<(std::ostream& out, const Raised& raised) {
    return out << "raised (" << raised.code << ", " << raised.message << ")";
}

struct InterpreterTest : ::testing::Test {
    FakePlatform platform;
    Interpreter in{platform};

    void set(const std::string& name, const std::string& value) { assignVariable(in, name, value); }
    std::string value(const std::string& name) { return lookupVariable(in, name); }
};

}  // namespace korven
