#pragma once
// An interpreter on the fake platform for the expression and symbol tests,
// with results that are either a text or the raised (code, message).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "conditions/conditions.h"
#include "expr/evaluator.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "platform/fake_platform.h"
#include "test_fixture.h"

namespace korven {

using Outcome = std::variant<std::string, Raised>;

inline std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    if (const auto* text = std::get_if<std::string>(&outcome)) return out << '"' << *text << '"';
    return out << std::get<Raised>(outcome);
}

struct ExprTest : public InterpreterTest {

    template <typename Work>
    Outcome outcomeOf(Work work) {
        try {
            return work();
        } catch (const ConditionRaised& raised) {
            return raisedOf(raised);
        }
    }

    Outcome substituted(const std::string& text, Evaluate evaluate = Evaluate::No) {
        return outcomeOf([&] { return substitute(in, text, evaluate); });
    }
    Outcome evaluated(const std::string& text) {
        return outcomeOf([&] { return stripMarkers(evaluateExpression(in, text)); });
    }
    // A text and what substituting it gives.
    struct SubstitutionRow {
        std::string text;
        Outcome expected;
    };
    void expectSubstitutions(const std::vector<SubstitutionRow>& rows, Evaluate evaluate = Evaluate::No) {
        for (const auto& row : rows) {
            EXPECT_EQ(substituted(row.text, evaluate), row.expected) << "text: " << row.text;
        }
    }
};

}  // namespace korven
