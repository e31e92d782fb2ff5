#pragma once
// The attention key and the requests to end the program, as the statement
// cycle and the driver act on them.

#include "loader/statement.h"
#include "platform/platform.h"

namespace korven {

struct Interpreter;

// A request to end the program has arrived (SIGTERM, SIGHUP). It unwinds
// every run to korvenMain, which closes the open files and ends with status.
struct TerminationRequested {
    int status;
};

// Whether a signal is pending, asked before every statement: it reads the
// platform's records where the platform shows them.
class SignalPoll {
public:
    explicit SignalPoll(Platform& platform) : platform(platform), records(platform.signalRecords()) {}
    bool pending() const {
        if (!records.attention) return platform.signalPending();
        return (records.attention->load(std::memory_order_relaxed) |
                records.termination->load(std::memory_order_relaxed)) != 0;
    }

private:
    Platform& platform;
    Platform::SignalRecords records;
};

// Throws TerminationRequested when a request to end the program is pending.
void checkTermination(Interpreter& in);

// Between two statements of a run, next being the statement the cycle
// would run. Gives the statement to run instead: next when no signal is
// pending, the first statement of the ATTN routine, or noStatement when the
// attention ends the run.
StatementIndex attendBetweenStatements(Interpreter& in, StatementIndex next);

}  // namespace korven
