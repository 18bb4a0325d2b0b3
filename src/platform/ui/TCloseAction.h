#pragma once

// The answer of a close handler.
enum TCloseAction { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };
