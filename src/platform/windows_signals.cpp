// The attention key and the requests to end korven on Windows: Ctrl-C and
// Ctrl-Break are the attention key; closing the console, logging off and
// shutting down ask korven to end. The console calls the handler on a
// thread of its own; the handler records what arrived, and sees that a
// console read Ctrl-C met comes to an end.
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

// When the last Ctrl-C or Ctrl-Break was taken, in milliseconds of
// GetTickCount64. Some consoles report one key press twice, a millisecond
// apart on two threads (wine: once through the console and once as the
// signal of the terminal); a report this soon after the last is the same
// press, and taking it would end the ATTN routine the first one started.
std::atomic<ULONGLONG> lastKeyPress{0};
constexpr ULONGLONG samePressWithin = 200;

// True while the interpreter waits in a console read. A console ends such
// a read at Ctrl-C by itself; wine's does not, and a read cancelled there
// leaves the console unable to give out the next line. So a read still
// waiting a moment after Ctrl-C gets an Enter key in the input: the line
// comes back, and the attention drops it. Reads are numbered, so that a
// read begun after the one Ctrl-C met gets no Enter.
std::atomic<bool> readingConsole{false};
std::atomic<unsigned> consoleReads{0};
constexpr DWORD readEndsWithin = 100;

void endWaitingRead() {
    unsigned read = consoleReads.load();
    ::Sleep(readEndsWithin);
    if (!readingConsole.load() || consoleReads.load() != read) return;
    INPUT_RECORD enter[2] = {};
    for (int i = 0; i < 2; ++i) {
        enter[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = enter[i].Event.KeyEvent;
        key.bKeyDown = i == 0;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = VK_RETURN;
        key.wVirtualScanCode = static_cast<WORD>(::MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
        key.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    ::WriteConsoleInputW(::GetStdHandle(STD_INPUT_HANDLE), enter, 2, &written);
}

// As on POSIX, an ended console reads as a hangup: 128 + 1.
constexpr int hangupStatus = 129;
// The system ends the process when the handler returns from a close,
// logoff or shutdown event; korven gets this long to close its files.
constexpr DWORD closingGrace = 4000;

BOOL WINAPI recordEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT: case CTRL_BREAK_EVENT: {
        ULONGLONG now = ::GetTickCount64();
        ULONGLONG last = lastKeyPress.load();
        do {
            if (last != 0 && now - last < samePressWithin) return TRUE;
        } while (!lastKeyPress.compare_exchange_weak(last, now));
        attentionArrived.store(1);
        if (readingConsole.load()) endWaitingRead();
        return TRUE;
    }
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

bool beginConsoleRead() {
    consoleReads.fetch_add(1);
    readingConsole.store(true);
    return !pending();
}

void endConsoleRead() { readingConsole.store(false); }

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
