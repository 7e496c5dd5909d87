#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// The profile (user installation) that a private office starts with. An office makes a new
// profile in well over a second and starts on one it made before in a fraction of that, so
// one profile is kept in the program's cache folder and reused run after run. A profile is one
// office's at a time: while another run's office holds the kept one (its lock), a run gets a
// fresh temporary profile, removed when the run lets it go.
class OfficeProfile
{
public:
    ~OfficeProfile();
    OfficeProfile(const OfficeProfile &) = delete;
    OfficeProfile &operator=(const OfficeProfile &) = delete;

    // The kept profile at keptPath when no other office holds it, else a fresh one. An office
    // ended by the run before lets it go once it has shut down, a moment later: the kept
    // profile is waited for up to ReleaseWaitMs.
    static std::unique_ptr<OfficeProfile> claim(const QString &keptPath = defaultKeptPath());
    static constexpr int ReleaseWaitMs = 1000;
    // office-profile in the program's cache folder ($XDG_CACHE_HOME/talvo-lcr).
    static QString defaultKeptPath();

    QString path() const { return m_path; }
    bool isKept() const { return m_lockFd >= 0; }
    // The descriptor of the kept profile's lock (-1 for a fresh profile). The office's keeper
    // holds it too, so that the profile stays locked until the office has ended, even when
    // this process ends first.
    int lockFd() const { return m_lockFd; }
    // Removes the profile (an office could not start on it: damaged), so that the next office
    // makes it anew. False when it could not be removed.
    bool renew();

private:
    OfficeProfile() = default;

    QString m_path;
    int m_lockFd = -1;
    std::unique_ptr<QTemporaryDir> m_fresh;
};
