#pragma once

class QImage;

// The tool's pictures, drawn in code.
namespace Pictures {
// The program's icon MAINICON: 32 x 32 pixels in 256 colours (an accounting sheet with a
// coin); shown on the task bar and in the window's title bar.
QImage MAINICON();
// Button pictures, 46 x 32 pixels in 24-bit colour on the light grey (224, 223, 227) that
// the buttons draw transparent: a red diagonal cross (cancel) and two green arrows that
// chase each other in a circle (run).
QImage CancelGlyph();
QImage RunGlyph();
}
