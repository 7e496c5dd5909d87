#pragma once

#include "core/output/TextResultFile.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The recovery copy of a run to a worksheet: every row, as it arrives, in a comma-separated
// text file under the program's data folder ($XDG_DATA_HOME/talvo-lcr/runs/), so that nothing
// measured is lost when the spreadsheet program goes away. The settings lines, the header and
// the rows as the text-file destination lays them out, each line written whole. The newest
// 100 files are kept.
class RunRecoveryFile
{
public:
    static constexpr int FilesKept = 100;

    // The folder of the recovery files.
    static QString folder();

    // A new file named after the time and `baseName` (the sheet's base name); the oldest
    // files beyond FilesKept are removed. False when it cannot be created.
    bool open(const QString &baseName);
    // The settings rows (name, value), then the header line.
    bool writeHead(const QVector<QStringList> &settingsRows, const QStringList &header);
    bool writeRow(const QStringList &cells);
    QString path() const { return m_file.path(); }
    bool isOpen() const { return m_file.isOpen(); }

private:
    TextResultFile m_file;
};
