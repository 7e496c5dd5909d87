#pragma once

#include <QString>

// A result file's last `rows` lines (its rows, after the settings and the header) put in
// increasing order of the setting value in column `settingColumn`, each row whole. The file is
// replaced at once when the new one is complete, so a failure leaves the rows as measured.
// False with the reason otherwise.
bool putRowsInSettingOrder(const QString &path, qint64 rows, int settingColumn, QString *error);
