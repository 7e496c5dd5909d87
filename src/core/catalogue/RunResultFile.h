#pragma once

#include "core/catalogue/CatalogueRecords.h"
#include "core/instrument/MeasuredReading.h"
#include "core/output/RunSink.h"

#include <QString>
#include <QVector>

// A catalogued run as the program's own comma-separated result file: written through the text
// file destination itself (TextFileSink on a TextResultFile), so the export is the file the run
// writes: the settings lines and the header before each sweep pass, the texts as received.
// The catalogue does not keep whether a sweep wrote its time column (it does with a step
// interval); interval runs always have it, sweeps and single acquisitions are written without.

// The header the run's rows are written under.
RunHeader runResultHeader(const CatalogueRun &run, const QVector<MeasuredReading> &readings);

// Writes the file (replacing one at path). False with the message "Cannot write PATH: reason".
bool writeRunResultFile(const QString &path, const CatalogueRun &run,
                        const QVector<MeasuredReading> &readings, QString *error);
