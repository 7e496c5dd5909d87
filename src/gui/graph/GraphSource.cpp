/*
 * Turns an opened file into a graph series source and gets an impedance spectrum out of a source.
 * readGraphSource() fills either table or spectrum, trying the program's own format first.
 * impedance() then hands out the spectrum as it is or derives one from the table, and
 * noImpedanceReason() explains an empty answer.
 */
#include "gui/graph/GraphSource.h"

#include "analysis/ImpedanceFile.h"
#include "gui/app/RunImpedance.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Result files of the longest runs stay far below this; anything larger is no result file.
constexpr qint64 LargestFile = 256LL * 1024 * 1024;
} // namespace

// A run that could give Z but has no usable readings so far also yields nullopt, so a caller that
// gets a sweep can count on at least one point.
std::optional<ImpedanceSweep> GraphSource::impedance() const
{
    if (spectrum)
        return spectrum;
    if (!table || table->kind != ResultTable::Kind::Sweep ||
        table->sweepMode != SweepMode::Frequency)
        return std::nullopt;
    std::optional<ImpedanceSweep> z = runImpedance(table->captions, table->rows);
    if (z && z->size() == 0)
        return std::nullopt;
    return z;
}

// Meant for a source whose impedance() gave nullopt. The tests follow the same order, so the last
// line is reached only when the parameters do give Z but no reading exists.
QString GraphSource::noImpedanceReason() const
{
    if (!table)
        return QStringLiteral("%1 holds no impedance readings").arg(name);
    if (table->kind == ResultTable::Kind::Interval)
        return QStringLiteral("%1 is an interval run").arg(name);
    if (table->sweepMode != SweepMode::Frequency)
        return QStringLiteral("%1 is no frequency sweep").arg(name);
    if (!runImpedance(table->captions, table->rows))
        return QStringLiteral("%1 lacks a pair of parameters that gives Z").arg(name);
    return QStringLiteral("%1 has no impedance readings yet").arg(name);
}

// Writes through error without a null check, and only on failure.
std::optional<GraphSource> readGraphSource(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Checked before readAll() so that a huge file is never loaded into memory. Exactly 256 MB
    // still passes.
    if (file.size() > LargestFile) {
        *error = QStringLiteral("%1: the file is too large for a result file (%2 MB)")
                     .arg(path)
                     .arg(file.size() / (1024 * 1024));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    GraphSource source;
    source.path = path;
    source.name = QFileInfo(path).fileName();
    ResultFileFault fault;
    source.table = readResultText(QString::fromUtf8(bytes), &fault);
    if (source.table)
        return source;
    // Only a missing header lets the second format be tried; a fault further down a result file is
    // reported as such.
    if (!fault.noHeader) {
        *error = QStringLiteral("%1: %2").arg(path, fault.message());
        return std::nullopt;
    }
    // No header of this program's files: three columns, frequency, Re Z and Im Z.
    ImpedanceFileFault impedanceFault;
    // The view points into bytes, which must outlive this call.
    source.spectrum = readImpedanceText(std::string_view(bytes.constData(), size_t(bytes.size())),
                                        &impedanceFault);
    if (!source.spectrum) {
        *error =
            QStringLiteral("%1: %2").arg(path, QString::fromStdString(impedanceFault.message()));
        return std::nullopt;
    }
    if (source.spectrum->size() == 0) {
        *error = QStringLiteral("%1: the file holds no impedance readings").arg(path);
        return std::nullopt;
    }
    return source;
}
