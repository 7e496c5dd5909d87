/*
 * Builds typed cells from numbers, clock times and strings, and converts whole rows of strings to
 * cells and back. Strings that may hold a number pass through fromText to fromReply, which decides
 * between a number and a text; captions go straight to text. A cell starts out Empty, and a
 * factory fills in the kind together with the fields that kind uses.
 */
#include "core/output/CellValue.h"

#include "core/params/NumberText.h"

#include <cmath>

CellValue CellValue::number(double value, const QString &text)
{
    CellValue cell;
    cell.m_kind = Kind::Number;
    cell.m_number = value;
    // The text is stored as given and not compared with the value, so a reply of 1.5915E+04 keeps
    // its own digits beside the number 15915.
    cell.m_text = text;
    return cell;
}

CellValue CellValue::number(double value) { return number(value, generalNumberText(value)); }

CellValue CellValue::time(const QTime &time)
{
    CellValue cell;
    cell.m_kind = Kind::Time;
    // Rebuilding the time drops its milliseconds, so value and text agree: 12:34:56.789 is kept as
    // 12:34:56. An invalid time stays invalid and gets an empty text, yet the kind is still Time.
    cell.m_time = QTime(time.hour(), time.minute(), time.second());
    cell.m_text = cell.m_time.toString(QStringLiteral("hh:mm:ss"));
    return cell;
}

CellValue CellValue::text(const QString &text)
{
    CellValue cell;
    if (text.isEmpty())
        return cell;
    cell.m_kind = Kind::Text;
    cell.m_text = text;
    return cell;
}

CellValue CellValue::fromText(const QString &text)
{
    // The reply's own number, as the graph and the trend read it.
    return fromReply(text, readingNumber(text));
}

CellValue CellValue::fromReply(const QString &text, double number)
{
    // A text "nan" or "inf" stays a text.
    return std::isfinite(number) ? CellValue::number(number, text) : CellValue::text(text);
}

CellRow textCells(const QStringList &texts)
{
    CellRow cells;
    cells.reserve(texts.size());
    for (const QString &text : texts)
        cells.append(CellValue::text(text));
    return cells;
}

CellRow cellsFromTexts(const QStringList &texts)
{
    CellRow cells;
    cells.reserve(texts.size());
    for (const QString &text : texts)
        cells.append(CellValue::fromText(text));
    return cells;
}

QVector<CellRow> cellRowsFromTexts(const QVector<QStringList> &rows)
{
    QVector<CellRow> cells;
    cells.reserve(rows.size());
    for (const QStringList &row : rows)
        cells.append(cellsFromTexts(row));
    return cells;
}

QStringList cellTexts(const CellRow &cells)
{
    QStringList texts;
    texts.reserve(cells.size());
    // An empty cell contributes an empty string, so later columns keep their positions.
    for (const CellValue &cell : cells)
        texts.append(cell.textValue());
    return texts;
}

QVector<QStringList> cellTexts(const QVector<CellRow> &rows)
{
    QVector<QStringList> texts;
    texts.reserve(rows.size());
    for (const CellRow &row : rows)
        texts.append(cellTexts(row));
    return texts;
}
