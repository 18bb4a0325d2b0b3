#pragma once

#include <QFile>
#include <QString>

// Opens the file at path for reading, only when it is a regular file (a symbolic link is
// followed). A named pipe, a device, a socket or a folder counts as a file that cannot be
// opened: it is never waited on, so a reader cannot block on a pipe nobody writes to, nor
// read a device without end. Returns true with file open read-only; false, with file
// closed, otherwise.
bool OpenRegularFile(QFile& file, const QString& path);

// Whether something exists at path that is not a regular file (links followed): a named
// pipe, a device, a socket or a folder. False for a regular file and for a missing path.
bool IsSpecialFile(const QString& path);
