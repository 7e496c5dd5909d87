#pragma once

#include "core/link/LineChannel.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QWidget;
class AppContext;

// The queries of the quick-set dialogs: a job on the instrument thread asks the instrument,
// the window thread gets the replies. The window never waits, and a window closed while its
// query waits for a silent instrument gives the read up, so the line is free for what follows.
namespace QuickQuery {

using Cancel = std::shared_ptr<std::atomic_bool>;
inline Cancel makeCancel() { return std::make_shared<std::atomic_bool>(false); }

// Runs on the instrument thread: asks and appends the replies; returns how the reads ended.
using Ask =
    std::function<ReadStatus(LineChannel &channel, const ReadLimits &limits, QStringList &replies)>;
// Runs on the window thread with the replies, only when every read completed and the
// receiver still exists.
using Done = std::function<void(const QStringList &replies)>;

// Each reply waits up to the settings query time-out. A failed read reports the link failure
// (AppContext::linkFailed with the input error message); a reply that does not come shows the
// no-response message and closes the receiver, which has nothing to show or send.
void submit(AppContext &ctx, QWidget *receiver, const Cancel &cancel, Ask ask, Done done);

// One command line, then field 0 of one reply line.
ReadStatus askField0(LineChannel &channel, const QString &command, const ReadLimits &limits,
                     QStringList &replies);

} // namespace QuickQuery
