/*
 * Keeps the listed runs and their reading counts in two parallel vectors and answers a table
 * view's questions from them. setRuns replaces both together and tells the views either that cells
 * changed or that the whole model was reset. data gives display text, and under Qt::UserRole the
 * values a sorting proxy compares. Rows here are in the order given to setRuns, so a row taken
 * from a sorted view must be mapped back before runAt.
 */
#include "gui/runs/RunsTableModel.h"

#include <QBrush>

RunsTableModel::RunsTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void RunsTableModel::setRuns(const QVector<CatalogueRun> &runs, const QVector<qint64> &points)
{
    // The same runs again (a refresh while one runs): the rows change in place, so the view
    // keeps its place, its order and its selection.
    bool same = runs.size() == m_runs.size();
    // Ids are compared position by position, so the same runs in another order count as a
    // different list and reset the model.
    for (qsizetype row = 0; same && row < runs.size(); ++row)
        same = runs.at(row).id == m_runs.at(row).id;
    if (same) {
        m_runs = runs;
        m_points = points;
        // Pads with zeros or cuts, so that data can index m_points with any valid run row.
        m_points.resize(m_runs.size());
        // An empty list has no last row to name in the signal.
        if (!m_runs.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_runs.size()) - 1, ColumnCount - 1));
        return;
    }
    beginResetModel();
    m_runs = runs;
    m_points = points;
    m_points.resize(m_runs.size());
    endResetModel();
}

int RunsTableModel::rowOf(qint64 id) const
{
    for (int row = 0; row < m_runs.size(); ++row)
        if (m_runs.at(row).id == id)
            return row;
    return -1;
}

int RunsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_runs.size());
}

int RunsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_runs.size())
        return {};
    const CatalogueRun &run = m_runs.at(index.row());
    const RunDescription &d = run.description;
    // Ids sort as numbers, 9 before 10, where their texts would put "10" first. Text columns
    // compare in lower case.
    if (role == Qt::UserRole) { // the sort order
        switch (index.column()) {
            case Id:
                return run.id;
            case Start:
                return d.start;
            case Points:
                return m_points.at(index.row());
            default:
                return data(index, Qt::DisplayRole).toString().toLower();
        }
    }
    if (role == Qt::ForegroundRole && index.column() == Status &&
        run.status != RunStatus::Complete && run.status != RunStatus::Running)
        return QBrush(Qt::darkRed); // a run that did not end as it should
    if (role == Qt::ToolTipRole && index.column() == Note)
        return d.note;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
        case Id:
            return run.id;
        case Start:
            return d.start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case Kind:
            // A mode "x" gives the kind's word followed by " (x)"; an empty mode or "single" gives
            // the word alone.
            return d.mode.isEmpty() || d.mode == QLatin1String("single")
                       ? runKindWord(d.kind)
                       : QStringLiteral("%1 (%2)").arg(runKindWord(d.kind), d.mode);
        case Points:
            return m_points.at(index.row());
        case Status:
            return run.status;
        case Note:
            return d.note;
        case Destination:
            return d.destination;
        default:
            return {};
    }
}

QVariant RunsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must follow the Column enum, since the section number is the index.
    static const QStringList names{QStringLiteral("Id"),         QStringLiteral("Start"),
                                   QStringLiteral("Kind"),       QStringLiteral("Points"),
                                   QStringLiteral("Status"),     QStringLiteral("Note"),
                                   QStringLiteral("Destination")};
    return names.value(section);
}
