#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// While it lives, each modal dialog the program shows is closed with Enter (its OK), as the
// user presses it, within 50 ms of opening; what the dialogs said is kept, in order. For
// tests that show the real dialogs (TMessageDisplay with no recorder).
class DialogCloser : public QObject {
    Q_OBJECT
public:
    DialogCloser();

    QStringList captions;
    // The text of each message dialog (empty for another kind of dialog).
    QStringList texts;

private:
    QTimer timer_;
};
