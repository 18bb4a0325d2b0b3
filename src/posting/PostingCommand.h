#pragma once

#include <QDate>
#include <QString>

// The statement of the posting run, which selects from the company database's posting
// procedure: select * from contado_pavonel_pref('<start>', '<end>', '<prefix>'). The dates
// are written in the system's short date format, the prefix exactly as typed; each is a
// quoted literal (inner single quotes doubled), so no value can change the statement.
class PostingCommand {
public:
    static QString Text(const QDate& start, const QDate& end, const QString& prefix);
};
