#pragma once

#include "core/catalogue/CatalogueRecords.h"

#include <QAbstractTableModel>
#include <QVector>

// The runs of the catalogue as the Runs window's table shows them, one row a run: id, start,
// kind (with its mode), points, status, note and destination. Sorting takes each column's own
// order (numbers as numbers, the start as a time): Qt::UserRole gives it.
class RunsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Id, Start, Kind, Points, Status, Note, Destination, ColumnCount };

    explicit RunsTableModel(QObject *parent = nullptr);

    // The runs and the readings each holds (a running run's count grows; an ended run's is
    // the count it reported).
    void setRuns(const QVector<CatalogueRun> &runs, const QVector<qint64> &points);
    const CatalogueRun &runAt(int row) const { return m_runs.at(row); }
    // The row of run `id`; -1 when it is not listed.
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVector<CatalogueRun> m_runs;
    QVector<qint64> m_points;
};
