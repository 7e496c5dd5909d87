#pragma once

#include "core/catalogue/CatalogueRecords.h"
#include "core/instrument/MeasuredReading.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// A catalogued run as one tidy table that data tools read as it is (pandas.read_csv(FILE)
// with no options): one header line of names with their units, then one line per reading.
// Columns: "run", "pass", "index", "time" (local date and time, ISO 8601 with milliseconds:
// 2026-12-31T23:59:58.132), "elapsed (s)" (since the run's first trigger), the setting
// ("Frequency (Hz)", "Voltage (V)", "Current (A)") for sweeps, each parameter with its unit
// ("Z (ohm)", "D" for one without), and "Vmoni (V)", "Imoni (A)" when the run read them.
// Numbers as the instrument sent them when they are plain decimals, else their value; an
// overflow, an empty field or a text that is no number is left empty. Lines end with LF.
QByteArray runTidyTable(const CatalogueRun &run, const QVector<MeasuredReading> &readings);

// Writes it in one piece. False with the message "Cannot write PATH: reason".
bool writeRunTidyTable(const QString &path, const CatalogueRun &run,
                       const QVector<MeasuredReading> &readings, QString *error);
