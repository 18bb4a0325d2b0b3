/*
 * Tests that the application's message boxes show the right caption, text, icon, buttons and size,
 * and that exceptions escaping event handlers reach the error display. Thrower raises the
 * exception inside a real event delivery. MessageRecorder captures requests in place of real
 * dialogs. Where a real dialog opens, closeNextDialogWith queues a timer before the blocking call;
 * the timer reads the open box and closes it with a key.
 */
#include "platform/system/EAbort.h"
#include "platform/ui/TEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TMessageDialog.h"
#include "platform/ui/TMessageDisplay.h"
#include "support/MessageRecorder.h"
#include "support/ShowActive.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {
// Raises whatever it is told to from its event handler, and counts the events it handled.
class Thrower : public QObject {
public:
    // Runs on each User event while set; the tests throw from it so the exception leaves
    // QObject::event.
    std::function<void()> raise;
    // Counts User events reached, including ones whose handler threw, so a test can prove later
    // events still arrive.
    int handled = 0;

    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        if (raise)
            raise();
        // Returning true marks the event handled, so it is not passed on to QObject::event.
        return true;
    }
};

// Lets the tests check that EAbort subclasses are as silent as EAbort itself.
class AbortDerived : public EAbort {};

// What the modal box on screen showed, read while it is open, before it is closed with key.
struct SeenDialog {
    QString caption;
    QString text;
    TMessageDialog::Icon icon = TMessageDialog::Icon::None;
    QStringList buttons;
    // The text label's maximum width, compared with half the screen's available width.
    int textMaximumWidth = 0;
    // True when the frame's centre is within 2 pixels (Manhattan) of the available screen centre:
    // an offset of (1,1) passes, (2,1) does not.
    bool centred = false;
    // Whether the key alone hid the box; if not, the box is closed another way and this stays
    // false.
    bool closedByKey = false;
};

// The caller must call this before the blocking show call, and seen must outlive that call because
// the timer writes to it by reference.
void closeNextDialogWith(Qt::Key key, SeenDialog& seen)
{
    // A zero timer fires only once the event loop runs, which here is the dialog's own modal loop,
    // so the box already exists.
    QTimer::singleShot(0, [key, &seen] {
        // Polls until the modal box is active, since it may not be the active modal widget on the
        // first pass.
        QTRY_VERIFY(qobject_cast<TMessageDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<TMessageDialog*>(QApplication::activeModalWidget());
        seen.caption = dialog->windowTitle();
        seen.text = dialog->text();
        seen.icon = dialog->icon();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            seen.buttons << b->text();
        seen.textMaximumWidth = dialog->findChild<QLabel*>(QStringLiteral("text"))->maximumWidth();
        const QPoint centre = dialog->screen()->availableGeometry().center();
        seen.centred = (dialog->frameGeometry().center() - centre).manhattanLength() <= 2;
        // The key goes to the focused child, as a user's key would, so the dialog's default button
        // and Escape handling decide the result.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        seen.closedByKey = !dialog->isVisible();
        if (!seen.closedByKey)
            dialog->done(QDialog::Rejected);  // so that a failing test does not hang
    });
}
}

// The two displays every handler reaches the user through: the plain message box and the
// default error display, which serves exceptions escaping event handlers.
class tst_TMessageDisplay : public QObject {
    Q_OBJECT

    void raiseThroughEventLoop(Thrower& thrower)
    {
        // Posting and then flushing only this receiver's User events delivers the event before the
        // call returns, so results can be checked on the next line.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&thrower, QEvent::User);
    }

private slots:
    void errorDisplayAppendsFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // Expected results: a full stop is added after letters, digits, accented letters, '?', '/'
        // and ':'. Text already ending in '.', a quote, an apostrophe, '!', ')', ',', '-', a blank
        // or a line break is left as is, and so is empty text.
        QTest::newRow("letter") << "Cannot focus a disabled or invisible window"
                                << "Cannot focus a disabled or invisible window.";
        QTest::newRow("full stop") << "Connection failed." << "Connection failed.";
        QTest::newRow("digit") << "Error 335544344" << "Error 335544344.";
        QTest::newRow("accented letter") << "No se encontró la compañía" << "No se encontró la compañía.";
        QTest::newRow("question mark") << "¿Existe el archivo?" << "¿Existe el archivo?.";
        QTest::newRow("slash") << "C:/datos/" << "C:/datos/.";
        QTest::newRow("colon") << "SQL Server Error:" << "SQL Server Error:.";
        QTest::newRow("quote") << "Table unknown \"AJUSTE\"" << "Table unknown \"AJUSTE\"";
        QTest::newRow("apostrophe") << "Field 'AJCI_ID'" << "Field 'AJCI_ID'";
        QTest::newRow("exclamation") << "¡Cuidado!" << "¡Cuidado!";
        QTest::newRow("parenthesis") << "Lock conflict (deadlock)" << "Lock conflict (deadlock)";
        QTest::newRow("comma") << "uno," << "uno,";
        QTest::newRow("hyphen") << "dos -" << "dos -";
        QTest::newRow("blank") << "tres " << "tres ";
        QTest::newRow("line break") << "cuatro\r\n" << "cuatro\r\n";
        QTest::newRow("empty") << "" << "";
    }
    void errorDisplayAppendsFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        MessageRecorder messages;
        Thrower thrower;
        // Captures message by reference; it stays alive because raiseThroughEventLoop runs the
        // handler before this function returns.
        thrower.raise = [&] { throw Exception(message); };
        raiseThroughEventLoop(thrower);
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests[0].kind, TMessageDisplay::Kind::ErrorDisplay);
        QCOMPARE(messages.requests[0].caption, QStringLiteral("Ravelda Prefijo"));
        QCOMPARE(messages.requests[0].text, shown);
    }

    void abortIsSilentAndTheProgramGoesOn_data()
    {
        QTest::addColumn<bool>("derived");
        QTest::newRow("EAbort") << false;
        QTest::newRow("derived from EAbort") << true;
    }
    void abortIsSilentAndTheProgramGoesOn()
    {
        QFETCH(bool, derived);
        MessageRecorder messages;
        Thrower thrower;
        // Set only after the throw, so it stays false unless code past the throw runs.
        bool rest = false;
        thrower.raise = [&] {
            if (derived)
                throw AbortDerived();
            throw EAbort();
            rest = true;
        };
        raiseThroughEventLoop(thrower);
        // The second event throws nothing; handled reaching 2 shows the first abort did not stop
        // event delivery.
        thrower.raise = nullptr;
        raiseThroughEventLoop(thrower);
        QCOMPARE(thrower.handled, 2);
        QVERIFY(!rest);
        QVERIFY(messages.requests.isEmpty());
    }

    void foreignExceptionShowsItsText()
    {
        MessageRecorder messages;
        Thrower thrower;
        thrower.raise = [] { throw std::runtime_error("bad_alloc in grid"); };
        raiseThroughEventLoop(thrower);
        // A standard exception's text reaches the error display with the same full stop rule:
        // "grid" ends in a letter, so a '.' is added.
        QCOMPARE(messages.texts(TMessageDisplay::Kind::ErrorDisplay), QStringList{"bad_alloc in grid."});
    }

    void plainMessageBox_data()
    {
        QTest::addColumn<int>("key");
        // Return, keypad Enter and Escape must each close a box that has only an OK button.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void plainMessageBox()
    {
        QFETCH(int, key);
        SeenDialog seen;
        closeNextDialogWith(Qt::Key(key), seen);
        TMessageDisplay::ShowMessage(QStringLiteral("No se pudo contabilizar las facturas."));
        QVERIFY(seen.closedByKey);
        QCOMPARE(seen.caption, QStringLiteral("Ravelda Prefijo"));
        QCOMPARE(seen.text, QStringLiteral("No se pudo contabilizar las facturas."));
        QCOMPARE(seen.icon, TMessageDialog::Icon::None);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        // With a primary screen 1920 pixels wide, the expected maximum is 960.
        QCOMPARE(seen.textMaximumWidth, QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
        QVERIFY(seen.centred);
    }

    void errorDisplayBox()
    {
        SeenDialog seen;
        closeNextDialogWith(Qt::Key_Return, seen);
        TMessageDisplay::ShowException(Exception(QStringLiteral("Unable to Load libfbclient.so.2")));
        QVERIFY(seen.closedByKey);
        QCOMPARE(seen.caption, QStringLiteral("Ravelda Prefijo"));
        // The text ends in the digit 2, so the error display adds a full stop.
        QCOMPARE(seen.text, QStringLiteral("Unable to Load libfbclient.so.2."));
        QCOMPARE(seen.icon, TMessageDialog::Icon::Error);
        QCOMPARE(seen.buttons, QStringList{"OK"});
    }

    void confirmationBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirmed");
        // Confirm returns true for OK, which Return presses, and false for Cancel, which Escape
        // presses.
        QTest::newRow("Enter presses OK") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc presses Cancel") << int(Qt::Key_Escape) << false;
    }
    void confirmationBox()
    {
        QFETCH(int, key);
        QFETCH(bool, confirmed);
        SeenDialog seen;
        closeNextDialogWith(Qt::Key(key), seen);
        QCOMPARE(TMessageDisplay::Confirm(QStringLiteral("Delete record?")), confirmed);
        QVERIFY(seen.closedByKey);
        QCOMPARE(seen.caption, QStringLiteral("Confirm"));
        QCOMPARE(seen.text, QStringLiteral("Delete record?"));
        QCOMPARE(seen.icon, TMessageDialog::Icon::Question);
        QCOMPARE(seen.buttons, QStringList({"OK", "Cancel"}));
        QVERIFY(seen.centred);
    }

    void recorderAnswersConfirmations()
    {
        MessageRecorder messages;
        // The recorder answers true until confirmAnswer is cleared, and it records both requests
        // even though neither shows a box.
        QVERIFY(TMessageDisplay::Confirm(QStringLiteral("Delete record?")));
        messages.confirmAnswer = false;
        QVERIFY(!TMessageDisplay::Confirm(QStringLiteral("Delete record?")));
        QCOMPARE(messages.texts(TMessageDisplay::Kind::Confirmation), QStringList({"Delete record?", "Delete record?"}));
        QCOMPARE(messages.requests.at(0).caption, QStringLiteral("Confirm"));
    }

    void textWrapsAtHalfTheScreenOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short text stays on one line") << QStringLiteral("No se pudo contabilizar las facturas.") << false;
        // 200 repeats of an 8-character word give 1600 characters, far wider than half any screen,
        // so the label has to wrap.
        QTest::newRow("long text wraps") << QStringLiteral("palabra ").repeated(200) << true;
    }
    void textWrapsAtHalfTheScreenOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        TMessageDialog dialog(QStringLiteral("t"), text, TMessageDialog::Icon::None);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("text"));
        QVERIFY(label);
        const int half = dialog.screen()->availableGeometry().width() / 2;
        QVERIFY(label->width() <= half);
        const int oneLine = label->fontMetrics().lineSpacing();
        // More than one and a half line spacings means at least two lines: with a spacing of 16
        // the limit is 24.
        QCOMPARE(label->height() > oneLine * 3 / 2, wraps);
        dialog.close();
    }

    // However short the text, the box is wide enough for its caption in the title bar's
    // font, with room for the window's icon and three buttons beside it.
    void captionFitsInTheTitleBar_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("application title, one letter") << QStringLiteral("Ravelda Prefijo") << QStringLiteral("X");
        QTest::newRow("error dialog, empty text") << QStringLiteral("Error") << QString();
        QTest::newRow("long caption") << QStringLiteral("Ravelda Prefijo ").repeated(3) << QStringLiteral("OK?");
    }
    void captionFitsInTheTitleBar()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        TMessageDialog dialog(caption, text, TMessageDialog::Icon::None);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        const int button = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
        // Caption advance plus four title-bar heights; for a 120-pixel caption and a 24-pixel bar,
        // at least 216.
        const int needed = QFontMetrics(titleFont).horizontalAdvance(caption) + 4 * button;
        QVERIFY2(dialog.width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(dialog.width()).arg(needed)));
        dialog.close();
    }

    void focusComesBackAfterTheBox()
    {
        TForm form;
        auto* first = new TEdit(&form, &form);
        auto* second = new TEdit(&form, &form);
        second->move(0, 30);
        // Puts second after first in tab order, so first is a place the focus could wrongly go
        // when the box closes.
        second->TabOrder = 1;
        QVERIFY(ShowActive(&form));
        second->setFocus();
        int exits = 0;
        // Set after focusing second, so only a focus loss caused by the box is counted.
        second->OnExit = [&](TObject*) { ++exits; };
        SeenDialog seen;
        closeNextDialogWith(Qt::Key_Escape, seen);
        TMessageDisplay::ShowMessage(QStringLiteral("x"));
        QVERIFY(seen.closedByKey);
        // Polled because focus returns to the form through events delivered after the modal loop
        // ends.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(second));
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        QCOMPARE(exits, 0);
        Q_UNUSED(first);
    }
};

// The moc file included below is needed because the test class declares Q_OBJECT inside this
// source file.
QUELMIRA_TEST_MAIN(tst_TMessageDisplay)
#include "tst_TMessageDisplay.moc"
