#pragma once

class QWidget;

// Shows a window and waits until it is active, as the program's window is once shown, so
// that focus and keys behave as they do for the user. False when it did not become active.
bool ShowActive(QWidget& window);

// Runs the program's event loop as the program does after its window asked to end it, and
// returns the program's exit code: 99 when nothing ended the loop within waitMs.
int ProgramExitCode(int waitMs = 5000);
