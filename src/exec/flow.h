#pragma once
// How the statement cycle goes on after an operation.

#include <cstdint>
#include <optional>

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

// The flow of a record's compiled form, or none: the form does not cover
// the values at hand, and the statement operation runs the record. It is
// one word, which comes back in a register: a flow and a flag built in
// memory and read back whole stall the store forwarding at every record.
class CompiledFlow {
public:
    CompiledFlow(Flow flow)
        : word(std::uint64_t{static_cast<std::uint32_t>(flow.kind)} << 32 | std::uint64_t{flow.at}) {}
    CompiledFlow(std::nullopt_t) : word(noFlow) {}

    bool ran() const { return word != noFlow; }
    Flow flow() const {
        return {static_cast<Flow::Kind>(static_cast<std::uint32_t>(word >> 32)),
                static_cast<StatementIndex>(word)};
    }

private:
    static constexpr std::uint64_t noFlow = ~std::uint64_t{0};
    std::uint64_t word;
};

}  // namespace korven
