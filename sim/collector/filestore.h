#pragma once
// One folder of files the simulated collector keeps for the console (text files, comments,
// selection sets, settings records). Names arrive over the network, so every name is checked
// before it touches the disk: a name is one or more parts separated by backslashes (the
// collector's own path separator), and no part may be empty, "." or "..", or hold a slash,
// a control character or one of  < > : " | ? *. Names are matched without regard to case, as
// on the collector's own file system. Writes are atomic and private.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace sim {

// The collector's state holds stored passwords, so it is for the collector's own user only:
// folders it creates are 0700 and the files it writes 0600.
// Creates path and its missing parent folders, each 0700 (folders that exist stay as they are).
bool makePrivateFolder(const QString &path);
// Sets a file written by other means (a database, a settings file) to 0600.
bool makePrivateFile(const QString &path);
// Writes bytes to path atomically as a private file, creating its folder when missing.
bool writePrivateFile(const QString &path, const QByteArray &bytes);

class FileStore
{
public:
    static constexpr int kMaxNameLength = 200;

    explicit FileStore(const QString &root = QString()) : m_root(root) {}
    const QString &root() const { return m_root; }

    static bool validName(const QString &name);

    // Nothing when the name is refused or no such file exists.
    std::optional<QByteArray> read(const QString &name) const;
    bool exists(const QString &name) const { return read(name).has_value(); }
    // Creates missing folders. An existing file whose name differs only in case is replaced.
    bool write(const QString &name, const QByteArray &bytes) const;
    // Adds bytes at the end of a file (created private when missing), for the logs the
    // collector keeps; the caller keeps other writers of the file out meanwhile.
    bool append(const QString &name, const QByteArray &bytes) const;
    // True when the file existed and is gone.
    bool remove(const QString &name) const;
    // Names of the files directly in this folder (no sub-folders) that match the wildcard
    // pattern ("*" and "?", without regard to case), sorted without regard to case.
    QStringList list(const QString &pattern = QStringLiteral("*")) const;
    // Removes the whole folder.
    bool removeAll() const;

private:
    // The existing path for a name (case-insensitive), or the path to create.
    QString pathFor(const QString &name, bool forWriting) const;

    QString m_root;
};

} // namespace sim
