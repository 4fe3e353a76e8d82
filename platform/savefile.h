#pragma once
// Whole-file writes that never leave a truncated file behind: the bytes go to a temporary
// file that replaces the target only once everything was written.

#include <QByteArray>
#include <QString>

namespace plat {

// Writes bytes to path atomically. On failure returns false and, when error is given, sets it
// to "Cannot write <path>: <reason>"; the previous file stays as it was.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Makes the folder that path lies in, with any missing folders above it, so that a file can
// be written there (a fresh profile has no output folder yet, or the user removed it). False
// with "Cannot write <path>: <reason>" in error when it cannot be made.
bool makeFolderFor(const QString &path, QString *error = nullptr);

} // namespace plat
