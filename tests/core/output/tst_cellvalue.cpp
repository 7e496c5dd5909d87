/*
 * Checks which received texts turn into number cells, and which cells a run's header and one
 * reading turn into. Qt Test pairs fromText with fromText_data by name and runs it once for each
 * table row. The other two tests build their own input, and no state is shared, so the tests can
 * run in any order.
 */
#include "core/output/CellValue.h"
#include "core/output/RunSink.h"

#include <QTest>

// The typed cells of a worksheet row: which texts become numbers, which stay texts, and the
// cells a run's header and row make.
class TstCellValue : public QObject
{
    Q_OBJECT
private slots:
    void fromText_data();
    void fromText();
    void timeKeepsWholeSeconds();
    void rowCellsByColumn();
};

using Kind = CellValue::Kind;
// QTest::addColumn and QFETCH pass the kind through Qt's meta-type system, so the enum is declared
// to it here, at global scope and ahead of the first use.
Q_DECLARE_METATYPE(CellValue::Kind)

void TstCellValue::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("number");
    QTest::newRow("reply") << "+1.5915E+04" << Kind::Number << 15915.0;
    QTest::newRow("setting value") << "1000" << Kind::Number << 1000.0;
    QTest::newRow("blanks around") << " -2.5e-3 " << Kind::Number << -0.0025;
    // 99999E+99 is 9.9999e103, well inside a double's range, so it counts as a number; 1E999
    // further down is past the limit of about 1.8e308 and stays text.
    QTest::newRow("overflow stays its number") << "99999E+99" << Kind::Number << 9.9999e103;
    QTest::newRow("dashes") << "----" << Kind::Text << 0.0;
    QTest::newRow("instrument header") << ":MEAS 1.5915E+04" << Kind::Text << 0.0;
    QTest::newRow("formula") << "=1+1" << Kind::Text << 0.0;
    QTest::newRow("unit after") << "1000Hz" << Kind::Text << 0.0;
    QTest::newRow("decimal comma") << "3,5" << Kind::Text << 0.0;
    QTest::newRow("nan") << "nan" << Kind::Text << 0.0;
    QTest::newRow("inf") << "-inf" << Kind::Text << 0.0;
    QTest::newRow("exponent too large") << "1E999" << Kind::Text << 0.0;
    QTest::newRow("clock time") << "12:00:00" << Kind::Text << 0.0;
    QTest::newRow("blank") << " " << Kind::Text << 0.0;
    QTest::newRow("empty") << "" << Kind::Empty << 0.0;
}

void TstCellValue::fromText()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(double, number);
    const CellValue cell = CellValue::fromText(text);
    QCOMPARE(cell.kind(), kind);
    QCOMPARE(cell.textValue(), text); // the recovery copy writes the text as received
    // For the other kinds the 0.0 in the table only fills the column and is not compared.
    if (kind == Kind::Number)
        QCOMPARE(cell.numberValue(), number);
}

void TstCellValue::timeKeepsWholeSeconds()
{
    // The 640 ms must be cut off, not rounded: rounding would give 09:05:08.
    const CellValue cell = CellValue::time(QTime(9, 5, 7, 640));
    QCOMPARE(cell.kind(), Kind::Time);
    QCOMPARE(cell.timeValue(), QTime(9, 5, 7));
    QCOMPARE(cell.textValue(), QStringLiteral("09:05:07"));
}

void TstCellValue::rowCellsByColumn()
{
    RunHeader header;
    header.timeColumn = true;
    header.settingName = QStringLiteral("Frequency");
    header.captions = QStringList{"Z", "deg"};
    header.units = QStringList{"ohm", "deg"};
    header.monitor = true;
    MeasuredReading row;
    row.clock = QDateTime(QDate(2027, 1, 1), QTime(14, 33, 27, 500));
    row.settingValue = QStringLiteral("100");
    row.setValues(QStringList{"+1.5915E+04", "----"});
    // The second monitor value is left default-made: it must give an empty cell in its own column,
    // so the row stays as wide as the header.
    row.monitor = {MeasuredValue::fromReply(QStringLiteral("1.000E+00")), MeasuredValue()};

    const CellRow head = WorksheetSink::headerCells(header);
    // A unit follows its caption in brackets; the time and setting columns come first and the
    // monitor columns last.
    QCOMPARE(cellTexts(head), (QStringList{"Measurement Time", "Frequency", "Z(ohm)", "deg(deg)",
                                           "Vmoni(V)", "Imoni(A)"}));
    for (const CellValue &cell : head)
        QCOMPARE(cell.kind(), Kind::Text);

    const CellRow cells = WorksheetSink::rowCells(header, row);
    QCOMPARE(cellTexts(cells),
             (QStringList{"14:33:27", "100", "+1.5915E+04", "----", "1.000E+00", ""}));
    QList<Kind> kinds;
    for (const CellValue &cell : cells)
        kinds << cell.kind();
    QCOMPARE(kinds, (QList<Kind>{Kind::Time, Kind::Number, Kind::Number, Kind::Text, Kind::Number,
                                 Kind::Empty}));
    QCOMPARE(cells.at(0).timeValue(), QTime(14, 33, 27));
}

QTEST_GUILESS_MAIN(TstCellValue)
#include "tst_cellvalue.moc"
