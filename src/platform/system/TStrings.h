#pragma once

#include <QString>
#include <QStringList>

// An ordered list of text lines with name=value access, as a connection's parameters use
// it. A line's name is the text before its first "="; its value everything after it,
// further "=" characters included. Names are matched without regard to case.
class TStrings : public QStringList {
public:
    using QStringList::QStringList;
    TStrings() = default;
    TStrings(const QStringList& lines) : QStringList(lines) {}

    // Index of the first line whose name equals name (any case), or -1.
    int IndexOfName(const QString& name) const;
    // The value of the first line named name (any case); empty when there is none.
    QString Values(const QString& name) const;
    // Replaces the first line named name (any case) in place by name=value, or appends
    // that line when none matches. An empty value deletes the matching line instead.
    void SetValue(const QString& name, const QString& value);
};
