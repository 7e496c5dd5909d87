#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// How the office is found or started: the pipe it listens on (one name per user), whether a
// started office is visible, and for tests a private profile.
struct OfficeOptions {
    enum class Display { Auto, Headless, Visible };

    QString pipeName = defaultPipeName();
    Display display = Display::Auto;
    QString profileDir; // empty: the user's own profile (a private office gets its own)
    // How long a started office may take to answer: 30 s, or $TALVO_LCR_OFFICE_START_TIMEOUT
    // seconds (a slow machine).
    int startTimeoutMs = defaultStartTimeoutMs();
    bool mayStart = true; // false: attach to a running office only
    // Where a started office writes its own output (empty: office.log in the program's cache
    // folder). An office never writes into the program's standard output or error.
    QString logPath;

    static QString defaultPipeName();
    static int defaultStartTimeoutMs();
    // The UNO connection string of the pipe, "pipe,name=...".
    QString connection() const;
    // Auto: visible when there is a display, headless otherwise.
    bool headless() const;
    // The office log in use: logPath, or office.log in the program's cache folder.
    QString officeLog() const;
};

// An office process this program started. A private office is tied to this process: a small
// keeper process ends the office's whole process group when end() is called or when this
// process ends in any way (its end of the tie closes with it), so no office outlives the run
// that owns it. A shared office (visible, for the user) runs in its own session and outlives
// the program.
class OfficeProcess
{
public:
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess &) = delete;
    OfficeProcess &operator=(const OfficeProcess &) = delete;

    // Starts `program` with `arguments`, standard input from /dev/null and its output appended
    // to `logPath`. Null with *error set when it could not be started. A tied office holds
    // `heldFd` (a profile's lock) open until it has ended.
    static std::unique_ptr<OfficeProcess> start(const QString &program,
                                                const QStringList &arguments,
                                                const QString &logPath, bool tied, QString *error,
                                                int heldFd = -1);

    qint64 pid() const { return m_pid; }
    // The process (for a private office: its keeper, which ends with the office) has ended.
    bool exited() const { return m_state->exited.load(); }
    // Its exit status as a text ("exit code 1", "signal 9"); empty while it runs.
    QString exitText() const;
    // Ends the office (its whole process group) and waits up to `waitMs` for it: for a
    // private office, or a shared one whose start failed.
    void end(int waitMs = 15000);
    bool isPrivate() const { return m_private; }
    // A private office: the sockets at these paths (its pipes, which an office ended by a
    // signal leaves in /tmp) are removed when it has ended, whenever and however that is.
    void removeWhenEnded(const QStringList &socketPaths);

private:
    struct State {
        std::atomic<bool> exited{false};
        std::atomic<int> status{0};
    };
    OfficeProcess() = default;

    qint64 m_pid = 0;
    int m_tie = -1; // write end of the tie to the keeper (private office only)
    bool m_private = false;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

namespace OfficeLauncher {
// The office program: $TALVO_LCR_SOFFICE when set (an office installed elsewhere), else
// soffice on the PATH, else the one of the Debian package.
QString program();
QStringList arguments(const OfficeOptions &options);
// Starts the office program listening on the options' pipe; private ties it to this process
// (its pipes are removed when it ends, and it holds `profileLock`, see OfficeProfile::lockFd).
std::unique_ptr<OfficeProcess> start(const OfficeOptions &options, bool privateOffice,
                                     QString *error, int profileLock = -1);
// The URL of a profile folder, as the office is given it.
QString profileUrl(const QString &profileDir);
// The sockets of the office's pipes: the one it accepts on and, with a profile of its own, the
// one of the profile.
QStringList pipePaths(const OfficeOptions &options);
} // namespace OfficeLauncher
