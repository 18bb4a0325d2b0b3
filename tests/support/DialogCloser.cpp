/*
 * Polls every 50 ms for the active modal widget. It records the widget's title and, for a
 * TMessageDialog, its text, then presses Return on it.
 */
#include "support/DialogCloser.h"

#include "platform/ui/TMessageDialog.h"

#include <QApplication>
#include <QTest>

DialogCloser::DialogCloser()
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            captions << box->windowTitle();
            const auto* message = qobject_cast<TMessageDialog*>(box);
            texts << (message ? message->text() : QString());
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    timer_.start(50);
}
