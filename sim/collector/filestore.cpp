/*
 * Maps names sent by the console to paths below one root folder and reads, writes, appends, lists
 * and removes the files there. Read, write, append and remove all go through pathFor, which checks
 * the name and then walks it part by part, taking an existing entry in whatever case it has. An
 * empty path from pathFor stands for every refusal, so callers test for that alone. The
 * private-folder and private-file helpers also serve callers outside the store.
 */
#include "filestore.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace sim {

namespace {

bool validPart(QStringView part)
{
    // Refusing ".." keeps a name from climbing out of the root, and an empty part covers a
    // leading, trailing or doubled backslash.
    if (part.isEmpty() || part == u"." || part == u"..")
        return false;
    for (QChar c : part) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        switch (c.unicode()) {
        case u'/': case u'<': case u'>': case u':': case u'"': case u'|': case u'?': case u'*':
            return false;
        default:
            break;
        }
    }
    return true;
}

// The entry of dir whose name equals part without regard to case.
QString findEntry(const QDir &dir, const QString &part)
{
    // The exact spelling wins, which matters on a case-sensitive disk where "A.txt" and "a.txt"
    // can both exist.
    if (dir.exists(part))
        return part;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(part, Qt::CaseInsensitive) == 0)
            return e;
    }
    return QString();
}

constexpr QFileDevice::Permissions kFolderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool makePrivateFolder(const QString &path)
{
    QStringList missing;
    QString at = QDir::cleanPath(QDir(path).absolutePath());
    // Climbs to the nearest existing folder and notes the missing ones outermost first, the order
    // mkdir needs. With only /a present, /a/b/c gives /a/b, then /a/b/c. Reaching the top without
    // finding a folder ends the climb with false.
    while (!QFileInfo(at).isDir()) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            return false;
        at = up;
    }
    for (const QString &folder : std::as_const(missing)) {
        // A failed mkdir is accepted when the folder is there after all, as when another thread
        // made it in between.
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            return false;
        // The mode is set explicitly because the one mkdir gives depends on the process umask.
        if (!QFile::setPermissions(folder, kFolderMode))
            return false;
    }
    return true;
}

bool makePrivateFile(const QString &path)
{
    return QFile::setPermissions(path, kFileMode);
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    // A file written before keeps its mode through the atomic replace; a new one is made
    // private right after it, while the private folder keeps everyone else out.
    return plat::saveFileAtomically(path, bytes) && makePrivateFile(path);
}

bool FileStore::validName(const QString &name)
{
    // The limit counts the whole name, backslashes included, not each part.
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    const QStringList parts = name.split(QLatin1Char('\\'));
    for (const QString &p : parts) {
        if (!validPart(p))
            return false;
    }
    return true;
}

QString FileStore::pathFor(const QString &name, bool forWriting) const
{
    if (m_root.isEmpty() || !validName(name))
        return QString();
    const QStringList parts = name.split(QLatin1Char('\\'));
    QDir dir(m_root);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // With "Sets\A.txt" and an existing folder "sets", the walk goes on in "sets", so no
        // second folder differing only in case appears. A part that is not found ends a read,
        // while a write takes the spelling it was sent.
        QString entry = dir.exists() ? findEntry(dir, parts[i]) : QString();
        const bool last = i == parts.size() - 1;
        if (entry.isEmpty()) {
            if (!forWriting)
                return QString();
            entry = parts[i];
        }
        // The last part is returned without a look at what it is; opening or removing it fails
        // later if it is a folder.
        if (last)
            return dir.filePath(entry);
        if (!dir.exists(entry)) {
            // Folders are made during the walk, so a write that fails later can leave empty ones
            // behind.
            if (!forWriting || !makePrivateFolder(dir.filePath(entry)))
                return QString();
        }
        // Fails when a part in the middle of the name is a file.
        if (!dir.cd(entry))
            return QString();
    }
    return QString();
}

std::optional<QByteArray> FileStore::read(const QString &name) const
{
    const QString path = pathFor(name, false);
    if (path.isEmpty())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array, not nullopt, so exists() is true for it.
    return f.readAll();
}

bool FileStore::write(const QString &name, const QByteArray &bytes) const
{
    if (!makePrivateFolder(m_root))
        return false;
    const QString path = pathFor(name, true);
    if (path.isEmpty())
        return false;
    return writePrivateFile(path, bytes);
}

bool FileStore::append(const QString &name, const QByteArray &bytes) const
{
    if (!makePrivateFolder(m_root))
        return false;
    const QString path = pathFor(name, true);
    if (path.isEmpty())
        return false;
    QFile f(path);
    // Asked before open, because opening for append creates the file and the answer would then
    // always be no.
    const bool created = !f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (created && !makePrivateFile(path))
        return false;
    // Flushed here so that an error in writing out the buffer reaches the caller instead of being
    // lost when f closes.
    return f.write(bytes) == bytes.size() && f.flush();
}

bool FileStore::remove(const QString &name) const
{
    const QString path = pathFor(name, false);
    return !path.isEmpty() && QFile::remove(path);
}

QStringList FileStore::list(const QString &pattern) const
{
    // The pattern is only compared with names found in the folder and never becomes a path, so
    // validName is not needed. "*.txt" turns into ".*\.txt", anchored to match the whole name.
    QString rx;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(rx),
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const QStringList entries = QDir(m_root).entryList(QDir::Files);
    for (const QString &e : entries) {
        if (anchored.match(e).hasMatch())
            out.append(e);
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

bool FileStore::removeAll() const
{
    QDir dir(m_root);
    return !dir.exists() || dir.removeRecursively();
}

} // namespace sim
