#pragma once
// One folder of files the simulated collector keeps for the console (text files, comments,
// selection sets, settings records). Names arrive over the network, so every name is checked
// before it touches the disk: a name is one or more parts separated by backslashes (the
// collector's own path separator), and no part may be empty, "." or "..", or hold a slash,
// a control character or one of  < > : " | ? *. Names are matched without regard to case, as
// on the collector's own file system. Writes are atomic.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace sim {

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
