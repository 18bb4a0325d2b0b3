/*
 * Routes every message kind through the private show function. With a recorder installed, the
 * request goes to the recorder and the answerer decides confirmations. Otherwise a beep sounds or
 * a modal TMessageDialog runs, and afterwards the previously active window and focus widget are
 * restored. The public helpers only pick the kind, caption and text. ShowException turns an
 * exception into its display text and swallows anything its own display throws.
 */
#include "platform/ui/TMessageDisplay.h"

#include "platform/system/EAbort.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TMessageDialog.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
TMessageDisplay::Recorder& recorder()
{
    static TMessageDisplay::Recorder r;
    return r;
}

TMessageDisplay::Answerer& answerer()
{
    static TMessageDisplay::Answerer a;
    return a;
}

TMessageDialog::Icon iconOf(TMessageDisplay::Kind kind)
{
    switch (kind) {
    case TMessageDisplay::Kind::Message: return TMessageDialog::Icon::None;
    case TMessageDisplay::Kind::Confirmation: return TMessageDialog::Icon::Question;
    default: return TMessageDialog::Icon::Error;
    }
}
}

void TMessageDisplay::SetRecorder(Recorder r, Answerer a)
{
    recorder() = std::move(r);
    // An answerer is kept only alongside a recorder: clearing the recorder drops the answerer too,
    // whatever was passed.
    answerer() = recorder() ? std::move(a) : Answerer();
}

bool TMessageDisplay::show(Kind kind, const QString& caption, const QString& text)
{
    if (recorder()) {
        const Request request{kind, caption, text};
        recorder()(request);
        // With no answerer, a recorded confirmation counts as OK; every other kind returns true.
        return kind != Kind::Confirmation || !answerer() || answerer()(request);
    }
    if (kind == Kind::Beep) {
        QApplication::beep();
        return true;
    }
    // The mouse capture is given up first, and the focus comes back afterwards.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // A QPointer becomes null if its widget is destroyed while the dialog runs, so the restore
    // below skips a window or widget that is gone.
    QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QWidget> active = QApplication::activeWindow();
    TMessageDialog dialog(caption, text, iconOf(kind),
                          kind == Kind::Confirmation ? TMessageDialog::Buttons::OkCancel : TMessageDialog::Buttons::Ok);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (active)
        active->activateWindow();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    return kind != Kind::Confirmation || accepted;
}

void TMessageDisplay::ShowMessage(const QString& text)
{
    show(Kind::Message, TApplication::Title(), text);
}

QString TMessageDisplay::ErrorDisplayText(const QString& message)
{
    // Compares the last UTF-16 code unit with '.': "error" gets a dot, while a text ending in '.',
    // '!' or ')' (all sorting at or before '.') stays as it is; an empty text stays empty.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void TMessageDisplay::ShowException(const std::exception& error) noexcept
{
    try {
        if (dynamic_cast<const EAbort*>(&error))
            return;
        QString message;
        if (auto* e = dynamic_cast<const Exception*>(&error))
            message = e->Message;
        else
            message = QString::fromLocal8Bit(error.what());
        show(Kind::ErrorDisplay, TApplication::Title(), ErrorDisplayText(message));
    } catch (...) {
        // The display itself must never let anything escape.
    }
}

void TMessageDisplay::ShowCurrentException() noexcept
{
    try {
        // Must be called from inside a catch block: it rethrows the exception in flight so that it
        // can be sorted into a std::exception or anything else.
        throw;
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(QStringLiteral("Unknown error")));
    }
}

void TMessageDisplay::ShowErrorDialog(const QString& text)
{
    show(Kind::ErrorDialog, QStringLiteral("Error"), text);
}

void TMessageDisplay::MessageBeep()
{
    show(Kind::Beep, QString(), QString());
}

bool TMessageDisplay::Confirm(const QString& text)
{
    return show(Kind::Confirmation, QStringLiteral("Confirm"), text);
}
