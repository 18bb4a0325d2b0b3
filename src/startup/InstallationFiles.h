#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Readers of the files that the ERP installation keeps in its directory. Both are 8-bit
// Windows-1252 text; neither is ever written by this tool.
class InstallationFiles {
public:
    // The path of a file of the installation directory. This platform separates folders
    // with "/" where Windows uses "\"; the directory is used as it stands, so an empty one
    // names the file in the root folder.
    static QString Path(const QString& directory, const QString& name);

    // The server list file ("SERVIDORES.cfg"): one entry per line, in file order. A CR or an
    // LF ends a line, and the byte after a CR always belongs to the line end (CR LF counts
    // once; after a lone CR the next byte is lost). An entry is its line up to the first NUL;
    // blanks are kept; empty and repeated entries stay; bytes after the last line end give
    // no entry. A line longer than 255 bytes is kept whole. A file that cannot be opened,
    // or a path that is not a regular file (a named pipe, a device), gives an empty list.
    static QStringList ReadServerList(const QString& path);

    // The database location file ("conexion.cfg"): its bytes up to the first NUL, less the
    // file's last two bytes (the line end of a file of one line). nullopt when the file
    // cannot be opened or is not a regular file.
    static std::optional<QString> ReadDatabaseLocation(const QString& path);
};
