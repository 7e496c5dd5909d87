#pragma once

#include "analysis/CircuitFit.h"
#include "analysis/KramersKronig.h"
#include "core/circuit/Circuit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// The fits of several data sets with one circuit as one table: a row per data set (its values,
// standard errors, rmse and validity, or why it could not be fitted), printed as aligned
// columns or written as a comma-separated file.
namespace FitTable {

struct Row {
    QString data;                    // the data set as the user named it (a file, run:ID)
    std::optional<FitResult> result; // none when the data set failed
    std::size_t points = 0;
    ValidityCheck::Finding finding = ValidityCheck::Finding::NotTestable;
    QString error; // why it failed
};

// A header line, then one line per row; a failed row holds its data set and its error.
QStringList textLines(const Circuit &circuit, FitWeight weight, const std::vector<Row> &rows);

// The table as a comma-separated file: a header with the units in the captions
// ("R0 (ohm)", "R0 stderr (%)", "rmse (%)"), numbers in full precision, empty fields where a
// row has no value (fixed or undetermined standard errors, failed rows), CR LF line ends.
QByteArray csvText(const Circuit &circuit, FitWeight weight, const std::vector<Row> &rows);
// Writes it in one piece. False with the message "Cannot write PATH: reason".
bool writeCsv(const QString &path, const Circuit &circuit, FitWeight weight,
              const std::vector<Row> &rows, QString *error);

} // namespace FitTable
