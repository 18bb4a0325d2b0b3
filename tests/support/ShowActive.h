#pragma once

class QWidget;

// Shows a window and makes it the active one, as the user's click would; false when it did
// not become active in time. Keys and focus only reach widgets of the active window.
bool ShowActive(QWidget* window);
