#include "platform/ui/SingleLinePaste.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {
// Pastes the text of one of the clipboards as a one-line box takes it; like the box's own
// paste, nothing happens when that gives no text and nothing is selected.
void pasteFrom(QLineEdit* edit, QClipboard::Mode mode)
{
    const QString text = SingleLinePaste::FirstLine(QGuiApplication::clipboard()->text(mode));
    if (!text.isEmpty() || edit->hasSelectedText())
        edit->insert(text);
}
}

SingleLinePaste::SingleLinePaste(QLineEdit* edit) : QObject(edit), edit_(edit) {}

void SingleLinePaste::Install(QLineEdit* edit)
{
    edit->installEventFilter(new SingleLinePaste(edit));
}

QString SingleLinePaste::FirstLine(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n' || c == u'\t')
            return text.left(i);
    }
    return text;
}

bool SingleLinePaste::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || edit_->isReadOnly())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            pasteFrom(edit_, QClipboard::Clipboard);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // The press has put the cursor where the button went down.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection()) {
            edit_->deselect();
            pasteFrom(edit_, QClipboard::Selection);
            return true;
        }
        return false;
    case QEvent::ContextMenu: {
        // The box's own menu, with its Paste pasting this way.
        QMenu* menu = edit_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
                QObject::disconnect(action, &QAction::triggered, edit_, nullptr);
                QObject::connect(action, &QAction::triggered, edit_,
                                 [edit = edit_] { pasteFrom(edit, QClipboard::Clipboard); });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString text = drop->mimeData()->text();
        const QString line = FirstLine(text);
        if (line.size() == text.size())
            return false;
        // The same drop, of the first line only.
        QMimeData cut;
        cut.setText(line);
        QDropEvent first(drop->position(), drop->possibleActions(), &cut, drop->buttons(), drop->modifiers());
        first.setDropAction(drop->dropAction());
        QCoreApplication::sendEvent(edit_, &first);
        drop->setDropAction(first.dropAction());
        drop->setAccepted(first.isAccepted());
        return true;
    }
    default:
        return false;
    }
}
