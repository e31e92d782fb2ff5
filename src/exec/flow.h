#pragma once
// How the statement cycle goes on after an operation.

#include "loader/statement.h"

namespace korven {

struct Flow {
    enum class Kind { Advance, ContinueAt, EndRun };
    Kind kind = Kind::Advance;
    StatementIndex at = noStatement;

    static Flow advance() { return {Kind::Advance, noStatement}; }
    static Flow continueAt(StatementIndex statement) { return {Kind::ContinueAt, statement}; }
    static Flow endRun() { return {Kind::EndRun, noStatement}; }
};

}  // namespace korven
