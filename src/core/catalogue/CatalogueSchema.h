#pragma once

#include <QStringList>

// The catalogue's tables and indexes (schema version RunCatalogue::SchemaVersion) as the
// statements that make them where they are missing, for SQLite or for a PostgreSQL server.
QStringList catalogueSchema(bool server);
