/*
 * Sorts the last rows of a result file by the number in one column, working on the whole file in
 * memory.
 */
#include "core/sweep/SweepFileOrder.h"

#include "core/params/NumberText.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <algorithm>

bool putRowsInSettingOrder(const QString &path, qint64 rows, int settingColumn, QString *error)
{
    // Standard output, a pipe or a terminal given as the file cannot be read back.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // after the last line end
    // Without this test, lines.end() - rows could point before the start of the list.
    if (rows > lines.size()) {
        *error = QStringLiteral("the file holds fewer rows than were written");
        return false;
    }
    // value() gives an empty text for a row with too few columns, where indexing would be out of
    // range.
    const auto key = [settingColumn](const QByteArray &line) {
        return leadingNumber(QString::fromLatin1(line.split(',').value(settingColumn)));
    };
    // With 12 lines and rows at 10, the first two stay in front; rows with equal settings keep
    // their measured order.
    std::stable_sort(lines.end() - rows, lines.end(),
                     [&](const QByteArray &a, const QByteArray &b) { return key(a) < key(b); });
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    for (const QByteArray &line : lines)
        out.write(line + '\n'); // each line keeps its CR
    // A write that failed in the loop above is reported here, and the old file then stays in
    // place.
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}
