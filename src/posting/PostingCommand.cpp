/*
 * Builds the posting statement by concatenation, with each argument passed through QuotedStr so
 * that it enters as one quoted literal.
 */
#include "posting/PostingCommand.h"

#include "platform/system/ShortDate.h"

QString PostingCommand::Text(const QDate& start, const QDate& end, const QString& prefix)
{
    return QStringLiteral("select * from contado_pavonel_pref(") + QuotedStr(DateToStr(start)) +
           QStringLiteral(", ") + QuotedStr(DateToStr(end)) + QStringLiteral(", ") + QuotedStr(prefix) +
           QStringLiteral(")");
}
