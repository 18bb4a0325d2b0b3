#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The registry editor's export format (".reg"), read-only: the header "Windows Registry
// Editor Version 5.00" (UTF-16LE with a byte-order mark as Windows writes it, or UTF-8) or
// the older "REGEDIT4" (8-bit Windows-1252). It tells whether keys exist and what their
// values hold, as far as a reader of text values needs: whether a value is of a text type,
// its text and how many bytes of data it holds.
class RegistryFile {
public:
    struct Value {
        bool isText = false;  // REG_SZ or REG_EXPAND_SZ
        QString text;         // for a text type: the stored text, NULs included
        qsizetype dataSize = 0;
    };
    using Values = QHash<QString, Value>;  // by case-folded value name; "" is the default value

    // What an export holds of one key.
    struct Key {
        // The key has a section of its own or one below it (importing a key creates every
        // key above it).
        bool exists = false;
        // Its values, from all its sections in file order (empty when it has none).
        Values values;
    };

    // Reads the export at path once, from start to end, block by block, and keeps only what
    // concerns the given keys (full names, "HKEY_LOCAL_MACHINE\Software\...", matched
    // without regard to case): one Key for each, in the same order. However large the file,
    // only a block of it, the line being read and the values of these keys are held. A
    // missing or unreadable file, a path that is not a regular file (a named pipe, a
    // device), or a file without a known header holds no keys. Lines that do not parse are
    // skipped, as an import would skip them.
    static QVector<Key> ReadKeys(const QString& path, const QStringList& keys);

    // Case-folded key path with empty components dropped: the form keys are compared in.
    static QString NormalisedKey(const QString& path);

private:
    static void parseValueLine(const QString& line, bool unicode, Values& values);
};
