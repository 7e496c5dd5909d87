#pragma once

#include <QString>

class RunCatalogue;

// What a sync did.
struct CatalogueSyncResult {
    int runsSent = 0;
    qint64 rowsSent = 0;
    QString error; // empty: every waiting run was sent
};

// Sends the ended runs of the local catalogue that are not yet on the server (the rows a run
// kept locally after its server went away join the rows the server already has), and marks
// them synced. Both catalogues open.
CatalogueSyncResult syncCatalogue(RunCatalogue &local, RunCatalogue &server);
