#include "sheet/CalcUno.h"

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XViewFreezable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

// The cells of CalcSpreadsheet: the active cell, writing rows of typed cells as data, the frozen
// header and the scrolling view.

SheetCell CalcSpreadsheet::activeCell()
{
    return guarded([&] {
        Reference<css::view::XSelectionSupplier> selection(d->controller(), UNO_QUERY_THROW);
        Reference<css::sheet::XCellRangeAddressable> range(selection->getSelection(), UNO_QUERY);
        if (!range.is())
            throw SheetError(QStringLiteral("the selection is not a cell"));
        const css::table::CellRangeAddress a = range->getRangeAddress();
        return SheetCell{a.StartColumn, a.StartRow};
    });
}

void CalcSpreadsheet::selectCell(SheetCell cell)
{
    guarded([&] {
        Reference<css::view::XSelectionSupplier> selection(d->controller(), UNO_QUERY_THROW);
        selection->select(Any(d->activeSheet()->getCellByPosition(cell.column, cell.row)));
    });
}

namespace {

// What a cell holds as data: the number, the fraction of the day for a clock time, the text
// itself (never parsed as a formula), and an empty text for an empty cell (the office makes a
// void value an error cell, #N/A).
Any cellData(const CellValue &cell)
{
    switch (cell.kind()) {
        case CellValue::Kind::Number:
            return Any(cell.numberValue());
        case CellValue::Kind::Time:
            return Any((cell.timeValue().msecsSinceStartOfDay() / 1000) / 86400.0);
        case CellValue::Kind::Text:
            return Any(ou(cell.textValue()));
        case CellValue::Kind::Empty:
            break;
    }
    return Any(OUString());
}

bool isTime(const CellRow &row, int column)
{
    return column < row.size() && row.at(column).kind() == CellValue::Kind::Time;
}

} // namespace

void CalcSpreadsheet::writeCells(const QString &sheetName, SheetCell first, const CellRow &cells)
{
    writeBlock(sheetName, first, {cells});
}

void CalcSpreadsheet::writeBlock(const QString &sheetName, SheetCell first,
                                 const QVector<CellRow> &rows)
{
    int width = 0;
    for (const CellRow &row : rows)
        width = std::max(width, int(row.size()));
    if (width == 0)
        return;
    guarded([&] {
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(sheetName);
        const int lastRow = Reference<css::sheet::XCellRangeAddressable>(sheet, UNO_QUERY_THROW)
                                ->getRangeAddress()
                                .EndRow;
        if (first.row + int(rows.size()) - 1 > lastRow)
            throw SheetFullError(Uno::nameOf(sheet), lastRow + 1);
        Reference<css::table::XCellRange> range =
            sheet->getCellRangeByPosition(first.column, first.row, first.column + width - 1,
                                          first.row + int(rows.size()) - 1);
        Sequence<Sequence<Any>> data(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            Sequence<Any> &line = data.getArray()[r];
            line.realloc(width);
            for (int c = 0; c < width; ++c)
                line.getArray()[c] = Any(OUString()); // a short row leaves its cells empty
            for (int c = 0; c < rows.at(r).size(); ++c)
                line.getArray()[c] = cellData(rows.at(r).at(c));
        }
        // The cells start from the General format, so a value never shows in the format that
        // an earlier run left in its cell (a reading as a time of day).
        setProp(range, "NumberFormat", sal_Int32(0));
        // Data, not typed input: one call for the whole block, no text parsed as a formula.
        Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(data);
        // Clock times get the 24-hour time format they were written in (General would show
        // the fraction of the day), one call for each run of them down a column.
        sal_Int32 timeFormat = -1;
        for (int c = 0; c < width; ++c) {
            for (int r = 0; r < rows.size();) {
                if (!isTime(rows.at(r), c)) {
                    ++r;
                    continue;
                }
                int end = r;
                while (end + 1 < rows.size() && isTime(rows.at(end + 1), c))
                    ++end;
                if (timeFormat < 0)
                    timeFormat = formatKey(d->book(), QStringLiteral("HH:MM:SS"));
                setProp(sheet->getCellRangeByPosition(first.column + c, first.row + r,
                                                      first.column + c, first.row + end),
                        "NumberFormat", timeFormat);
                r = end + 1;
            }
        }
    });
}

void CalcSpreadsheet::freezeHeaderRow()
{
    guarded([&] {
        Reference<css::sheet::XViewFreezable>(d->controller(), UNO_QUERY_THROW)
            ->freezeAtPosition(0, 1);
    });
}

int CalcSpreadsheet::firstVisibleRow()
{
    return guarded([&] { return int(d->scrollingPane()->getFirstVisibleRow()); });
}

int CalcSpreadsheet::lastVisibleRow()
{
    return guarded([&] { return int(d->scrollingPane()->getVisibleRange().EndRow); });
}

void CalcSpreadsheet::setFirstVisibleRow(int row)
{
    guarded([&] { d->scrollingPane()->setFirstVisibleRow(row); });
}
