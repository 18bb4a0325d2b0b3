#pragma once

#include <QString>
#include <QVariant>

class TestDatabase;

// Makes a test database reachable as the window names a company's database: the server
// entry, "/datos/", the company code and "/orbelon.fdb". The path is a link, inside the
// database's folder, to the database file. Returns the server entry ("host:/folder"), or an
// empty text when the link cannot be made.
QString ServerEntryFor(const TestDatabase& db, const QString& company);

// The first column of the first row that sql selects from db, read on a connection of its
// own (so it sees only what was committed); an invalid QVariant when there is no row.
// Throws the connection's errors.
QVariant FirstValue(const TestDatabase& db, const QString& sql);
