#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of the test's own: initdb into a temporary folder, a socket folder of its
// own and a free port, password authentication, started with pg_ctl and stopped (and its
// folder removed) at the end. Run as the `postgres` system user when the test runs as root
// (the server refuses root), directly otherwise. libpq finds the password in the PGPASSFILE
// the server sets up for the test process.
class PostgresServer
{
public:
    static constexpr const char *User = "lcr";
    static constexpr const char *Password = "pw-for-tests";

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // initdb, the password file and a first start; false with problem() when any failed.
    bool setUp();
    bool start();
    // An immediate stop, as a server that goes away does.
    bool stop();
    QString problem() const { return m_problem; }

    // postgresql://lcr@<socket folder>:<port>/postgres, without the password.
    QString url() const;
    QString socketFolder() const;
    int port() const { return m_port; }

private:
    bool run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_passFile;
    int m_port = 0;
    bool m_running = false;
    QString m_problem;
};
