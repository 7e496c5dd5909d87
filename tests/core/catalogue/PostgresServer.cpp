#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The newest installed server's programs (Debian keeps them out of PATH).
QString serverBin()
{
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int best = -1;
    for (const QString &v : versions)
        best = std::max(best, v.toInt());
    return best < 0 ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(best);
}

int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool asRoot() { return geteuid() == 0; }
} // namespace

PostgresServer::PostgresServer() : m_dir(QDir::tempPath() + QStringLiteral("/lcr-pg-XXXXXX")) {}

PostgresServer::~PostgresServer()
{
    stop();
    if (!m_passFile.isEmpty()) {
        QFile::remove(m_passFile);
        qunsetenv("PGPASSFILE");
    }
}

QString PostgresServer::socketFolder() const { return m_dir.path() + QStringLiteral("/socket"); }

QString PostgresServer::url() const
{
    return QStringLiteral("postgresql://") + QLatin1String(User) + QLatin1Char('@') +
           QString::fromLatin1(QUrl::toPercentEncoding(socketFolder())) + QLatin1Char(':') +
           QString::number(m_port) + QStringLiteral("/postgres");
}

bool PostgresServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    const QString path = m_bin + QLatin1Char('/') + program;
    if (asRoot())
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), path} +
                          arguments);
    else
        process.start(path, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_problem = QStringLiteral("%1 failed: %2 %3")
                        .arg(program, QString::fromLocal8Bit(process.readAllStandardError()),
                             process.errorString());
        return false;
    }
    return true;
}

bool PostgresServer::setUp()
{
    m_bin = serverBin();
    if (m_bin.isEmpty()) {
        m_problem = QStringLiteral("no PostgreSQL server is installed (Debian: postgresql)");
        return false;
    }
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("socket"))) {
        m_problem = QStringLiteral("no temporary folder");
        return false;
    }
    m_port = freePort();
    const QString serverPasswordFile = m_dir.path() + QStringLiteral("/initdb-password");
    {
        QFile file(serverPasswordFile);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(Password);
    }
    if (asRoot()) {
        const passwd *pg = getpwnam("postgres");
        if (!pg) {
            m_problem = QStringLiteral("no postgres system user");
            return false;
        }
        for (const QString &path : {m_dir.path(), socketFolder(), serverPasswordFile})
            if (chown(QFile::encodeName(path).constData(), pg->pw_uid, pg->pw_gid) != 0) {
                m_problem = QStringLiteral("%1 cannot be given to postgres").arg(path);
                return false;
            }
    }
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), m_dir.path() + QStringLiteral("/data"), QStringLiteral("-U"),
              QLatin1String(User), QStringLiteral("--pwfile=") + serverPasswordFile,
              QStringLiteral("--auth=scram-sha-256"), QStringLiteral("--no-sync"),
              QStringLiteral("-E"), QStringLiteral("UTF8")}))
        return false;
    // The test process's own password file, private to it as libpq requires.
    m_passFile = QDir::tempPath() + QStringLiteral("/lcr-pgpass-%1").arg(getpid());
    {
        QFile file(m_passFile);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(QStringLiteral("%1:%2:*:%3:%4\n")
                       .arg(socketFolder())
                       .arg(m_port)
                       .arg(QLatin1String(User), QLatin1String(Password))
                       .toUtf8());
    }
    qputenv("PGPASSFILE", QFile::encodeName(m_passFile));
    return start();
}

bool PostgresServer::start()
{
    m_running = run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), m_dir.path() + QStringLiteral("/data"),
                     QStringLiteral("-l"), m_dir.path() + QStringLiteral("/server.log"),
                     QStringLiteral("-w"), QStringLiteral("-o"),
                     QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off")
                         .arg(socketFolder())
                         .arg(m_port),
                     QStringLiteral("start")});
    return m_running;
}

bool PostgresServer::stop()
{
    if (!m_running)
        return true;
    m_running = false;
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_dir.path() + QStringLiteral("/data"), QStringLiteral("-m"),
                QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}
