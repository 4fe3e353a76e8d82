#pragma once
// The mounts of "q mo" and who uses a drive or a volume: the rules the operational status and
// the drive windows share, read from the servers' replies without widgets.

#include <QString>
#include <QStringList>

#include <vector>

namespace korv::allstat {

// A mount of "q mo": the volume, the device it is mounted on, the mount's status and its access
// ("R/W").
struct Mount
{
    QString volume;
    QString device;
    QString status;
    QString access;
    bool operator==(const Mount &) const = default;
};
// The mounts of the output lines of "q mo": none when the first line is ANR2034 (no match),
// otherwise one per line that tells a volume is mounted.
std::vector<Mount> parsemounts(const QStringList &lines);

// A drive row: library, drive, online, device (from the paths), drive_state.
struct Drive
{
    QString library, name, online, device, state;
};
// A session using volumes: client_name, input_vol_access, output_vol_access.
struct VolumeSession
{
    QString client, input, output;
};
// The mount in a drive: the last one on its device; a drive without a device has none (nullptr).
const Mount *drivemount(const Drive &drive, const std::vector<Mount> &mounts);
// The volume of drivemount; empty without one.
QString drivevolume(const Drive &drive, const std::vector<Mount> &mounts);
// Who uses the drive: the process (from its own select), overruled by every session whose input
// or, failing that, output volumes name the volume (the last one wins); with the sessions known
// (from ISP 5.1) an empty user becomes the drive's state.
QString driveuser(const Drive &drive, const QString &volume, const QString &process,
                  const std::vector<VolumeSession> &sessions, bool withsessions);
// Who uses a volume where a process comes first: the process when there is one, else the last
// session whose input or output volumes name the volume; empty for no volume.
QString volumeuser(const QString &volume, const QString &process, const std::vector<VolumeSession> &sessions);
// The drive picture: 1 offline, 0 online and empty, 2 online with a volume.
int driveimage(const Drive &drive, const QString &volume);

} // namespace korv::allstat
