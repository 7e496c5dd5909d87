/*
 * Collects the rows of one frequency sweep and turns them into a verdict shown as the label's own
 * text. The order is startRun, then addRows as readings arrive, then finishRun, which converts the
 * rows to impedances and hands them to a worker thread. Other sweeps store nothing and leave the
 * label blank.
 */
#include "gui/sweep/ValidityLine.h"

#include "analysis/ImpedancePair.h"
#include "analysis/KramersKronig.h"
#include "gui/app/RunImpedance.h"
#include "gui/app/ValidityText.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

ValidityLine::ValidityLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("Lbl_Validity"));
    setWordWrap(true);
}

void ValidityLine::startRun(bool frequencySweep, const QStringList &captions)
{
    // Any check still running from an earlier run now holds an outdated number, so its result
    // cannot overwrite this run's line.
    ++m_generation;
    m_frequencySweep = frequencySweep;
    m_captions = captions;
    m_rows.clear();
    clear();
}

void ValidityLine::addRows(const QVector<MeasuredReading> &rows)
{
    if (m_frequencySweep)
        m_rows += rows;
}

void ValidityLine::finishRun()
{
    if (!m_frequencySweep)
        return;
    const std::optional<ImpedanceSweep> spectrum = runImpedance(m_captions, m_rows);
    m_rows.clear();
    if (!spectrum) {
        setText(QStringLiteral("Kramers-Kronig check: the parameters give no impedance (it "
                               "needs %1)")
                    .arg(QString::fromStdString(impedancePairsText())));
        return;
    }
    if (spectrum->size() < ValidityMinimumPoints) {
        setText(QStringLiteral("Kramers-Kronig check: %1 usable points; the check needs at "
                               "least %2")
                    .arg(spectrum->size())
                    .arg(ValidityMinimumPoints));
        return;
    }
    // Some tens of milliseconds for a few hundred points, more for long sweeps: off the
    // window thread.
    setText(QStringLiteral("Kramers-Kronig check: checking %1 points...").arg(spectrum->size()));
    const int generation = m_generation;
    auto *watcher = new QFutureWatcher<ValidityCheck>(this);
    connect(watcher, &QFutureWatcher<ValidityCheck>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == m_generation)
            setText(validityText(watcher->result()));
    });
    // Set after connecting, so that a quick finish is not missed. The worker owns a copy of the
    // spectrum and touches no member of the label.
    watcher->setFuture(
        QtConcurrent::run([spectrum = *spectrum] { return checkValidity(spectrum); }));
}
