#pragma once
// The console control events of the Win32 platform, recorded as they
// arrive and taken by the interpreter's thread.

namespace korven::windows_signals {

void install();
bool takeAttention();
// 0 while no request to end has arrived.
int terminationStatus();
bool pending();
// An event object signalled when a request to end arrives (a HANDLE);
// null before install().
void* terminationHandle();

}  // namespace korven::windows_signals
