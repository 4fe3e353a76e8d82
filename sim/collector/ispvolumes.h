#pragma once
// The demo rows of the volume lists and the collector's own volume statistics: a third node in
// collocation group GROUP1 with volumes of its own, volume history entries of every type over
// two years, the megabytes each pool migrated, reclaimable space spread over the tape pool's
// volumes, and the mounts and errors the collector counted per volume.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace sim {

class CommandTable;
class IspDb;
struct IspResult;
struct ServerFacts;
struct CommandEnv;

// Adds the demo rows (inside the generator's transaction); false with the reason.
bool genVolumeLists(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// The collector's volume statistics of one server: volume, mounts, write errors, read errors.
QList<QStringList> volumeStats(IspDb &db);
// Forgets the statistics of one volume; false when the volume has none.
bool deleteVolumeStats(IspDb &db, const QString &volume);

// QUERY REQUEST: ANR8352I and an ANR8308I line per outstanding request, or ANR8346I.
IspResult queryRequests(CommandEnv &env);
// REPLY and CANCEL REQUEST (which end a request) and DISMOUNT VOLUME.
void addVolumeListCommands(CommandTable &table);
// True for a server of the OS/390 platform, whose mount messages have their own wording.
bool isOs390(const ServerFacts &facts);

} // namespace sim
