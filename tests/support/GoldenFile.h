#pragma once

#include <QByteArray>
#include <QString>

// Reference files under tests/golden/ that a suite compares what it wrote against, byte for
// byte. With LCR_GOLDEN_WRITE=1 in the environment the suite writes the reference instead (for
// a deliberate change, such as a new meter model; the diff then shows in review).
namespace GoldenFile {

// The reference file's path in the source tree.
QString path(const QString &name);

// True when `actual` equals the reference; otherwise `why` says where the first difference is.
// Writes the reference instead when asked to by the environment.
bool matches(const QString &name, const QByteArray &actual, QString *why);

} // namespace GoldenFile
