/*
 * Checks how a parameter mask is laid out on four display rows. Set bits fill the rows from the
 * lowest index up, and the rows left over become OFF. A ValueRows object carries state from one
 * layout() to the next, so several tests lay out the same object twice and look at what was reset
 * and what stayed.
 */
#include "core/params/ParamSelection.h"
#include "core/params/ValueRows.h"

#include <QTest>

class TestValueRows : public QObject
{
    Q_OBJECT

private slots:
    void zAndDeg()
    {
        ValueRows rows;
        rows.layout(5);
        QCOMPARE(rows.row(0).name, QStringLiteral("Z"));
        QCOMPARE(rows.row(0).displayUnit, QStringLiteral("ohm"));
        QCOMPARE(rows.row(1).name, QStringLiteral("deg"));
        QCOMPARE(rows.row(1).displayUnit, QStringLiteral("deg"));
        // Two bits fill two rows; the others take index 15, the catalogue's OFF entry.
        for (int i = 2; i < 4; ++i) {
            QCOMPARE(rows.row(i).name, QStringLiteral("OFF"));
            QCOMPARE(rows.row(i).displayUnit, QString());
            QCOMPARE(rows.row(i).paramIndex, 15);
        }
        QCOMPARE(rows.rowUnit(0), QStringLiteral("ohm"));
        QCOMPARE(rows.captionWithUnit(1), QStringLiteral("deg(deg)"));
        QCOMPARE(rows.caption(0), QStringLiteral("Z"));
    }

    void ascendingIndexAtMostFourRows()
    {
        ValueRows rows;
        // B, Rs, D, Y, Z selected (five bits): the rows take the four lowest indexes.
        rows.layout(qint16((1 << 13) | (1 << 9) | (1 << 5) | (1 << 1) | 1));
        const QStringList expected = {"Z", "Y", "D", "Rs"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rows.row(i).name, expected.at(i));
        QCOMPARE(rows.rowUnit(2), QString()); // D has no unit
        // The brackets stay even when the unit is empty.
        QCOMPARE(rows.captionWithUnit(2), QStringLiteral("D()"));
    }

    void deltSmallUnitThenBack()
    {
        ValueRows rows;
        const ParamSelection withDelt{qint16(0x4205), 4};
        rows.layout(getParamMask(withDelt, ModelIndex::M7660v16));
        QCOMPARE(rows.row(3).name, QStringLiteral("Delt"));
        // The display unit of Delt starts with a carriage return, while rowUnit() gives the plain
        // unit.
        QCOMPARE(rows.row(3).displayUnit, QStringLiteral("\rS/m"));
        QVERIFY(rows.row(3).smallUnit);
        QCOMPARE(rows.rowUnit(3), QStringLiteral("S/m"));

        rows.layout(qint16(0x0E01)); // Z, Rs, G, Rp
        // Row 3 held Delt before, so its smallUnit flag must be cleared when Rp takes the row.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!rows.row(i).smallUnit);
        QCOMPARE(rows.row(3).name, QStringLiteral("Rp"));
    }

    void deltHiddenOnOtherModels()
    {
        ValueRows rows;
        const ParamSelection withDelt{qint16(0x4205), 4};
        // getParamMask turns 0x4205 into 0x0205, so only Z, deg and Rs reach layout() and the
        // fourth row is OFF.
        rows.layout(getParamMask(withDelt, ModelIndex::M7660));
        QCOMPARE(rows.row(2).name, QStringLiteral("Rs"));
        QCOMPARE(rows.row(3).name, QStringLiteral("OFF"));
    }

    void offRowsKeepTheirUnits()
    {
        ValueRows rows;
        rows.layout(qint16(0x0218)); // Cs, Cp, Rs: F, F, ohm
        rows.layout(5);              // Z, deg: rows 2 and 3 become OFF
        QCOMPARE(rows.row(2).name, QStringLiteral("OFF"));
        QCOMPARE(rows.row(2).displayUnit, QString());
        // rowUnit() still gives the ohm that Rs left in this row, although displayUnit is already
        // empty; captionWithUnit() uses the kept unit as well.
        QCOMPARE(rows.rowUnit(2), QStringLiteral("ohm"));
        QCOMPARE(rows.captionWithUnit(2), QStringLiteral("OFF(ohm)"));
        QCOMPARE(rows.rowUnit(3), QString()); // never held a unit
        QCOMPARE(rows.rowUnit(0), QStringLiteral("ohm"));
        QCOMPARE(rows.rowUnit(1), QStringLiteral("deg"));
    }
};

QTEST_GUILESS_MAIN(TestValueRows)
#include "tst_valuerows.moc"
