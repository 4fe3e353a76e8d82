/*
 * Writes a whole file through QSaveFile once its folder is known to exist; both functions report
 * failure by false and an optional text.
 */
#include "savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace plat {

bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!makeFolderFor(path, error))
        return false;
    QSaveFile file(path);
    // The order matters: commit() replaces the target, so it is reached only after the write took
    // every byte.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    file.cancelWriting();
    return false;
}

bool makeFolderFor(const QString &path, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: the folder %2 cannot be made")
                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder));
    return false;
}

} // namespace plat
