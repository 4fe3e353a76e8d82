/*
 * Follows a destination pool through the next-pool column and returns one box per pool, then adds
 * boxes for the device class of the last pool found and what stands behind it. One backward lookup
 * serves both tables. The set of drawn names and the pool limit both end the walk, so a looped
 * chain cannot run forever.
 */
#include "clients/destchain.h"

#include <QSet>

namespace korv {
namespace {

// The result points into rows, so it holds only while that list is unchanged.
const QStringList *lastrow(const QList<QStringList> &rows, int col, const QString &name)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (rows[i].value(col) == name)
            return &rows[i];
    return nullptr;
}

} // namespace

std::vector<ChainBox> destinationchain(const QString &start, const QList<QStringList> &pools,
                                       const QList<QStringList> &devclasses, bool os390)
{
    std::vector<ChainBox> out;
    if (start.isEmpty())
        return out;
    QSet<QString> drawn;
    int picture = kPicDisk;
    QString kind;
    QString pool = start;
    const QStringList *last = nullptr;
    while (!pool.isEmpty()) {
        if (drawn.contains(pool)) {
            out.push_back({kPicMark, pool, QStringLiteral("Repeats")});
            return out;
        }
        // With 32 pools drawn and another one named, the result is 32 pool boxes and this mark,
        // without a device class.
        if (int(drawn.size()) == kChainMaxPools) {
            out.push_back({kPicMark, pool, QStringLiteral("More...")});
            return out;
        }
        const QStringList *row = lastrow(pools, 2, pool);
        if (!row)
            break;
        const QString dev = row->value(0);
        const QString type = row->value(3);
        if (!dev.isEmpty()) {
            const bool disk = dev == u"DISK";
            picture = disk ? kPicDisk : kPicTape;
            kind = disk ? QStringLiteral("Disk pool") : QStringLiteral("Tape pool");
        } else if (type == u"DIRECTORY") {
            picture = kPicDisk;
            kind = QStringLiteral("Dir. Cont.");
        } else if (type == u"CLOUD") {
            picture = kPicCloud;
            kind = QStringLiteral("Cloud");
        }
        out.push_back({picture, pool, kind});
        drawn.insert(pool);
        last = row;
        pool = row->value(1);
    }
    if (!last)
        return out;
    // If A names B and B has no row, last is still A, so the device class shown is A's.
    const QString dev = last->value(0);
    if (dev.isEmpty() || dev == u"DISK")
        return out;
    const QStringList *d = lastrow(devclasses, 3, dev);
    if (!d)
        return out;
    out.push_back({kPicDevclass, dev, QStringLiteral("Device class")});
    if (!d->value(0).isEmpty())
        out.push_back({kPicServer, d->value(0), QStringLiteral("ISP server")});
    // A directory takes precedence: the library is looked at only when the directory is empty.
    if (!d->value(1).isEmpty())
        out.push_back({kPicDisk, d->value(1), QStringLiteral("Directory")});
    else if (!os390 && !d->value(2).isEmpty())
        out.push_back({kPicLibrary, d->value(2), QStringLiteral("Library")});
    return out;
}

} // namespace korv
