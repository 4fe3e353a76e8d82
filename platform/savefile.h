#pragma once
// Whole-file writes that never leave a truncated file behind: the bytes go to a temporary
// file that replaces the target only once everything was written.

#include <QByteArray>
#include <QString>

namespace plat {

// Writes bytes to path atomically. On failure returns false and, when error is given, sets it
// to "Cannot write <path>: <reason>"; the previous file stays as it was.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace plat
