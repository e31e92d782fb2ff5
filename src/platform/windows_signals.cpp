// The attention key and the requests to end korven on Windows: Ctrl-C and
// Ctrl-Break are the attention key; closing the console, logging off and
// shutting down ask korven to end. The console calls the handler on a
// thread of its own; the handler only records what arrived.
#include <windows.h>

#include <atomic>

#include "platform/windows_platform.h"
#include "platform/windows_signals.h"

namespace korven::windows_signals {

namespace {

std::atomic<int> attentionArrived{0};
std::atomic<int> terminationArrived{0};
// Set with terminationArrived, so that a wait for a program can end.
HANDLE terminationEvent = nullptr;

// As on POSIX, an ended console reads as a hangup: 128 + 1.
constexpr int hangupStatus = 129;
// The system ends the process when the handler returns from a close,
// logoff or shutdown event; korven gets this long to close its files.
constexpr DWORD closingGrace = 4000;

BOOL WINAPI recordEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT: case CTRL_BREAK_EVENT:
        attentionArrived.store(1);
        return TRUE;
    case CTRL_CLOSE_EVENT: case CTRL_LOGOFF_EVENT: case CTRL_SHUTDOWN_EVENT:
        terminationArrived.store(hangupStatus);
        if (terminationEvent) ::SetEvent(terminationEvent);
        ::Sleep(closingGrace);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void install() {
    if (!terminationEvent) terminationEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(recordEvent, TRUE);
}

bool takeAttention() { return attentionArrived.exchange(0) != 0; }

int terminationStatus() { return terminationArrived.load(); }

bool pending() {
    return attentionArrived.load(std::memory_order_relaxed) != 0 ||
           terminationArrived.load(std::memory_order_relaxed) != 0;
}

void* terminationHandle() { return terminationEvent; }

}  // namespace korven::windows_signals

namespace korven {

void WindowsPlatform::catchSignals() { windows_signals::install(); }

bool WindowsPlatform::signalPending() { return windows_signals::pending(); }

bool WindowsPlatform::takeAttention() { return windows_signals::takeAttention(); }

int WindowsPlatform::terminationStatus() { return windows_signals::terminationStatus(); }

}  // namespace korven
