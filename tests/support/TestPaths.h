#pragma once

#include <QString>

// A fresh, empty folder for one test's files, below the build tree's test folder.
QString freshTestDir(const QString &name);
