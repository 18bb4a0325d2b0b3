#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The registry editor's export format (".reg"), read-only: the header "Windows Registry
// Editor Version 5.00" (UTF-16LE with a byte-order mark as Windows writes it, or UTF-8) or
// the older "REGEDIT4" (8-bit Windows-1252). It knows which keys exist and what their values
// hold, as far as a reader of text values needs: whether a value is of a text type, its text
// and how many bytes of data it holds.
class RegistryFile {
public:
    struct Value {
        bool isText = false;  // REG_SZ or REG_EXPAND_SZ
        QString text;         // for a text type: the stored text, NULs included
        qsizetype dataSize = 0;
    };
    using Values = QHash<QString, Value>;  // by case-folded value name; "" is the default value

    // Reads the file at path. A missing or unreadable file, a path that is not a regular
    // file (a named pipe, a device), or a file without a known header holds no keys. Lines that do not parse are skipped, as an import would skip them.
    static RegistryFile Load(const QString& path);

    // Whether the key exists: it has a section of its own or one below it. The path is the
    // full key name ("HKEY_LOCAL_MACHINE\Software\..."), matched without regard to case.
    bool HasKey(const QString& path) const;
    // The values of the key (empty when it has none or does not exist).
    Values KeyValues(const QString& path) const;

    // Case-folded key path with empty components dropped: the form keys are compared in.
    static QString NormalisedKey(const QString& path);

private:
    void parse(const QString& text);
    void parseValueLine(const QString& line, Values& values) const;

    bool unicode_ = false;  // version 5: binary text values hold UTF-16LE
    QSet<QString> keys_;
    QHash<QString, Values> values_;
};
