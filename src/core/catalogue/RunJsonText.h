#pragma once

#include "core/catalogue/CatalogueRecords.h"
#include "core/instrument/MeasuredReading.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

// A catalogued run as JSON: what the run is (id, kind, mode, start and end, status, note,
// meter, columns with their units, the setting list, the instrument's settings rows, its
// outputs) and, for the export, its readings: each with its pass, index, clock time (ISO 8601
// with milliseconds, local), elapsed seconds, set value, and the values and monitor values as
// numbers (null for an overflow or no number) beside their texts as received.

// The run without its readings (`runs show --json`); points: the readings held.
QJsonObject runJsonObject(const CatalogueRun &run, qint64 points);
// The run and its readings under "rows".
QByteArray runJsonText(const CatalogueRun &run, const QVector<MeasuredReading> &readings);

// Writes runJsonText in one piece. False with the message "Cannot write PATH: reason".
bool writeRunJson(const QString &path, const CatalogueRun &run,
                  const QVector<MeasuredReading> &readings, QString *error);

// "2026-12-31T23:59:58.125": local time to the millisecond; empty when invalid.
QString isoTimeText(const QDateTime &time);
