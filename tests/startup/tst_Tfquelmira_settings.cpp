/*
 * Tests what the window reads from the installation: the server list parsed into the Servidor box
 * at construction, the installation directory read from the registry by diraplicacion, and the
 * database location file read by ubicaciondb. Each test gets a fresh TestInstallation and
 * MessageRecorder, writes the files it needs and only then calls createWindow, because the server
 * list is read only during construction. Registry contents come from export files that the
 * installation writes, in UTF-16LE with a byte-order mark, Windows-1252 or UTF-8. The messages
 * those reads show are compared against the constant texts at the top.
 */
#include "platform/system/ERegistryException.h"
#include "platform/system/TextEncoding.h"
#include "platform/ui/TComboBox.h"
#include "startup/Tfquelmira.h"
#include "support/MessageRecorder.h"
#include "support/TestInstallation.h"
#include "support/TestMain.h"

#include <QDir>
#include <memory>
#include <optional>

namespace {
using Kind = TMessageDisplay::Kind;
using Bytes = std::optional<QByteArray>;
// Shown as a plain message when the installation key is absent, once at creation and again at each
// diraplicacion call.
const QString kKeyMissing = QStringLiteral("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\Talvik\\OrbelonERP2023\\Directorio");
// Shown as a plain message when the location file cannot be found.
const QString kNoLocationFile = QStringLiteral("No se encontró el archivo de conexión con la base de datos.");
// The registry exception's text for a value of a non-string type: it reaches the error display at
// creation, and diraplicacion throws it when called directly.
const QString kInvalidType = QStringLiteral("Invalid data type for 'Directorio'");

QStringList boxEntries(const TComboBox* box)
{
    // The box's items in index order.
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    return entries;
}

}

// Window creation reads the installation directory from the registry and fills the server
// box from the installation's server list; the window also reads the database location file.
class tst_Tfquelmira_settings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<MessageRecorder> messages;

    std::unique_ptr<Tfquelmira> createWindow() { return std::make_unique<Tfquelmira>(); }

private slots:
    void init()
    {
        installation = std::make_unique<TestInstallation>();
        messages = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        messages.reset();
        installation.reset();
        // registryOutcomes sets this variable; it is removed after every test.
        qunsetenv("SystemRoot");
    }

    void serverList_data()
    {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("CR LF") << Bytes("A\r\nB\r\n") << QStringList{"A", "B"};
        QTest::newRow("LF") << Bytes("A\nB\n") << QStringList{"A", "B"};
        // Only lines ending in a line end count: the trailing "B" is dropped, and a file with no
        // line end at all gives no entries.
        QTest::newRow("no final line end") << Bytes("A\r\nB") << QStringList{"A"};
        // A CR not followed by LF also takes the next byte, so "A\rBC\r\n" gives A and C.
        QTest::newRow("lone CR eats a byte") << Bytes("A\rBC\r\n") << QStringList{"A", "C"};
        QTest::newRow("CR CR is one line end") << Bytes("A\r\rB\r\n") << QStringList{"A", "B"};
        QTest::newRow("empty first line") << Bytes("\r\nA\r\n") << QStringList{"", "A"};
        QTest::newRow("empty line between") << Bytes("A\r\n\r\nB\r\n") << QStringList{"A", "", "B"};
        // LF then CR gives A followed by two empty entries.
        QTest::newRow("LF CR") << Bytes("A\n\rB\n") << QStringList{"A", "", ""};
        // The entry ends at the NUL byte; the rest of that line is dropped.
        QTest::newRow("NUL cuts the entry") << Bytes(QByteArray("A\0B\r\nC\r\n", 8)) << QStringList{"A", "C"};
        QTest::newRow("final CR") << Bytes("A\r\nB\r") << QStringList{"A", "B"};
        QTest::newRow("blanks kept") << Bytes(" A \r\n\tB\r\n") << QStringList{" A ", "\tB"};
        QTest::newRow("duplicates kept in order") << Bytes("B\r\nA\r\nB\r\n") << QStringList{"B", "A", "B"};
        QTest::newRow("255-byte line") << Bytes(QByteArray(255, 'x') + "\r\n") << QStringList{QString(255, u'x')};
        // There is no length limit at 255: the longer line is kept whole and the next line still
        // follows.
        QTest::newRow("longer line kept whole") << Bytes(QByteArray(255, 'x') + "yz\r\nA\r\n") << QStringList{QString(255, u'x') + "yz", "A"};
        // Entry bytes are decoded as Windows-1252.
        QTest::newRow("Windows-1252") << Bytes("/srv/Compa\xF1\xED" "a\r\n\x80\r\n") << QStringList{"/srv/Compañía", "€"};
        QTest::newRow("empty file") << Bytes("") << QStringList();
        QTest::newRow("no line end at all") << Bytes("servidor") << QStringList();
        // A missing list shows no message and leaves the box empty.
        QTest::newRow("missing file") << Bytes() << QStringList();
    }
    void serverList()
    {
        QFETCH(Bytes, file);
        QFETCH(QStringList, entries);
        if (file)
            installation->WriteFile(QStringLiteral("SERVIDORES.cfg"), *file);

        const auto window = createWindow();
        QCOMPARE(window->ServerList(), entries);
        QCOMPARE(boxEntries(window->Servidor), entries);
        // Index 0 when there is any entry, -1 otherwise; value(0) gives an empty text for an empty
        // list.
        QCOMPARE(window->Servidor->currentIndex(), entries.isEmpty() ? -1 : 0);
        QCOMPARE(window->Servidor->currentText(), entries.value(0));
        QVERIFY(messages->requests.isEmpty());
    }

    void serverListIsReadOnlyAtCreation()
    {
        installation->WriteFile(QStringLiteral("SERVIDORES.cfg"), "A\r\n");
        const auto window = createWindow();
        // Rewritten after construction; showing the window does not read the file again.
        installation->WriteFile(QStringLiteral("SERVIDORES.cfg"), "B\r\n");
        window->show();
        QCOMPARE(boxEntries(window->Servidor), QStringList{"A"});
    }

    void serverListFileThatIsAFolder()
    {
        // A folder with the list's name makes the read fail silently: an empty box and no message.
        QVERIFY(QDir(installation->Directory()).mkdir(QStringLiteral("SERVIDORES.cfg")));
        const auto window = createWindow();
        QCOMPARE(window->Servidor->count(), 0);
        QVERIFY(messages->requests.isEmpty());
    }

    // Every byte but the line ends and NUL comes back from the box's text unchanged, so
    // that the database name built from it names the same file.
    void entryBytesRoundTripThroughTheBox()
    {
        QByteArray entry;
        // Bytes 1 to 255 without CR and LF, 253 bytes in one entry.
        for (int b = 1; b < 256; ++b)
            if (b != '\r' && b != '\n')
                entry.append(static_cast<char>(b));
        installation->WriteFile(QStringLiteral("SERVIDORES.cfg"), "Compa\xF1ia\r\n" + entry + "\r\n");
        const auto window = createWindow();
        QCOMPARE(window->Servidor->currentText(), QStringLiteral("Compañia"));
        // Converting the box text back to Windows-1252 gives the file's bytes, for a plain entry
        // and for the full range.
        QCOMPARE(TextEncoding::toWindows1252(window->Servidor->currentText()), QByteArray("Compa\xF1ia"));
        window->Servidor->setCurrentIndex(1);
        QCOMPARE(TextEncoding::toWindows1252(window->Servidor->currentText()), entry);
    }

    void registryOutcomes_data()
    {
        QTest::addColumn<QString>("directory");     // folder below the test's root that holds the server list
        QTest::addColumn<Bytes>("registry");        // the registry file; nullopt: none
        QTest::addColumn<QStringList>("shown");     // plain message box texts
        QTest::addColumn<QStringList>("errors");    // default error display texts
        QTest::addColumn<bool>("filled");

        using T = TestInstallation;
        // The start of the value line in the registry file.
        const QString dirValue = QStringLiteral("\"Directorio\"=");
        // "@DIR@" stands for the directory's full path in the registry file.
        QTest::newRow("key missing") << QString() << Bytes() << QStringList{kKeyMissing} << QStringList() << false;
        // A key with "2" appended is another key, so the message is the same.
        QTest::newRow("other key") << QString() << Bytes(T::Export(dirValue + "\"@DIR@\"", T::InstallationKey() + "2"))
                                   << QStringList{kKeyMissing} << QStringList() << false;
        // A missing value or an empty one shows nothing, and the list is looked for in the root
        // folder, which has none.
        QTest::newRow("value missing") << QString() << Bytes(T::Export("\"Version\"=\"2023\"")) << QStringList() << QStringList() << false;
        QTest::newRow("value empty") << QString() << Bytes(T::Export(dirValue + "\"\"")) << QStringList() << QStringList() << false;
        QTest::newRow("REG_SZ") << "instalacion" << Bytes(T::Export(dirValue + "\"@DIR@\"")) << QStringList() << QStringList() << true;
        // The key is found even in lower case.
        QTest::newRow("REG_SZ, key in other case") << "instalacion" << Bytes(T::Export(dirValue + "\"@DIR@\"", T::InstallationKey().toLower()))
                                                   << QStringList() << QStringList() << true;
        // The hex(2) value holds the folder path as UTF-16LE; the list is found only because a
        // folder literally named "%SystemRoot%" exists, while the variable points at the
        // installation directory, which has no list.
        QTest::newRow("REG_EXPAND_SZ kept unexpanded") << "%SystemRoot%" << Bytes(T::Export(dirValue + "hex(2):@HEX16@"))
                                                       << QStringList() << QStringList() << true;
        // A number reaches the error display at creation and leaves the box empty.
        QTest::newRow("DWORD") << "instalacion" << Bytes(T::Export(dirValue + "dword:00000001")) << QStringList() << QStringList{kInvalidType} << false;
        QTest::newRow("version 5 in UTF-16LE with byte-order mark")
            << "Compañía" << Bytes("UTF16:" + T::Export(dirValue + "\"@DIR@\"")) << QStringList() << QStringList() << true;
        QTest::newRow("REGEDIT4 in Windows-1252")
            << "Compañía" << Bytes("CP1252:REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Talvik\\OrbelonERP2023]\r\n\"Directorio\"=\"@DIR@\"\r\n")
            << QStringList() << QStringList() << true;
    }
    void registryOutcomes()
    {
        QFETCH(QString, directory);
        QFETCH(Bytes, registry);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, errors);
        QFETCH(bool, filled);

        // The server list sits in the named folder (when there is one); the registry file
        // names that folder.
        const QString folder = QDir(installation->Directory()).filePath(directory.isEmpty() ? QStringLiteral("x") : directory);
        QVERIFY(QDir().mkpath(folder));
        QFile list(folder + QStringLiteral("/SERVIDORES.cfg"));
        // Both lines, 8 bytes in all.
        QVERIFY(list.open(QIODevice::WriteOnly) && list.write("S1\r\nS2\r\n") == 8);
        list.close();
        // Without a directory the list is looked for in the root folder, which has none.
        QVERIFY(!QFile::exists(QStringLiteral("/SERVIDORES.cfg")));
        // A variable of that name exists, to show that the value is not expanded.
        qputenv("SystemRoot", QFile::encodeName(installation->Directory()));

        if (!registry) {
            installation->RemoveRegistry();
        } else {
            QString text = QString::fromUtf8(*registry);
            // Backslashes are doubled, as an export's quoted strings require.
            const QString escaped = QString(folder).replace(u'\\', QStringLiteral("\\\\"));
            text.replace(QStringLiteral("@DIR@"), escaped);
            // The folder as UTF-16LE plus a two-byte terminator, written as hex bytes.
            text.replace(QStringLiteral("@HEX16@"), TestInstallation::HexData(TestInstallation::Utf16Le(folder) + QByteArray(2, '\0')));
            // The "UTF16:" and "CP1252:" prefixes choose the encoding of the rest and are not
            // written; anything else is written as UTF-8.
            if (text.startsWith(QStringLiteral("UTF16:")))
                installation->WriteRegistry("\xFF\xFE" + TestInstallation::Utf16Le(text.mid(6)));
            else if (text.startsWith(QStringLiteral("CP1252:")))
                installation->WriteRegistry(TextEncoding::toWindows1252(text.mid(7)));
            else
                installation->WriteRegistry(text.toUtf8());
        }

        const auto window = createWindow();
        QCOMPARE(messages->texts(Kind::Message), shown);
        QCOMPARE(messages->texts(Kind::ErrorDisplay), errors);
        // The count must equal both lists together, so nothing else was requested.
        QCOMPARE(messages->requests.size(), shown.size() + errors.size());
        const QStringList entries = filled ? QStringList{"S1", "S2"} : QStringList();
        QCOMPARE(window->ServerList(), entries);
        QCOMPARE(boxEntries(window->Servidor), entries);
        QCOMPARE(window->Servidor->currentText(), entries.value(0));

        // The window opens after whatever creation showed.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Showing the window adds no request of its own.
        QCOMPARE(messages->requests.size(), shown.size() + errors.size());
    }

    void diraplicacionShowsTheMissingKeyAtEveryCall()
    {
        installation->RemoveRegistry();
        // Creation shows the message once, and each of the two calls shows it again, three times
        // in all.
        const auto window = createWindow();
        QCOMPARE(messages->texts(Kind::Message), QStringList{kKeyMissing});
        QCOMPARE(window->diraplicacion(), QString());
        QCOMPARE(window->diraplicacion(), QString());
        QCOMPARE(messages->texts(Kind::Message), QStringList({kKeyMissing, kKeyMissing, kKeyMissing}));
        QCOMPARE(messages->requests.size(), 3);
    }

    void diraplicacionReadsTheRegistryAtEveryCall()
    {
        // Each call reads the registry again: a missing value gives empty, hex(2) comes back
        // unexpanded as "%A%", and only the final removal shows the key-missing message.
        const auto window = createWindow();
        QCOMPARE(window->diraplicacion(), installation->Directory());
        installation->WriteRegistry(TestInstallation::Export(QStringLiteral("\"Version\"=\"2023\"")));
        QCOMPARE(window->diraplicacion(), QString());
        installation->WriteRegistry(TestInstallation::Export(QStringLiteral("\"Directorio\"=hex(2):25,00,41,00,25,00,00,00")));
        QCOMPARE(window->diraplicacion(), QStringLiteral("%A%"));
        installation->RemoveRegistry();
        QCOMPARE(window->diraplicacion(), QString());
        QCOMPARE(messages->texts(Kind::Message), QStringList{kKeyMissing});
    }

    void diraplicacionRaisesOnANumber()
    {
        const auto window = createWindow();
        installation->WriteRegistry(TestInstallation::Export(QStringLiteral("\"Directorio\"=dword:00000001")));
        try {
            // Called directly, it throws the exception instead of showing anything.
            window->diraplicacion();
            QFAIL("no exception was raised");
        } catch (const ERegistryException& e) {
            QCOMPARE(e.Message, kInvalidType);
        }
        QVERIFY(messages->requests.isEmpty());
    }

    void ubicaciondb_data()
    {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("one line, CR LF") << Bytes("X\r\n") << QStringLiteral("X") << QStringList();
        // "ABC" gives "A", while "AB" gives an empty value.
        QTest::newRow("no line end") << Bytes("ABC") << QStringLiteral("A") << QStringList();
        QTest::newRow("empty file") << Bytes("") << QString() << QStringList();
        QTest::newRow("two bytes") << Bytes("AB") << QString() << QStringList();
        QTest::newRow("up to NUL") << Bytes(QByteArray("A\0BC\r\n", 6)) << QStringLiteral("A") << QStringList();
        QTest::newRow("Windows-1252") << Bytes("/srv/Compa\xF1\xED" "a\r\n") << QStringLiteral("/srv/Compañía") << QStringList();
        // With two lines, the inner CR LF is kept and only the final one is dropped.
        QTest::newRow("two lines") << Bytes("A\r\nB\r\n") << QStringLiteral("A\r\nB") << QStringList();
        // Only a missing file shows a message.
        QTest::newRow("missing") << Bytes() << QString() << QStringList{kNoLocationFile};
    }
    void ubicaciondb()
    {
        QFETCH(Bytes, file);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        if (file)
            installation->WriteFile(QStringLiteral("conexion.cfg"), *file);
        const auto window = createWindow();
        QCOMPARE(window->ubicaciondb(), value);
        QCOMPARE(messages->texts(Kind::Message), shown);
        QCOMPARE(messages->requests.size(), shown.size());
    }

    void ubicaciondbWithoutTheKey()
    {
        installation->WriteFile(QStringLiteral("conexion.cfg"), "X\r\n");
        const auto window = createWindow();
        // Removed after creation, so the key-missing message comes from ubicaciondb's own lookup,
        // before the missing-file message.
        installation->RemoveRegistry();
        // The directory is empty, so the file is looked for in the root folder.
        QVERIFY(!QFile::exists(QStringLiteral("/conexion.cfg")));
        QCOMPARE(window->ubicaciondb(), QString());
        QCOMPARE(messages->texts(Kind::Message), QStringList({kKeyMissing, kNoLocationFile}));
    }
};

QUELMIRA_TEST_MAIN(tst_Tfquelmira_settings)
#include "tst_Tfquelmira_settings.moc"
