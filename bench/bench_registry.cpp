// Benchmark of the registry stand-in on an export of a whole hive: a file of the given size
// (default 300 MB; UTF-16LE with a byte-order mark, as the Windows registry editor writes it)
// full of other programs' keys, with the installation key at its very end, under
// WOW6432Node as a 64-bit Windows exports it. Shows, for the lookup that start-up and every
// error report make (open the key, read "Directorio"): the time of the fastest of three
// runs (BENCH_ROUNDS), the rate, and the largest rise of the resident set over a run.
// The file is read block by block: the rise stays near a block's size whatever the file's.
// Usage: bench_registry [megabytes...]

#include "platform/system/TRegistry.h"

#include "PeakMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QByteArray utf16Le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Writes an export of about megabytes MB to path, the installation key last.
bool writeExport(const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xFF\xFE");
    file.write(utf16Le(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n")));
    const qint64 size = megabytes << 20;
    QString batch;
    for (qint64 n = 0; file.size() < size; ++n) {
        batch += QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{%1-0000-4000-8000-00C04FD9%2}\\InprocServer32]\r\n"
                                "@=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,00,25,\\\r\n"
                                "  00,5c,00,53,00,79,00,73,00,74,00,65,00,6d,00,33,00,32,00,5c,00,00,00\r\n"
                                "\"ThreadingModel\"=\"Apartment\"\r\n"
                                "\"Descripci\u00f3n\"=\"Componente n\u00famero %1\"\r\n\r\n")
                     .arg(n, 8, 16, QLatin1Char('0'))
                     .arg(n % 10000, 4, 10, QLatin1Char('0'));
        if (batch.size() > (1 << 19)) {
            file.write(utf16Le(batch));
            batch.clear();
        }
    }
    batch += QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Talvik\\OrbelonERP2023]\r\n"
                            "\"Directorio\"=\"C:\\\\Program Files (x86)\\\\Talvik\\\\Orbelon\"\r\n\r\n");
    file.write(utf16Le(batch));
    return file.error() == QFile::NoError;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toLongLong());
    if (sizes.isEmpty())
        sizes = {300};
    const int rounds = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 3;

    for (qint64 megabytes : sizes) {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.path()));
        const QString path = dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg"));
        if (!writeExport(path, megabytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        double best = 1e30;
        long peakKb = 0;
        QString directory;
        for (int round = 0; round < rounds; ++round) {
            const PeakMemory memory;
            QElapsedTimer timer;
            timer.start();
            TRegistry registry(KEY_READ);
            registry.SetRootKey(HKEY_LOCAL_MACHINE);
            directory = registry.OpenKey(QStringLiteral("\\Software\\Talvik\\OrbelonERP2023"), false)
                ? registry.ReadString(QStringLiteral("Directorio"))
                : QStringLiteral("(key not found)");
            best = std::min(best, timer.nsecsElapsed() / 1e9);
            peakKb = std::max(peakKb, memory.RiseKb());
        }
        const double fileMb = QFileInfo(path).size() / 1048576.0;
        std::printf("export of %7.1f MB: key read in %7.3f s (%7.1f MB/s), peak memory rise %6.1f MB, Directorio = %s\n",
                    fileMb, best, fileMb / best, peakKb / 1024.0, qPrintable(directory));
    }
    return 0;
}
