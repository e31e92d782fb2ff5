#include "platform/posix_signals.h"

#include <poll.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "platform/posix_platform.h"

namespace korven::posix_signals {

namespace {

// Lock-free atomics are safe to store from a handler, and their loads and
// exchanges are safe in the interpreter's thread.
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> attentionArrived{0};
std::atomic<int> terminationArrived{0};

void recordAttention(int) { attentionArrived.store(1); }
void recordTermination(int signal) { terminationArrived.store(signal); }

void catchSignal(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void install() {
    catchSignal(SIGINT, recordAttention);
    catchSignal(SIGTERM, recordTermination);
    catchSignal(SIGHUP, recordTermination);
}

void addCaught(sigset_t& set) {
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
}

bool takeAttention() { return attentionArrived.exchange(0) != 0; }

int terminationSignal() { return terminationArrived.load(); }

bool interrupted() { return attentionArrived.load() != 0 || terminationArrived.load() != 0; }

bool waitForInput(int descriptor) {
    sigset_t caught, previous;
    sigemptyset(&caught);
    addCaught(caught);
    ::pthread_sigmask(SIG_BLOCK, &caught, &previous);
    bool ready = false;
    while (!interrupted()) {
        struct pollfd input {descriptor, POLLIN, 0};
        int n = ::ppoll(&input, 1, nullptr, &previous);
        if (n > 0 || (n < 0 && errno != EINTR)) {
            ready = true;
            break;
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ready;
}

}  // namespace korven::posix_signals

namespace korven {

// Here rather than with the rest of the platform, so that the poll before
// every statement reads the flags without a further call.
bool PosixPlatform::signalPending() {
    return posix_signals::attentionArrived.load(std::memory_order_relaxed) != 0 ||
           posix_signals::terminationArrived.load(std::memory_order_relaxed) != 0;
}

Platform::SignalRecords PosixPlatform::signalRecords() {
    return {&posix_signals::attentionArrived, &posix_signals::terminationArrived};
}

}  // namespace korven
