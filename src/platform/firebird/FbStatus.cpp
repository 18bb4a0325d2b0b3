#include "platform/firebird/FbStatus.h"

#include "platform/TextEncoding.h"
#include "platform/firebird/FbClient.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QStringDecoder>

FbStatus::FbStatus(FbClient& client) : client_(client), wrapper_(client.Master()->getStatus()) {}

FbStatus::~FbStatus()
{
    wrapper_.dispose();
}

QString FbStatus::Text() const
{
    if (!Failed())
        return QString();
    // Only the errors, not the warnings that may come with them.
    Firebird::IStatus* errors = client_.Master()->getStatus();
    errors->setErrors(wrapper_.getErrors());
    QByteArray buffer(4096, '\0');
    const unsigned length = client_.Util()->formatStatus(buffer.data(), unsigned(buffer.size()), errors);
    errors->dispose();
    buffer.truncate(int(qMin<unsigned>(length, unsigned(buffer.size()))));
    buffer = buffer.left(int(qstrnlen(buffer.constData(), uint(buffer.size()))));

    // The client joins its messages with LF; this layer's texts use CR LF.
    QStringList lines;
    for (const QByteArray& line : buffer.split('\n')) {
        // Names and values inside a message come in the connection's character set: UTF-8
        // when they decode as such, otherwise the Windows code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(line);
        if (utf8.hasError())
            text = TextEncoding::fromWindows1252(line);
        lines.append(text);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

long FbStatus::Code() const
{
    if (!Failed())
        return 0;
    const intptr_t* v = wrapper_.getErrors();
    return v[0] == isc_arg_gds ? long(v[1]) : 0;
}
