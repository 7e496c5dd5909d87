#pragma once

#include "core/instrument/Acquisition.h"
#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/link/LineChannel.h"
#include "core/output/DataDestination.h"
#include "core/output/RunOutputs.h"
#include "core/output/RunSink.h"
#include "core/output/TextResultFile.h"
#include "core/output/WorksheetOutput.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

#include <memory>

// One opening of the single acquisition: the destination chosen on OK (the result file opened
// for appending, or the cursor of the active sheet), the trigger chosen on OK, one row per
// acquisition (the header before the first), "TRIG INT" on closing. The destination is opened
// on the window thread; acquisitions and closing run as jobs on the instrument thread, one at a
// time.
class SingleAcquisition
{
public:
    enum class OpenResult { Opened, NoFileName, OpenFailed };

    // OK: where the rows go, its header written again at the first acquisition. TextFile:
    // OpenResultFile, appending to the named file (created when missing, content kept);
    // SheetCursor: the rows go to `cursor`, whose workbook EnsureWorkbook has made sure of.
    OpenResult open(DataDestination destination, const QString &path,
                    std::shared_ptr<CursorWorksheet> cursor = {});
    // What the acquisitions of this opening are, for the outputs that keep them whole; set
    // before open(). The kind is Single whatever it says.
    void setDescription(const RunDescription &run) { m_description = run; }
    // The message of a failed opening: "No file name has been specified." or
    // "An error occurred when opening file " followed by the path.
    static QString openFailureMessage(OpenResult result, const QString &path);
    bool isOpen() const { return m_file->isOpen(); }

    // The choices of the settings panel, fixed by OK: trigger 0 internal, 1 external.
    void configure(int triggerMode, bool monitor);
    int triggerMode() const { return m_triggerMode; }
    // A reply not come within ms ends the acquisition as abandoned; -1 (default) waits for Stop.
    void setReplyTimeout(int ms) { m_replyTimeoutMs = ms; }
    bool monitor() const { return m_monitor; }

    // The clock time of each reading (the local time unless a test sets another).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // On OK: "TRIG EXT" for the external trigger, else "TRIG INT".
    void sendTriggerSetup(LineChannel &channel) const;

    // AcquireRow: "*TRG;MEAS?" (external) or "MEAS?" (internal), "DISP:MONI?" with monitor;
    // at the first acquisition, and whenever the captions (the value rows 0 .. v-1 at this
    // time) or the monitor choice differ from the last header, the header; then the row; the
    // values go to the observer once the row is written. With a worksheet: EnsureWorkbook
    // first, SpreadsheetNotFound (nothing sent) when it fails. Endings: Finished with one row
    // written; FileError when a line or row could not be written (the acquisition stops there,
    // the destination stays open for the next one); LinkFailure when a read failed; stopped and
    // replyAbandoned when the read was abandoned (nothing written). rowsMissingFields and
    // discardedBytes count as for a run.
    RunOutcome acquireRow(LineChannel &channel, const QStringList &captions, RunObserver &observer,
                          const StopToken *stop = nullptr);

    // Unload: "TRIG INT" (when there is a channel), the file closed and the outputs that keep
    // the acquisitions whole told their end.
    void closeDown(LineChannel *channel);

private:
    // The outcome of an acquisition that its destination refused, ending as the destination says.
    RunOutcome refused(RunOutcome outcome) const;

    // The outputs of an opening: the text file's until open() chooses.
    static std::unique_ptr<RunOutputs> outputs(DataDestination destination,
                                               std::shared_ptr<TextResultFile> file,
                                               std::shared_ptr<CursorWorksheet> cursor,
                                               RunDescription run);

    std::shared_ptr<TextResultFile> m_file = std::make_shared<TextResultFile>();
    RunDescription m_description;
    std::unique_ptr<RunOutputs> m_sink = outputs(DataDestination::TextFile, m_file, nullptr, {});
    qint64 m_rowsWritten = 0;
    int m_triggerMode = 0;
    bool m_monitor = false;
    int m_replyTimeoutMs = -1;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
