#pragma once

#include <QString>

#include <optional>

// A lab server's catalogue as written in the setting or after --catalogue:
// postgresql://[user[:password]@]host[:port]/database. The host may be a socket folder,
// written as it is ("postgresql:///tmp/pg/db" is not one: write %2Ftmp%2Fpg as the host).
struct CatalogueUrl {
    QString user;     // empty: libpq's own choice (the login name, PGUSER)
    QString password; // empty: libpq reads PGPASSFILE or ~/.pgpass
    QString host;
    int port = -1; // -1: libpq's default (PGPORT, 5432)
    QString database;

    // The URL without its password, as logs and messages may show it.
    QString shown() const;
};

// Whether a catalogue location names a server rather than an SQLite file.
bool isServerLocation(const QString &location);
// The parts of a postgresql:// URL; none with `problem` saying why when it is no such URL.
std::optional<CatalogueUrl> parseCatalogueUrl(const QString &text, QString *problem);

// Why a file that holds a password may not be used for it (it can be read by others than
// its owner, or not read at all); empty when it may.
QString passwordFileProblem(const QString &path);

// The catalogue a setting names, ready to open: the location without a password, and the
// password when the setting holds one and the settings file is private to its owner.
struct CatalogueChoice {
    QString location; // empty: the default SQLite file
    QString password;
    QString problem; // set: the setting may not be used as it is (the reason, for the user)
};
CatalogueChoice catalogueFromSetting(const QString &settingValue, const QString &settingsFile);
// The catalogue a command line names: a password in it is refused (a command line is seen
// by every user of the machine and kept in shell histories).
CatalogueChoice catalogueFromCommandLine(const QString &argument);
