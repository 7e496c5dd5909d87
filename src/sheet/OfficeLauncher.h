#pragma once

#include <QString>
#include <QStringList>

// How the office is found or started: the pipe it listens on (one name per user), whether a
// started office is visible, and for tests a private profile.
struct OfficeOptions {
    enum class Display { Auto, Headless, Visible };

    QString pipeName = defaultPipeName();
    Display display = Display::Auto;
    QString profileDir; // empty: the user's own profile
    int startTimeoutMs = 30000;
    bool mayStart = true; // false: attach to a running office only

    static QString defaultPipeName();
    // The UNO connection string of the pipe, "pipe,name=...".
    QString connection() const;
    // Auto: visible when there is a display, headless otherwise.
    bool headless() const;
};

// Starts soffice listening on the pipe, detached, so that it outlives the program with the
// operator's results. Returns the process id, or 0 when it could not be started.
namespace OfficeLauncher {
// The office program: $TALVO_LCR_SOFFICE when set (an office installed elsewhere), else
// soffice on the PATH, else the one of the Debian package.
QString program();
QStringList arguments(const OfficeOptions &options);
qint64 start(const OfficeOptions &options);
} // namespace OfficeLauncher
