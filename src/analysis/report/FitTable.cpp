/*
 * Turns the fits of several data sets with one circuit into aligned text lines or comma-separated
 * text, and saves the latter to a file. Both forms build a header from the circuit's parameters
 * and then walk the rows in the order given. Values are matched to columns by index alone, so each
 * result must come from a fit of the circuit passed in. A row without a result takes its own path
 * in both forms, because nothing in it but the name and the error can be shown.
 */
#include "analysis/report/FitTable.h"

#include "analysis/report/FitReport.h"
#include "analysis/report/ValidityReport.h"
#include "core/resultfile/ResultFields.h"

#include <QSaveFile>

#include <cmath>

namespace FitTable {

namespace {
QStringList parameterNames(const Circuit &circuit)
{
    QStringList names;
    for (const std::string &name : circuit.parameterNames())
        names << QString::fromStdString(name);
    return names;
}

// Used for the data set's name and the failure message, free texts that may hold a comma and would
// otherwise split into extra fields.
QString csvField(const QString &text)
{
    return QString::fromStdString(quoteResultField(text.toStdString()));
}

// NaN and infinity become an empty field, so a reader of the file meets only numbers or nothing.
// QString::number ignores the locale and writes a decimal point, which cannot be mistaken for the
// comma between fields.
QString csvNumber(double value)
{
    return std::isfinite(value) ? QString::number(value, 'g', 10) : QString();
}
} // namespace

QStringList textLines(const Circuit &circuit, FitWeight weight, const std::vector<Row> &rows)
{
    const QStringList names = parameterNames(circuit);
    QList<QStringList> table;
    QStringList header{QStringLiteral("data"), QStringLiteral("points")};
    for (const QString &name : names)
        header << name << name + QStringLiteral(" error");
    header << QStringLiteral("rmse") << QStringLiteral("validity");
    table << header;
    for (const Row &row : rows) {
        QStringList cells{row.data};
        if (!row.result) {
            cells << QStringLiteral("failed: %1").arg(row.error);
        } else {
            cells << QString::number(row.points);
            for (int k = 0; k < circuit.parameterCount(); ++k) {
                const std::size_t i = std::size_t(k);
                cells << FitReport::siText(row.result->values[i], circuit.parameterUnit(k))
                      << FitReport::errorText(*row.result, i);
            }
            cells << FitReport::rmseText(*row.result, weight)
                  << ValidityReport::findingName(row.finding);
        }
        table << cells;
    }
    // Each column as wide as its widest cell; a failed row's message runs on past the columns.
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList &cells : table) {
        // A failed row has two cells while the header has at least four, so the size tells them
        // apart. Only its name counts here; its long message would otherwise stretch the points
        // column for all rows.
        if (cells.size() < header.size())
            widths[0] = std::max(widths[0], cells[0].size());
        else
            for (qsizetype c = 0; c < cells.size(); ++c)
                widths[c] = std::max(widths[c], cells[c].size());
    }
    QStringList lines;
    for (const QStringList &cells : table) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const bool last = c + 1 == cells.size();
            // The two extra places keep neighbouring columns apart: in a column 6 wide each cell
            // fills 8. The last cell stays unpadded so that lines do not end in spaces.
            line += last ? cells[c] : cells[c].leftJustified(widths[c] + 2);
        }
        lines << line;
    }
    return lines;
}

QByteArray csvText(const Circuit &circuit, FitWeight weight, const std::vector<Row> &rows)
{
    QStringList header{QStringLiteral("data"), QStringLiteral("points")};
    for (int k = 0; k < circuit.parameterCount(); ++k) {
        const QString name = QString::fromStdString(circuit.parameterNames()[std::size_t(k)]);
        const QString unit = QString::fromStdString(circuit.parameterUnit(k));
        header << (unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, unit))
               << QStringLiteral("%1 stderr (%)").arg(name);
    }
    header << (weight == FitWeight::Modulus ? QStringLiteral("rmse (%)")
                                            : QStringLiteral("rmse (ohm)"))
           << QStringLiteral("validity") << QStringLiteral("error");
    QByteArray text;
    const auto addLine = [&text](const QStringList &fields) {
        text += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    };
    addLine(header);
    for (const Row &row : rows) {
        QStringList fields{csvField(row.data)};
        if (!row.result) {
            // Fills the columns between the name and the error, so that the row has as many fields
            // as the header. With one parameter the header has 7 fields: the name, 5 empty ones
            // and the error.
            for (qsizetype c = 1; c + 1 < header.size(); ++c)
                fields << QString();
            fields << csvField(row.error);
        } else {
            fields << QString::number(row.points);
            for (std::size_t i = 0; i < row.result->values.size(); ++i) {
                // A fixed or undetermined parameter has no standard error. Its field stays empty,
                // since a 0 would read as an exact value.
                const bool known = !row.result->fixed[i] && row.result->determined[i];
                fields << csvNumber(row.result->values[i])
                       << (known ? csvNumber(row.result->relativeError[i] * 100) : QString());
            }
            // The factor must agree with the unit in the header's rmse caption: with modulus
            // weight the rmse is a fraction, and 0.0012 is written as 0.12 under "rmse (%)".
            fields << csvNumber(weight == FitWeight::Modulus ? row.result->rmse * 100
                                                             : row.result->rmse)
                   << ValidityReport::findingName(row.finding) << QString();
        }
        addLine(fields);
    }
    return text;
}

bool writeCsv(const QString &path, const Circuit &circuit, FitWeight weight,
              const std::vector<Row> &rows, QString *error)
{
    QSaveFile file(path);
    const QByteArray text = csvText(circuit, weight, rows);
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit(). If
    // opening or writing fails, commit() is not reached and an existing file keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace FitTable
