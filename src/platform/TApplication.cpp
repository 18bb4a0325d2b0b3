#include "platform/TApplication.h"

#include "platform/TMessageDisplay.h"

#include <QInputEvent>
#include <QThread>

namespace {
QString& title()
{
    static QString t;
    return t;
}

bool& terminated()
{
    static bool t = false;
    return t;
}

// What the user does: keys, mouse, wheel, touch and tablet (all QInputEvent), shortcuts,
// typed text and drag and drop.
bool isInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return dynamic_cast<const QInputEvent*>(event) != nullptr;
    }
}
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString TApplication::Title()
{
    return title();
}

void TApplication::SetTitle(const QString& t)
{
    title() = t;
}

void TApplication::Terminate()
{
    terminated() = true;
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool TApplication::Terminated()
{
    return terminated();
}

void TApplication::ResetTerminated()
{
    terminated() = false;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Ending the loop lets it finish the batch of events it is handing out: what the user
    // did meanwhile (a held key's repeats, a second click) is dropped, never handled.
    if (terminated() && isInput(event))
        return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TMessageDisplay::ShowCurrentException();
        return true;
    }
}
