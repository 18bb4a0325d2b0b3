#pragma once

#include <QObject>

class QLineEdit;

// What a one-line edit box makes of pasted text: it takes the text up to its first line
// end (CR or LF) or tab, in place of the selection. A cell copied from a spreadsheet
// comes with a line end, a row of cells with tabs between them, and none of these can be
// typed into a one-line box (Enter and Tab act on the window instead), so the box keeps
// the first cell. Every way of pasting goes through it: Ctrl+V and Shift+Insert, the
// middle mouse button (the X selection), Paste on the box's context menu, and a drop.
class SingleLinePaste : public QObject {
    Q_OBJECT
public:
    // Makes edit paste this way, for as long as it lives.
    static void Install(QLineEdit* edit);
    // The part of text a one-line box takes: everything before the first CR, LF or tab.
    static QString FirstLine(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SingleLinePaste(QLineEdit* edit);

    QLineEdit* edit_;
};
