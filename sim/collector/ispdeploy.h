#pragma once
// Client code deployment in the simulator: the packages a server's deployment manager holds
// (CLIENT_PKG), the archives that imported deployment packages leave (ARCHIVES), the deploy
// schedules of the demo, and the collector's own package store behind Q/I, Y/J, Y/K, Y/L and
// O/Q. Nothing is downloaded: a fetched package is listed as downloading once and then ready.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace sim {

class Collector;
class IspDb;
struct ServerFacts;

// The demo's deployment rows for a server whose facts ask for them (ServerFacts::deployDemo):
// "ready" servers have packages (8.1.3 and later) or imported archives (older) and deploy
// schedules with events today; a "bare" server has nothing of the deployment manager set yet
// and nodes at the levels the eligibility rules turn on. Other servers get nothing.
bool genDeployDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

struct DeployListReply
{
    int rc = 0;
    QList<QStringList> rows;
};

// Q/I: "A" or "B" the packages on the download site, the site's name as the last row; "C" the
// collector's own packages (version, platform, architecture, published, file name, size,
// status). Another letter is refused.
DeployListReply deployPackages(Collector &collector, const QString &list);
// Y/J: fetches a package of the download site (by its name there); Y/K deletes a stored package
// (by its file name); Y/L registers the packages placed in the folder by hand. The return code.
int deployFetch(Collector &collector, const QString &package);
int deployDelete(Collector &collector, const QString &file);
int deployRegister(Collector &collector);
// O/Q: the collector's package folder.
QString deployFolder(const Collector &collector);

} // namespace sim
