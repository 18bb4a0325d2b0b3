#include "platform/data/firebird/FbStatus.h"

#include "platform/data/firebird/FbClient.h"
#include "platform/system/TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace {
// The client's text of a status is never cut by this layer below this size (64 MB); past it
// the buffer stops growing.
constexpr unsigned kLargestText = 1u << 26;

// How many bytes at the end of line begin a UTF-8 character that they do not complete: a
// lead byte followed by fewer continuation bytes than it announces. 0 when none.
qsizetype incompleteUtf8Tail(const QByteArray& line)
{
    for (qsizetype back = 1; back <= 3 && back <= line.size(); ++back) {
        const auto b = static_cast<unsigned char>(line.at(line.size() - back));
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation byte: the lead is further back
        const int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        return length > back ? back : 0;
    }
    return 0;
}

// A line of the client's text. Names and values inside a message come in the connection's
// character set, or as stored when it has none: UTF-8 when they decode as such, otherwise
// the Windows code page. The server cuts some texts (the message of an exception) at a
// number of bytes, which can fall inside a UTF-8 character: a line that holds whole UTF-8
// characters and ends in an incomplete one loses that incomplete end, rather than being
// read as Windows-1252.
QString decodeLine(const QByteArray& line)
{
    const qsizetype cut = incompleteUtf8Tail(line);
    if (cut > 0) {
        const QByteArray whole = line.chopped(cut);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(whole);
        const bool multibyte = std::any_of(whole.begin(), whole.end(), [](char c) { return (c & 0x80) != 0; });
        if (multibyte && !utf8.hasError())
            return text;
    }
    return TextEncoding::fromUtf8OrWindows1252(line);
}
}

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
    // The client writes as much of its text as the buffer holds, without an ending NUL when
    // the text is longer, and then returns the buffer's size: the buffer grows until the
    // whole text fits.
    QByteArray buffer;
    unsigned length = 0;
    for (unsigned size = 4096;; size *= 2) {
        buffer.resize(qsizetype(size));
        length = client_.Util()->formatStatus(buffer.data(), size, errors);
        if (length < size || size >= kLargestText)
            break;
    }
    errors->dispose();
    buffer.truncate(qMin<qsizetype>(length, buffer.size()));
    buffer.truncate(qsizetype(qstrnlen(buffer.constData(), size_t(buffer.size()))));

    // The client joins its messages with LF; this layer's texts use CR LF.
    QStringList lines;
    for (const QByteArray& line : buffer.split('\n'))
        lines.append(decodeLine(line));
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

bool FbStatus::ConnectionLost() const
{
    if (!Failed())
        return false;
    // The error vector: pairs of a kind and a value, a C string taking a length and a
    // pointer, up to isc_arg_end.
    for (const intptr_t* v = wrapper_.getErrors(); v[0] != isc_arg_end; v += v[0] == isc_arg_cstring ? 3 : 2) {
        if (v[0] != isc_arg_gds)
            continue;
        switch (v[1]) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_net_server_shutdown:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_att_shutdown:
        case isc_shutdown:
            return true;
        default:
            break;
        }
    }
    return false;
}
