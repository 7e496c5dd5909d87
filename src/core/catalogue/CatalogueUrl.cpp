/*
 * Reads a catalogue location from the setting or the command line and keeps a server's password
 * apart from it. parseCatalogueUrl takes an address to pieces, and shown() writes it again without
 * the password. Text that is no server address passes through as a file location, trimmed. A
 * password in the setting is accepted only once passwordFileProblem has nothing against the
 * settings file; one on the command line is reported as a problem.
 */
#include "core/catalogue/CatalogueUrl.h"

#include <QFileInfo>
#include <QUrl>

namespace {
const QString Scheme = QStringLiteral("postgresql");
}

QString CatalogueUrl::shown() const
{
    auto encoded = [](const QString &part) {
        return QString::fromLatin1(QUrl::toPercentEncoding(part));
    };
    QString text = Scheme + QStringLiteral("://");
    if (!user.isEmpty())
        text += encoded(user) + QLatin1Char('@');
    text += host.startsWith(QLatin1Char('/')) ? encoded(host) : host;
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    return text + QLatin1Char('/') + encoded(database);
}

bool isServerLocation(const QString &location)
{
    // Both spellings of the scheme are taken, in any case; shown() writes the longer one.
    return location.startsWith(Scheme + QStringLiteral("://"), Qt::CaseInsensitive) ||
           location.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

std::optional<CatalogueUrl> parseCatalogueUrl(const QString &text, QString *problem)
{
    auto refuse = [&](const QString &why) -> std::optional<CatalogueUrl> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (!isServerLocation(text))
        return refuse(QStringLiteral("\"%1\" is no postgresql:// address").arg(text));
    // QUrl takes a percent-encoded socket folder as a host it cannot hold: split by hand.
    QString rest = text.mid(text.indexOf(QStringLiteral("://")) + 3);
    const int slash = rest.indexOf(QLatin1Char('/'));
    // The message keeps only what follows the last "@", so that the user name and password before
    // it are not shown.
    if (slash < 0 || slash == rest.size() - 1)
        return refuse(
            QStringLiteral("\"%1\" names no database").arg(text.section(QLatin1Char('@'), -1)));
    QString authority = rest.left(slash);
    CatalogueUrl url;
    url.database = QUrl::fromPercentEncoding(rest.mid(slash + 1).toUtf8());
    // The last "@" divides, so one left unencoded in a password stays part of the password.
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        // The first colon ends the user name and later ones belong to the password. Without a
        // colon, left(-1) gives the whole text as the user name.
        const int colon = userInfo.indexOf(QLatin1Char(':'));
        url.user = QUrl::fromPercentEncoding(userInfo.left(colon).toUtf8());
        if (colon >= 0)
            url.password = QUrl::fromPercentEncoding(userInfo.mid(colon + 1).toUtf8());
    }
    QString host = QUrl::fromPercentEncoding(authority.toUtf8());
    // A port after the host; a socket folder has none in its name's last part.
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // A closing bracket means an IPv6 address without a port, whose colons are its own;
    // "[::1]:5433" does not end in one and gives port 5433.
    if (colon >= 0 && !host.endsWith(QLatin1Char(']'))) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        // Refuses 0, 65536 and also "lab:", where the empty text after the colon is no number.
        if (!ok || port <= 0 || port > 65535)
            return refuse(QStringLiteral("the port in \"%1\" is not a port number").arg(host));
        url.port = port;
        host = host.left(colon);
    }
    url.host = host;
    // The decoded name is checked, so a second slash is refused whether written plainly or as %2F.
    // shown() keeps the password out of the message.
    if (url.database.isEmpty() || url.database.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("\"%1\" names no database").arg(url.shown()));
    return url;
}

QString passwordFileProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("%1 does not exist").arg(path);
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // One bit of group or others is enough: mode 640 is refused for its group read bit, mode 600
    // passes.
    if (info.permissions() & others)
        return QStringLiteral(
                   "%1 holds the catalogue's password but may be read by other users "
                   "(make it private: chmod 600 %1)")
            .arg(path);
    return QString();
}

CatalogueChoice catalogueFromSetting(const QString &settingValue, const QString &settingsFile)
{
    CatalogueChoice choice;
    const QString value = settingValue.trimmed();
    // Not a server: the value is a file path, or empty for the default file, and there is no
    // password to look for.
    if (!isServerLocation(value)) {
        choice.location = value;
        return choice;
    }
    QString problem;
    const auto url = parseCatalogueUrl(value, &problem);
    if (!url) {
        choice.problem = problem;
        return choice;
    }
    CatalogueUrl withoutPassword = *url;
    withoutPassword.password.clear();
    choice.location = withoutPassword.shown();
    // The settings file is checked only when the address holds a password, so a setting without
    // one works from a file others can read. When the check fails the password stays out of the
    // choice and the reason is in its problem.
    if (!url->password.isEmpty()) {
        choice.problem = passwordFileProblem(settingsFile);
        if (choice.problem.isEmpty())
            choice.password = url->password;
    }
    return choice;
}

// The location is filled in even when the address is refused, so a caller must look at the problem
// before using it.
CatalogueChoice catalogueFromCommandLine(const QString &argument)
{
    CatalogueChoice choice;
    choice.location = argument.trimmed();
    if (!isServerLocation(choice.location))
        return choice;
    QString problem;
    const auto url = parseCatalogueUrl(choice.location, &problem);
    if (!url)
        choice.problem = problem;
    else if (!url->password.isEmpty())
        choice.problem = QStringLiteral(
            "a password does not belong on the command line: put it in PGPASSFILE or ~/.pgpass");
    return choice;
}
