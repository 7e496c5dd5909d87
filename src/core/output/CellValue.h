#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

// One cell of a worksheet, typed: a number, a clock time (a time of day the sheet shows as
// hh:mm:ss), a text, or nothing. Each keeps the text it stands for, which the recovery copy
// writes and the in-memory sheet shows; the spreadsheet program gets the typed value.
class CellValue
{
public:
    enum class Kind { Empty, Number, Time, Text };

    CellValue() = default; // an empty cell
    static CellValue number(double value, const QString &text);
    static CellValue number(double value); // its text: 15 significant digits
    static CellValue time(const QTime &time);
    static CellValue text(const QString &text); // an empty text is an empty cell
    // A field the program received or made as text (a reply, a setting value): the number
    // when the whole text reads as a finite number (blanks around it allowed), else the text.
    static CellValue fromText(const QString &text);
    // A reply field whose number was read already (readingNumber of the text, NaN for none):
    // that number when it is finite, else the text.
    static CellValue fromReply(const QString &text, double number);

    Kind kind() const { return m_kind; }
    double numberValue() const { return m_number; }
    // The time of day, hh:mm:ss (Time only).
    QTime timeValue() const { return m_time; }
    const QString &textValue() const { return m_text; }

    friend bool operator==(const CellValue &, const CellValue &) = default;

private:
    Kind m_kind = Kind::Empty;
    double m_number = 0;
    QTime m_time;
    QString m_text;
};

// The cells of one row, from its first column.
using CellRow = QVector<CellValue>;

// Cells of texts that stay texts (captions, names).
CellRow textCells(const QStringList &texts);
// Cells of texts that may hold numbers (see CellValue::fromText).
CellRow cellsFromTexts(const QStringList &texts);
QVector<CellRow> cellRowsFromTexts(const QVector<QStringList> &rows);
// The texts of the cells, as a text file writes them.
QStringList cellTexts(const CellRow &cells);
QVector<QStringList> cellTexts(const QVector<CellRow> &rows);
