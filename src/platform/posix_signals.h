#pragma once
// The signals korven takes over on POSIX: the attention key (SIGINT) and
// the requests to end the program (SIGTERM, SIGHUP). A handler only records
// that its signal arrived; the calls below read and clear the record at
// points where the interpreter can act on it. The record is the program's
// one piece of process-wide state, since a handler can reach nothing else.

#include <signal.h>

namespace korven::posix_signals {

// Installs the handlers, without SA_RESTART: a blocking read or wait returns
// with EINTR, so that it can give up when interrupted() says so.
void install();

// Adds the caught signals to a set, so that a thread can block them and
// leave their delivery to the thread that runs the interpreter.
void addCaught(sigset_t& set);

// True once for each attention since the last call (several presses before
// a call count as one).
bool takeAttention();

// The number of a request to end that has arrived, or 0.
int terminationSignal();

// A blocking console read or wait is to give up: an attention or a request
// to end is pending.
bool interrupted();

// Waits until the descriptor has input (or an end or error that a read will
// report): true. False as soon as interrupted() is true. The caught signals
// are blocked while the flags are looked at, and the wait unblocks them
// atomically, so that none can arrive unseen between the look and the wait.
bool waitForInput(int descriptor);

}  // namespace korven::posix_signals
