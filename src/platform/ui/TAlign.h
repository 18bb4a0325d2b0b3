#pragma once

// How a control follows its parent's client area: not at all, stacked along the top or the
// bottom edge at the full width, or filling what the others leave.
enum TAlign { alNone, alTop, alBottom, alClient };
