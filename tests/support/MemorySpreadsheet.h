#pragma once

#include "sheet/Spreadsheet.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QVector>

#include <condition_variable>
#include <mutex>
#include <optional>

// A spreadsheet program held in memory, for tests: workbooks, sheets, cells, the cursor, frozen
// panes, the first visible row and the properties of each chart. It records every operation by
// name, can fail a chosen operation, and can hold a chosen operation until released (a program
// that stops answering).
class MemorySpreadsheet : public Spreadsheet
{
public:
    struct Axis {
        bool logarithmic = false;
        bool majorGrid = false;
        bool minorGrid = false;
        std::optional<QString> title;
        QString numberFormat;
        std::optional<TickLabels> tickLabels;
        double autoMin = 0; // what the program would compute
        double autoMax = 1;
        std::optional<double> min;
        std::optional<double> max;
        std::optional<double> crossesAt;
        bool crossesAtMaximum = false;
        bool reversed = false;
    };
    struct Series {
        SheetColumnRange x;
        SheetColumnRange y;
        bool secondary = false;
        std::optional<unsigned> markerColour;
        bool line = false; // a line without markers
    };
    struct Chart {
        QString sheet;
        SheetCell topLeft;
        SheetCell bottomRight;
        int chartColumn = 0; // the chart's left edge
        QVector<Series> series;
        QMap<ChartAxis, Axis> axes;
        bool plotAreaWhite = false;
        bool legend = true;
        QString title;
        double fontSize = 10;
        QSizeF size{360, 216};
        double plotWidth = 300; // outer plot area; the inner one is 40 x 30 points smaller
        double plotHeight = 180;
    };
    struct Sheet {
        QString name;
        QHash<QPair<int, int>, QString> cells;    // (column, row) -> its text
        QHash<QPair<int, int>, CellValue> values; // (column, row) -> the cell as written
        SheetCell cursor;
        bool frozen = false;
        int firstVisibleRow = 0;
    };
    struct Workbook {
        QString name;
        QVector<Sheet> sheets;
        int active = 0;
    };

    // Test controls.
    void setReachable(bool reachable) { m_reachable = reachable; }
    void setStartsNewInstance(bool started) { m_startsNew = started; }
    // Fails the n-th call (from 1) of the operation, or every call when n is 0.
    void failOperation(const QString &operation, int n = 0);
    // Holds the n-th call (from 1) of the operation, or every call with n 0, until release().
    void holdOperation(const QString &operation, int n = 0);
    void release();
    // Adds a workbook with the named sheets, the first one active.
    void addWorkbookWithSheets(const QString &name, const QStringList &sheets);
    void moveCursor(SheetCell cell);

    // Inspection (copies, safe while the sheet thread works).
    QStringList calls() const;
    QVector<Workbook> workbooks() const;
    QVector<Chart> charts() const;
    QString cell(const QString &sheet, int column, int row) const;
    CellValue cellValue(const QString &sheet, int column, int row) const;
    Sheet sheet(const QString &name) const;
    QStringList sheetNames() const; // of the active workbook, in order
    bool attached() const { return m_attached; }

    bool attach(bool *newInstance) override;
    void abandon() override;
    bool reachable() override;
    int workbookCount() override;
    void addWorkbook() override;
    QString activeWorkbookName() override;
    void activateWorkbook(const QString &name) override;
    int sheetCount() override;
    void addSheet() override;
    void moveActiveSheetFirst() override;
    void setActiveSheetName(const QString &name) override;
    QString activeSheetName() override;
    void activateSheet(const QString &name) override;
    SheetCell activeCell() override;
    void selectCell(SheetCell cell) override;
    void writeCells(const QString &sheet, SheetCell first, const CellRow &cells) override;
    void freezeHeaderRow() override;
    int firstVisibleRow() override;
    void setFirstVisibleRow(int row) override;
    void addScatterChart(const QString &sheet, SheetCell topLeft, SheetCell bottomRight,
                         int chartColumn) override;
    void setSeries(int index, const QString &sheet, SheetColumnRange x,
                   SheetColumnRange y) override;
    void setSeriesOnSecondaryAxis(int index, bool secondary) override;
    void setSeriesMarkerColour(int index, unsigned rgb) override;
    void setPlotAreaWhite() override;
    void setAxisLogarithmic(ChartAxis axis, bool logarithmic) override;
    void setGridlines(ChartAxis axis, bool major, bool dottedMinor) override;
    void setAxisTitle(ChartAxis axis, const QString &text) override;
    void setAxisNumberFormat(ChartAxis axis, const QString &format) override;
    void setTickLabels(ChartAxis axis, TickLabels position) override;
    double axisMinimum(ChartAxis axis) override;
    double axisMaximum(ChartAxis axis) override;
    void setAxisMinimum(ChartAxis axis, double value) override;
    void setAxisMaximum(ChartAxis axis, double value) override;
    void setAxisAutoScale(ChartAxis axis, bool automatic) override;
    void setCrossesAt(ChartAxis axis, double value) override;
    void setCrossesAtMaximum(ChartAxis axis) override;
    void setReversed(ChartAxis axis, bool reversed) override;
    void setLegend(bool shown) override;
    void setChartTitle(const QString &text) override;
    void setChartFontSize(double points) override;
    QSizeF chartSize() override;
    void setChartSize(QSizeF points) override;
    PlotAreaSize plotArea() override;
    void setPlotAreaHeight(double points) override;
    void setPlotAreaWidth(double points) override;
    void finishChart() override;
    void openChart(const QString &sheet) override;
    int seriesCount() override;
    void setSeriesLine(int index) override;
    void saveCopy(const QString &path) override;

    // The automatic limits that the charts' axis reports while it is automatic (the program's
    // choice for the rows now in).
    void setAutomaticLimits(ChartAxis axis, double min, double max);

    static constexpr double PlotMarginWidth = 40;
    static constexpr double PlotMarginHeight = 30;

private:
    // Records the call, holds or fails it as asked; returns the lock to keep while it works.
    std::unique_lock<std::mutex> enter(const QString &operation);
    Workbook &activeBook();
    Sheet &activeSheet();
    Sheet &sheetNamed(const QString &name);
    Chart &chart();
    Axis &axisOf(ChartAxis axis);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_releasedFlag = false;
    bool m_abandoned = false;
    QStringList m_calls;
    QHash<QString, int> m_callCounts;
    QHash<QString, int> m_failures; // operation -> n (0 every call)
    QHash<QString, int> m_holds;
    bool m_reachable = true;
    bool m_startsNew = false;
    bool m_attached = false;
    QVector<Workbook> m_books;
    int m_activeBook = -1;
    int m_untitled = 0;
    QVector<Chart> m_charts;
    int m_chartIndex = -1; // the chart that chart operations act on
    QMap<ChartAxis, QPair<double, double>> m_autoLimits;
};
