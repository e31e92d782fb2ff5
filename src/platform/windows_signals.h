#pragma once
// The console control events of the Win32 platform, recorded as they
// arrive and taken by the interpreter's thread.

namespace korven::windows_signals {

void install();
// Around a read of the console: an attention that arrives meanwhile ends
// the read. beginConsoleRead is false when one is already pending and the
// read should not start.
bool beginConsoleRead();
void endConsoleRead();
bool takeAttention();
// 0 while no request to end has arrived.
int terminationStatus();
bool pending();
// An event object signalled when a request to end arrives (a HANDLE);
// null before install().
void* terminationHandle();

}  // namespace korven::windows_signals
