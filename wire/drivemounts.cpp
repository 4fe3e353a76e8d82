/*
 * Turns the text reply of a mount query into Mount records and works out from them which volume
 * sits in a drive and who is using it. The functions keep no state: what one returns can be handed
 * to the next, so the volume from drivevolume can go into driveuser and driveimage. A missing
 * volume or user travels as an empty string.
 */
#include "wire/drivemounts.h"

#include "wire/formatters.h"

namespace korv::allstat {

namespace {

bool yes(const QString &cell)
{
    return cell.trimmed().compare(u"yes", Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<Mount> parsemounts(const QStringList &lines)
{
    std::vector<Mount> out;
    if (lines.isEmpty() || lines.first().contains(u"ANR2034"))
        return out;
    // The status runs to the end of the line; 8 is the length of "status: ", so "status: IDLE"
    // gives "IDLE".
    for (const QString &line : lines)
        if (line.contains(u"mounted"))
            out.push_back({textbetween(line, QStringLiteral("volume "), QStringLiteral(" is mounted")),
                           textbetween(line, QStringLiteral(" ("), QStringLiteral(")")),
                           line.contains(u"status: ") ? line.mid(line.indexOf(u"status: ") + 8) : QString(),
                           textbetween(line, QStringLiteral("mounted "), QStringLiteral(" in"))});
    return out;
}

// The result points into mounts, so it holds only while that vector lives unchanged.
const Mount *drivemount(const Drive &drive, const std::vector<Mount> &mounts)
{
    const Mount *found = nullptr;
    // Without a device (servers before 5.1 give none) no mount can be told apart: an empty
    // device would match every empty one.
    if (drive.device.isEmpty())
        return found;
    for (const Mount &m : mounts)
        if (m.device == drive.device)
            found = &m;
    return found;
}

QString drivevolume(const Drive &drive, const std::vector<Mount> &mounts)
{
    const Mount *m = drivemount(drive, mounts);
    return m ? m->volume : QString();
}

QString driveuser(const Drive &drive, const QString &volume, const QString &process,
                  const std::vector<VolumeSession> &sessions, bool withsessions)
{
    QString user;
    if (!volume.isEmpty()) {
        user = process;
        if (withsessions)
            for (const VolumeSession &s : sessions)
                if (s.input.contains(volume) || s.output.contains(volume))
                    user = s.client;
    }
    // This also covers a drive with no volume. Without the session list the user stays empty.
    if (withsessions && user.isEmpty())
        user = drive.state;
    return user;
}

QString volumeuser(const QString &volume, const QString &process, const std::vector<VolumeSession> &sessions)
{
    // A process ends the search here, while in driveuser a matching session replaces it.
    if (volume.isEmpty() || !process.isEmpty())
        return volume.isEmpty() ? QString() : process;
    QString user;
    for (const VolumeSession &s : sessions)
        if (s.input.contains(volume) || s.output.contains(volume))
            user = s.client;
    return user;
}

int driveimage(const Drive &drive, const QString &volume)
{
    // Offline comes first, even if a volume is given; a blank online cell counts as offline.
    if (!yes(drive.online))
        return 1;
    return volume.isEmpty() ? 0 : 2;
}

} // namespace korv::allstat
