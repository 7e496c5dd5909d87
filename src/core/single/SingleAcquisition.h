#pragma once

#include "core/instrument/Acquisition.h"
#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/link/LineChannel.h"
#include "core/output/TextResultFile.h"
#include "core/output/WorksheetOutput.h"

#include <QStringList>

#include <optional>

// One opening of the single acquisition: the result file opened for appending, the trigger
// chosen on OK, one row per acquisition (the header before the first), "TRIG INT" on closing.
// The file is opened on the window thread; acquisitions and closing run as jobs on the
// instrument thread, one at a time.
class SingleAcquisition
{
public:
    enum class OpenResult { Opened, NoFileName, OpenFailed };

    // OpenResultFile: appends to the named file (created when missing, content kept).
    OpenResult openResultFile(const QString &path);
    // The message of a failed opening: "No file name has been specified." or
    // "An error occurred when opening file " followed by the path.
    static QString openFailureMessage(OpenResult result, const QString &path);
    bool isOpen() const { return m_file.isOpen(); }

    // The choices of the settings panel, fixed by OK: trigger 0 internal, 1 external.
    void configure(int triggerMode, bool monitor);
    int triggerMode() const { return m_triggerMode; }
    // A reply not come within ms ends the acquisition as abandoned; -1 (default) waits for Stop.
    void setReplyTimeout(int ms) { m_replyTimeoutMs = ms; }
    bool monitor() const { return m_monitor; }

    // The worksheet destination: rows go to the cursor of the active sheet instead of the file.
    void setWorksheet(CursorWorksheet *worksheet);

    // On OK: "TRIG EXT" for the external trigger, else "TRIG INT".
    void sendTriggerSetup(LineChannel &channel) const;

    // AcquireRow: "*TRG;MEAS?" (external) or "MEAS?" (internal), "DISP:MONI?" with monitor;
    // at the first acquisition, and whenever the captions (the value rows 0 .. v-1 at this
    // time) or the monitor choice differ from the last header, the header; then the row; the
    // values go to the observer. With a worksheet: EnsureWorkbook first, SpreadsheetNotFound
    // (nothing sent) when it fails; a failed write ends as FileError. Endings: Finished with one
    // row written; FileError when a line could not be written (the acquisition stops there, the
    // file stays open for the next one); LinkFailure when a read failed; stopped and
    // replyAbandoned when the read was abandoned (nothing written). rowsMissingFields and
    // discardedBytes count as for a run.
    RunOutcome acquireRow(LineChannel &channel, const QStringList &captions, RunObserver &observer,
                          const StopToken *stop = nullptr);

    // Unload: "TRIG INT" (when there is a channel) and the file closed.
    void closeDown(LineChannel *channel);

private:
    // The row's header (when the columns changed) and the row, to the cursor or the file.
    // False with the outcome's end set when a write failed.
    // The values go to the observer as each destination's rule says.
    bool writeToWorksheet(const QStringList &captions, const Acquisition::Reading &reading,
                          RunObserver &observer, RunOutcome &outcome);
    bool writeToFile(const QStringList &captions, const Acquisition::Reading &reading,
                     RunObserver &observer, RunOutcome &outcome);

    TextResultFile m_file;
    CursorWorksheet *m_worksheet = nullptr;
    int m_triggerMode = 0;
    bool m_monitor = false;
    std::optional<QString> m_lastHeader; // the header line last written to this file
    int m_replyTimeoutMs = -1;
};
