#include "sheet/OfficeLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

QString OfficeOptions::defaultPipeName() { return QStringLiteral("talvo_lcr_%1").arg(::getuid()); }

QString OfficeOptions::connection() const { return QStringLiteral("pipe,name=") + pipeName; }

bool OfficeOptions::headless() const
{
    switch (display) {
        case Display::Headless:
            return true;
        case Display::Visible:
            return false;
        case Display::Auto:
            break;
    }
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QStringList OfficeLauncher::arguments(const OfficeOptions &options)
{
    QStringList args{QStringLiteral("--accept=") + options.connection() +
                         QStringLiteral(";urp;StarOffice.ComponentContext"),
                     QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                     QStringLiteral("--nodefault")};
    if (options.headless())
        args << QStringLiteral("--headless");
    if (!options.profileDir.isEmpty())
        args << QStringLiteral("-env:UserInstallation=") +
                    QUrl::fromLocalFile(QDir(options.profileDir).absolutePath()).toString();
    return args;
}

QString OfficeLauncher::program()
{
    if (const QString chosen = qEnvironmentVariable("TALVO_LCR_SOFFICE"); !chosen.isEmpty())
        return chosen;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return onPath.isEmpty() ? QStringLiteral("/usr/lib/libreoffice/program/soffice") : onPath;
}

qint64 OfficeLauncher::start(const OfficeOptions &options)
{
    const QString program = OfficeLauncher::program();
    if (!QFileInfo(program).isExecutable())
        return 0;
    qint64 pid = 0;
    // Detached, so that no launcher is left behind as a zombie and the office stays open.
    if (!QProcess::startDetached(program, arguments(options), QString(), &pid))
        return 0;
    return pid;
}
