#include "platform/TApplication.h"

#include "platform/TMessageDisplay.h"

namespace {
QString& title()
{
    static QString t;
    return t;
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

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TMessageDisplay::ShowCurrentException();
        return true;
    }
}
