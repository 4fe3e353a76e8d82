#pragma once
// Where the data of a copy group goes: the chain of boxes from the group's destination pool
// through the pools' next pools to the device class and what stands behind it (a library, a
// directory, another ISP server), or the pool's own container kind. A pure function over the
// rows of the storage pool and device class selects, so that the window only paints it.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace korv {

// The pictures of the boxes.
enum ChainPicture {
    kPicDisk = 0, // disk pool, directory-container pool, directory
    kPicTape = 1,
    kPicDevclass = 2,
    kPicLibrary = 3,
    kPicServer = 4,
    kPicCloud = 5,
    kPicCount = 6,
    kPicMark = -1, // no picture: the chain is cut here (a pool drawn before, or too long)
};

struct ChainBox
{
    int picture = kPicDisk;
    QString name;
    QString kind;

    bool operator==(const ChainBox &) const = default;
};

// The most pools one chain draws before it ends with a mark.
inline constexpr int kChainMaxPools = 32;

// pools: rows of devclass, nextstgpool, stgpool_name[, stg_type]; devclasses: rows of
// servername, directory (the unit on OS/390), library_name (the unit on OS/390), devclass_name.
// The last row of a name counts. A pool not found ends the chain; a next pool drawn before ends
// it with a mark box that names it ("Repeats"), as does a chain longer than kChainMaxPools
// ("More..."). After the last pool found, a device class other than DISK adds its box and the
// ISP server, the directory or (not on OS/390) the library behind it.
std::vector<ChainBox> destinationchain(const QString &start, const QList<QStringList> &pools,
                                       const QList<QStringList> &devclasses, bool os390);

} // namespace korv
