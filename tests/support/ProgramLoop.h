#pragma once

// Runs the application's event loop as the program does once its window is open, until
// something asks the program to end or timeoutMs pass. Returns the exit code asked for, or
// -1 when nothing asked in time.
int RunProgramLoop(int timeoutMs);
