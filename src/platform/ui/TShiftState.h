#pragma once

// The modifier keys held while a key went down (bit values as the key handler reads them).
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;
