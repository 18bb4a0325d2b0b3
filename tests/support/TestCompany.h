#pragma once

#include <QString>

class TestDatabase;

// Makes a test database reachable as the window names a company's database: the server
// entry, "/datos/", the company code and "/orbelon.fdb". The path is a link, inside the
// database's folder, to the database file. Returns the server entry ("host:/folder"), or an
// empty text when the link cannot be made.
QString ServerEntryFor(const TestDatabase& db, const QString& company);

