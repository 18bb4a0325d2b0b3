/*
 * Checks that TRegistry, opened under HKEY_LOCAL_MACHINE, reads values from a registry export file
 * that TestInstallation writes, or finds nothing when the file is removed. The tests cover which
 * sections make the key openable, what ReadString returns or raises for each value type, the three
 * encodings and both line ends, and a file larger than the blocks it is read in. They also check
 * that the file is read again at every OpenKey, that a missing key is never created, how relative
 * paths and the default root key behave, and which configuration directory holds the file. Most
 * tests build a TestInstallation first, change or remove its export, then call SetRootKey, OpenKey
 * and ReadString in that order.
 */
#include "platform/system/ERegistryException.h"
#include "platform/system/TRegistry.h"
#include "platform/system/TextEncoding.h"
#include "support/TestInstallation.h"

#include <QtTest>

namespace {
const QString kKey = QStringLiteral("\\Software\\Talvik\\OrbelonERP2023");

// Decodes the UTF-8 bytes of an export and writes them again as UTF-16LE after the FF FE
// byte-order mark, which is how version 5 exports are stored.
QByteArray withBomUtf16(const QByteArray& utf8Text)
{
    return QByteArray("\xFF\xFE") + TestInstallation::Utf16Le(QString::fromUtf8(utf8Text));
}

// REGEDIT4 exports are 8-bit, so letters such as ñ and € each take one Windows-1252 byte here.
QByteArray regedit4(const QString& text)
{
    return TextEncoding::toWindows1252(text);
}

// An environment reference that must come back exactly as written, not expanded.
const QString kExpand = QStringLiteral("%SystemRoot%\\Orbelon");

// The bytes of an export's text in one of the three encodings that exports come in.
QByteArray encodeExport(const QString& text, const QString& encoding)
{
    if (encoding == u"UTF-16LE")
        return QByteArray("\xFF\xFE") + TestInstallation::Utf16Le(text);
    if (encoding == u"REGEDIT4")
        return TextEncoding::toWindows1252(text);
    // Any other encoding name, here UTF-8, gives plain UTF-8 bytes without a byte-order mark.
    return text.toUtf8();
}

// Keys of other programs, as an export of a whole hive holds them: a text value and a
// binary value that goes on over several lines.
QString fillerSection(int n)
{
    // Each section is ASCII only, so its size in bytes is its length times the bytes per
    // character. The backslash at the end of the hex line continues the value on the next line, so
    // the reader must join the two lines.
    return QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Relleno\\Clave%1]\r\n"
                          "\"Nombre\"=\"Programa %1\"\r\n"
                          "\"Datos\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,\\\r\n"
                          "  13,14,15,16,17,18,19,1a,1b,1c,1d,1e,1f\r\n\r\n")
        .arg(n);
}
}

class tst_TRegistry : public QObject {
    Q_OBJECT
private slots:
    // A null `none` means no text or no error is expected; `opened` is what OpenKey must return,
    // and an empty `file` means the export is removed.
    void readDirectorio_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");

        using T = TestInstallation;
        const QString dir = QStringLiteral("Directorio");
        const QString none;

        QTest::newRow("no file") << QByteArray() << false << none << none;
        // The right section without the export's header line does not count as an export, so the
        // key does not open.
        QTest::newRow("not an export") << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Talvik\\OrbelonERP2023]\r\n\"Directorio\"=\"C:\\\\x\"\r\n")
                                       << false << none << none;
        QTest::newRow("other key only") << T::Export(T::TextValue(dir, "C:\\x"), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2022")
                                        << false << none << none;
        QTest::newRow("same key under another root") << T::Export(T::TextValue(dir, "C:\\x"), "HKEY_CURRENT_USER\\SOFTWARE\\Talvik\\OrbelonERP2023")
                                                     << false << none << none;
        // A leading minus marks the section as a deleted key.
        QTest::newRow("deleted key") << T::Export(T::TextValue(dir, "C:\\x"), "-" + T::InstallationKey()) << false << none << none;
        // A subkey's section alone makes the parent key openable, and a value that is not there
        // reads as empty text rather than raising.
        QTest::newRow("key made by its subkey, value missing") << T::Export(T::TextValue(dir, "C:\\x"), T::InstallationKey() + "\\Modulos")
                                                               << true << QString("") << none;
        QTest::newRow("value missing") << T::Export(T::TextValue("Version", "2023")) << true << QString("") << none;
        QTest::newRow("value deleted") << T::Export(T::TextValue(dir, "C:\\x") + "\r\n\"Directorio\"=-") << true << QString("") << none;
        QTest::newRow("REG_SZ with escapes") << T::Export(T::TextValue(dir, "C:\\Orbelon \"2023\"\\")) << true
                                             << QString("C:\\Orbelon \"2023\"\\") << none;
        QTest::newRow("REG_SZ empty") << T::Export("\"Directorio\"=\"\"") << true << QString("") << none;
        QTest::newRow("REG_SZ blanks kept") << T::Export(T::TextValue(dir, " /opt/orbelon ")) << true << QString(" /opt/orbelon ") << none;
        // An escape other than a doubled backslash or a quote keeps its backslash.
        QTest::newRow("REG_SZ unknown escape kept") << T::Export("\"Directorio\"=\"C:\\Orbelon\"") << true << QString("C:\\Orbelon") << none;
        QTest::newRow("REG_EXPAND_SZ unexpanded") << T::Export("\"Directorio\"=hex(2):" + T::HexData(T::Utf16Le(kExpand) + QByteArray(2, '\0')))
                                                  << true << kExpand << none;
        QTest::newRow("REG_EXPAND_SZ up to its first NUL") << T::Export("\"Directorio\"=hex(2):" + T::HexData(T::Utf16Le("C:\\A") + QByteArray(2, '\0') + T::Utf16Le("B")))
                                                           << true << QString("C:\\A") << none;
        QTest::newRow("REG_SZ as hex(1)") << T::Export("\"Directorio\"=hex(1):" + T::HexData(T::Utf16Le("C:\\x")))
                                          << true << QString("C:\\x") << none;
        // Values that are not text raise ERegistryException with this message instead of being
        // read.
        QTest::newRow("DWORD") << T::Export("\"Directorio\"=dword:00000001") << true << none << QString("Invalid data type for 'Directorio'");
        QTest::newRow("binary") << T::Export("\"Directorio\"=hex:43,3a") << true << none << QString("Invalid data type for 'Directorio'");
        QTest::newRow("multi-string") << T::Export("\"Directorio\"=hex(7):" + T::HexData(T::Utf16Le("C:") + QByteArray(4, '\0')))
                                      << true << none << QString("Invalid data type for 'Directorio'");
        // Binary and REG_NONE values with no data at all read as empty text instead of raising.
        QTest::newRow("binary without data") << T::Export("\"Directorio\"=hex:") << true << QString("") << none;
        QTest::newRow("REG_NONE without data") << T::Export("\"Directorio\"=hex(0):") << true << QString("") << none;
        // The unreadable dword line is dropped, so the value counts as missing.
        QTest::newRow("malformed line is skipped") << T::Export("\"Directorio\"=dword:zz") << true << QString("") << none;
        QTest::newRow("names match without regard to case")
            << T::Export("\"DIRECTORIO\"=\"C:\\\\x\"", "hkey_local_machine\\software\\TALVIK\\orbelonerp2023") << true << QString("C:\\x") << none;
        QTest::newRow("32-bit view of a 64-bit export")
            << T::Export(T::TextValue(dir, "C:\\x86"), "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Talvik\\OrbelonERP2023") << true
            << QString("C:\\x86") << none;
        // mid(38) drops the second export's first 38 bytes, the length of the version 5 header
        // line with its CR LF, so both sections join into one file; the later WOW6432Node section
        // is the one read.
        QTest::newRow("32-bit view wins over the 64-bit key")
            << QByteArray(T::Export(T::TextValue(dir, "C:\\x64")) + T::Export(T::TextValue(dir, "C:\\x86"), "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Talvik\\OrbelonERP2023").mid(38))
            << true << QString("C:\\x86") << none;
        QTest::newRow("version 5, UTF-16LE with byte-order mark")
            << withBomUtf16(T::Export(T::TextValue(dir, "C:\\Compañía")) + T::Export("\"Otro\"=hex(2):" + T::HexData(T::Utf16Le("ñ")), T::InstallationKey() + "\\Sub").mid(38))
            << true << QString("C:\\Compañía") << none;
        QTest::newRow("version 5, UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF" + T::Export(T::TextValue(dir, "C:\\Compañía")))
                                                               << true << QString("C:\\Compañía") << none;
        QTest::newRow("REGEDIT4, Windows-1252")
            << regedit4("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2023]\r\n\"Directorio\"=\"C:\\\\Compañía €\"\r\n")
            << true << QString("C:\\Compañía €") << none;
        // In a REGEDIT4 export, hex(2) data is 8-bit text ended by a single NUL byte rather than
        // UTF-16.
        QTest::newRow("REGEDIT4 expandable text is 8-bit")
            << QByteArray(regedit4("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2023]\r\n\"Directorio\"=hex(2):")
                          + T::HexData(regedit4("%ProgramFiles%\\Compañía") + QByteArray(1, '\0')).toLatin1() + "\r\n")
            << true << QString("%ProgramFiles%\\Compañía") << none;
        QTest::newRow("LF line ends") << T::Export(T::TextValue(dir, "/srv/orbelon")).replace("\r\n", "\n") << true << QString("/srv/orbelon") << none;
    }
    void readDirectorio()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, opened);
        QFETCH(QString, text);
        QFETCH(QString, error);

        TestInstallation installation;
        if (file.isEmpty())
            installation.RemoveRegistry();
        else
            installation.WriteRegistry(file);

        // The root key is set explicitly because it starts as HKEY_CURRENT_USER, while the export
        // holds the key under HKEY_LOCAL_MACHINE.
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        QCOMPARE(registry.OpenKey(kKey, false), opened);
        if (!opened)
            return;
        try {
            const QString read = registry.ReadString(QStringLiteral("Directorio"));
            // Reaching here while an error is expected fails the row.
            QVERIFY2(error.isEmpty(), "no error was raised");
            QCOMPARE(read, text);
            QVERIFY(!read.isNull() || text.isEmpty());
        } catch (const ERegistryException& e) {
            // An exception in a row that expects none fails here, because its message is compared
            // with an empty error.
            QCOMPARE(e.Message, error);
        }
    }

    // An export of a whole hive is read block by block. The installation key's value stands
    // where a block ends, at each offset from it, so that the end of a block falls inside
    // one of its characters (a two-byte UTF-8 letter, the two halves of a UTF-16 pair),
    // and the key comes again later with another value.
    void largeExportIsReadAcrossItsBlocks_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("shift");
        for (const char* encoding : {"UTF-16LE", "UTF-8", "REGEDIT4"})
            for (int shift = 1; shift <= 4; ++shift)
                QTest::addRow("%s, block ends %d units into the value", encoding, shift) << QString::fromLatin1(encoding) << shift;
    }
    void largeExportIsReadAcrossItsBlocks()
    {
        QFETCH(QString, encoding);
        QFETCH(int, shift);
        const bool regedit4 = encoding == u"REGEDIT4";
        const int unit = encoding == u"UTF-16LE" ? 2 : 1;  // bytes of an ASCII character
        const QString value = regedit4 ? QStringLiteral("\u00f1\u20ac\u00f1\u20ac Compa\u00f1\u00eda")
                                       : QStringLiteral("\u00f1\U0001F600\u00f1\U0001F600 Compa\u00f1\u00eda");
        const qsizetype blockEnd = 2 << 20;  // the second block of 1 MiB

        QString text = regedit4 ? QStringLiteral("REGEDIT4\r\n\r\n") : QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
        // The filler is ASCII: its size in bytes follows from its length.
        int n = 0;
        // Filler stops at least 4096 bytes short of the block end, which leaves room for the
        // padding comment and the key line.
        while (text.size() * unit < blockEnd - 4096)
            text += fillerSection(n++);
        // A comment pads the text so that the value begins shift units before the block ends.
        const QString key = QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2023]\r\n\"Directorio\"=\"");
        // The size of everything up to where the value starts, without padding; padding is ASCII,
        // so dividing the remaining bytes by unit is exact.
        const qsizetype before = encodeExport(text + QStringLiteral(";\r\n") + key, encoding).size();
        // For example, UTF-8 with shift 1 starts the value at byte 2097151, so the block ends
        // after the first of ñ's two bytes; UTF-16LE with shift 2 starts it 4 bytes early, so the
        // block ends between the two halves of the emoji's surrogate pair.
        text += u';' + QString((blockEnd - shift * unit - before) / unit, u'x') + QStringLiteral("\r\n") + key + value + QStringLiteral("\"\r\n\r\n");
        QCOMPARE(encodeExport(text.left(text.lastIndexOf(value)), encoding).size(), blockEnd - shift * unit);
        // 8000 more sections push the file past the 3 MiB checked below and put Clave9000 well
        // after the value.
        for (int more = 0; more < 8000; ++more)
            text += fillerSection(n++);
        // The installation key appears a second time with another value, and both its values must
        // then be readable.
        text += QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2023]\r\n\"Version\"=\"2023\"\r\n");

        TestInstallation installation;
        installation.WriteRegistry(encodeExport(text, encoding));
        QVERIFY(QFileInfo(installation.RegistryPath()).size() > 3 << 20);
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(registry.OpenKey(kKey, false));
        QCOMPARE(registry.ReadString(QStringLiteral("Directorio")), value);
        QCOMPARE(registry.ReadString(QStringLiteral("Version")), QStringLiteral("2023"));
        QVERIFY(registry.OpenKey(QStringLiteral("\\Software\\Relleno\\Clave9000"), false));
        QCOMPARE(registry.ReadString(QStringLiteral("Nombre")), QStringLiteral("Programa 9000"));
        QVERIFY(!registry.OpenKey(QStringLiteral("\\Software\\Relleno\\Clave99999"), false));
    }

    // A default TestInstallation writes an export whose Directorio is installation.Directory().
    // Each later OpenKey must see the rewritten file, and after removal it fails and leaves
    // CurrentPath empty.
    void fileIsReadAfreshAtEveryOpen()
    {
        TestInstallation installation;
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(registry.OpenKey(kKey, false));
        QCOMPARE(registry.ReadString(QStringLiteral("Directorio")), installation.Directory());

        installation.WriteRegistry(TestInstallation::Export(TestInstallation::TextValue(QStringLiteral("Directorio"), QStringLiteral("/otra"))));
        QVERIFY(registry.OpenKey(kKey, false));
        QCOMPARE(registry.ReadString(QStringLiteral("Directorio")), QStringLiteral("/otra"));

        installation.RemoveRegistry();
        QVERIFY(!registry.OpenKey(kKey, false));
        QCOMPARE(registry.CurrentPath(), QString());
    }

    // Even with creation allowed, OpenKey fails on a missing key and writes no file.
    void missingKeyIsNeverCreated()
    {
        TestInstallation installation;
        installation.RemoveRegistry();
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(!registry.OpenKey(kKey, true));
        QVERIFY(!QFile::exists(installation.RegistryPath()));
    }

    // A path with a leading backslash starts from the root, while one without it continues from
    // the open key; CurrentPath is kept without the leading backslash.
    void relativePathOpensBelowTheOpenKey()
    {
        TestInstallation installation;
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(registry.OpenKey(QStringLiteral("\\Software\\Talvik"), false));
        QVERIFY(registry.OpenKey(QStringLiteral("OrbelonERP2023"), false));
        QCOMPARE(registry.CurrentPath(), QStringLiteral("Software\\Talvik\\OrbelonERP2023"));
        QCOMPARE(registry.ReadString(QStringLiteral("Directorio")), installation.Directory());
    }

    // Without SetRootKey the root is HKEY_CURRENT_USER, which the export does not hold.
    void otherRootKeysHoldNothing()
    {
        TestInstallation installation;
        TRegistry registry(KEY_READ);
        QCOMPARE(registry.RootKey(), HKEY_CURRENT_USER);
        QVERIFY(!registry.OpenKey(kKey, false));
    }

    void firstConfigurationDirectoryHoldsTheFile_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("first of two") << QString() << QStringLiteral(":/nonexistent");
        QTest::newRow("empty entries skipped") << QStringLiteral("::") << QStringLiteral(":/nonexistent");
    }
    // The installation's directory stays the first non-empty entry of XDG_CONFIG_DIRS, with empty
    // entries before it or a directory that does not exist after it. Once a directory that does
    // not exist comes first, the key no longer opens, so only the first directory is looked at.
    void firstConfigurationDirectoryHoldsTheFile()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TestInstallation installation;
        const QByteArray dir = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_DIRS", before.toUtf8() + dir + after.toUtf8());
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(registry.OpenKey(kKey, false));

        qputenv("XDG_CONFIG_DIRS", "/nonexistent:" + dir);
        QVERIFY(!registry.OpenKey(kKey, false));
    }
};

QTEST_GUILESS_MAIN(tst_TRegistry)
#include "tst_TRegistry.moc"
