/*
 * Builds an installation folder and an etc folder under one QTemporaryDir and points
 * XDG_CONFIG_DIRS at etc, where the registry file lives, restoring the variable in the destructor.
 * The constructor writes a first registry export naming the installation folder, and tests can
 * rewrite or remove it. The static helpers build that export text: Export wraps value lines under
 * a key, and the others format the values.
 */
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    // Failing to open, or writing fewer bytes than given, throws.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
}

// The old value, and whether there was one, are taken in the initializer list before the body
// changes the variable, so the destructor can leave an unset variable unset rather than empty.
TestInstallation::TestInstallation()
    : oldConfigDirs_(qgetenv("XDG_CONFIG_DIRS")), hadConfigDirs_(qEnvironmentVariableIsSet("XDG_CONFIG_DIRS"))
{
    // Without these folders no test can go on, so failure throws.
    if (!root_.isValid() || !QDir(root_.path()).mkpath(QStringLiteral("instalacion"))
        || !QDir(root_.path()).mkpath(QStringLiteral("etc")))
        throw std::runtime_error("cannot create a temporary installation");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root_.filePath(QStringLiteral("etc"))));
    // The first registry file holds the installation key with one line, "Directorio" set to the
    // installation folder.
    WriteRegistry(Export(TextValue(QStringLiteral("Directorio"), Directory())));
}

TestInstallation::~TestInstallation()
{
    if (hadConfigDirs_)
        qputenv("XDG_CONFIG_DIRS", oldConfigDirs_);
    else
        qunsetenv("XDG_CONFIG_DIRS");
}

QString TestInstallation::Directory() const
{
    return root_.filePath(QStringLiteral("instalacion"));
}

QString TestInstallation::RegistryPath() const
{
    return root_.filePath(QStringLiteral("etc/HKEY_LOCAL_MACHINE.reg"));
}

void TestInstallation::WriteRegistry(const QByteArray& contents) const
{
    writeFile(RegistryPath(), contents);
}

void TestInstallation::RemoveRegistry() const
{
    QFile::remove(RegistryPath());
}

void TestInstallation::WriteFile(const QString& name, const QByteArray& contents) const
{
    // name is joined with '/', so it may name a subfolder only if that folder exists; writeFile
    // creates none.
    writeFile(Directory() + u'/' + name, contents);
}

QString TestInstallation::InstallationKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2023");
}

QByteArray TestInstallation::Export(const QString& valueLines, const QString& key)
{
    return QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[%1]\r\n%2\r\n\r\n")
        .arg(key, valueLines)
        .toUtf8();
}

QString TestInstallation::TextValue(const QString& name, const QString& text)
{
    auto quoted = [](QString s) {
        s.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        return u'"' + s + u'"';
    };
    return quoted(name) + u'=' + quoted(text);
}

QString TestInstallation::HexData(const QByteArray& bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Each byte is two lowercase hex digits; the cast to uchar keeps bytes above 127 from
        // printing as negative.
        out += QStringLiteral("%1").arg(static_cast<uchar>(bytes.at(i)), 2, 16, QLatin1Char('0'));
        // No separator follows the last byte; after every eighth byte the comma is followed by a
        // backslash, CR LF and two spaces, so 9 bytes give 8 on the first line and 1 on the next.
        if (i + 1 < bytes.size())
            out += (i % 8 == 7) ? QStringLiteral(",\\\r\n  ") : QStringLiteral(",");
    }
    return out;
}

QByteArray TestInstallation::Utf16Le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        // Each UTF-16 code unit is written low byte first; characters beyond 16 bits are already
        // two surrogate units in a QString.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}
