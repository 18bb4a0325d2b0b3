#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away ERP installation: an installation directory, and the registry file that
// names it in a temporary configuration directory. While the object lives XDG_CONFIG_DIRS
// points at that directory; its former value comes back afterwards.
class TestInstallation {
public:
    // The registry file names the installation directory as "Directorio".
    TestInstallation();
    ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    // The installation directory.
    QString Directory() const;
    // Path of the registry file (HKEY_LOCAL_MACHINE.reg).
    QString RegistryPath() const;
    void WriteRegistry(const QByteArray& contents) const;
    void RemoveRegistry() const;
    // Writes a file of the installation directory.
    void WriteFile(const QString& name, const QByteArray& contents) const;

    // The key of the ERP installation, as exports name it.
    static QString InstallationKey();
    // A registry export (version 5, UTF-8, CR LF) of one key with the given value lines.
    static QByteArray Export(const QString& valueLines, const QString& key = InstallationKey());
    // The value line of a text value, quotes and backslashes escaped.
    static QString TextValue(const QString& name, const QString& text);
    // Binary data as an export writes it after "hex:" or "hex(N):": bytes in hexadecimal,
    // comma-separated, the line broken with "\" after every 8 bytes.
    static QString HexData(const QByteArray& bytes);
    // Text as UTF-16LE bytes (the registry's own text, and version-5 files).
    static QByteArray Utf16Le(const QString& text);

private:
    QTemporaryDir root_;
    QByteArray oldConfigDirs_;
    bool hadConfigDirs_;
};
