#pragma once

#include <QString>

class TestDatabase;

// Makes a test database reachable as the window names a company's database: the server
// entry, "/datos/", the company code and "/orbelon.fdb". The path is a link, inside the
// database's folder, to the database file. Returns the server entry ("host:/folder"), or an
// empty text when the link cannot be made.
QString ServerEntryFor(const TestDatabase& db, const QString& company);


// Gives the company of db a posting procedure that keeps the texts it is called with in
// the table RECIBIDO (FECINI, FECFIN, PREFIJO) and returns a row, so that the tool reports
// nothing. False, with db.ErrorText(), when that fails.
bool RecordPostingCalls(TestDatabase& db);
// What that procedure received under prefix: each call's start and end texts joined by a
// blank, calls joined by ","; empty when none.
QString PostingCallsOf(const TestDatabase& db, const QString& prefix);
