#pragma once
// The rules of client code deployment that both deployment windows share, without widgets:
// client levels and which nodes a package may upgrade, the one-time deploy schedule (its name,
// timing, objects and options for each platform and package generation), and the matching of
// imported packages to the collector's package rows.

#include "wire/quoting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>
#include <optional>

namespace plat {
class StringGrid;
}

namespace korv {

// A client level as version, release, modification and fix. Levels compare part by part as
// numbers, so 8.1.10.0 is newer than 8.1.9.0 and older than 8.2.0.0.
using ClientLevel = std::array<int, 4>;

// The level of four parts; nothing when a part is not a whole number (blanks around a part are
// allowed, an empty part is not).
std::optional<ClientLevel> clientlevel(const QString &v, const QString &r, const QString &m,
                                       const QString &f);
// "8.1.10.0"; nothing unless it has four whole-number parts.
std::optional<ClientLevel> clientlevel(const QString &dotted);

// A node may take a package when its level is at least the package's minimum client level and
// below the package's level. A level that could not be read makes the node ineligible.
bool deployeligible(const std::optional<ClientLevel> &node, const std::optional<ClientLevel> &minimum,
                    const std::optional<ClientLevel> &package);

// The start of the one-time schedule as ISP reads it whatever the console's locale: "03/05/2027"
// and "14:07".
QString deploydate(const QDate &d);
QString deploytime(const QTime &t);
// " duration=<hours> durunits=hours perunits=onetime startdate=<date> starttime=<time>".
QString deploytiming(int hours, const QDate &d, const QTime &t);

// The platform as the older deployment window shows it: "SUN Solaris" for a platform that starts
// with "SOL" (any case), otherwise unchanged.
QString deployplatformshown(const QString &platform);
// The pattern of the node select for a package's platform: its first two characters upper-cased.
QString deployplatformprefix(const QString &platform);
// The UNIX base directory preselected for a package's platform: "/usr" for a platform starting
// with "A", "/opt" for "L" or "S", empty (keep the choice) otherwise.
QString deploybasedir(const QString &platform);

// The deploy schedule's name for a node: "DPL_" + the node name, cut to 30 characters. taken
// says whether a name already belongs to another node (or to an earlier node of this run);
// then the name's tail is replaced by "_<n>" with the smallest n that is free, so that two
// nodes whose names share their first 26 characters never share a schedule.
QString deployschedname(const QString &node, const std::function<bool(const QString &)> &taken);

// The generation of the package handling: the server's own deployment manager (8.1.3 and
// later) or packages imported from export files (6.1.1 to 8.1.2).
enum class DeployGen { Manager, Imported };

// What a schedule's objects and options are made of. Manager: path (M, the deployment manager
// package's retrieve path), script (N, the package's post-schedule script) and archive (A,
// its archive description). Imported: filespace (F), highlevel (H) and version (V, the
// package's version). Both: the schedule (S), domain (D), the Windows restart part (R, empty
// or " autodeploy=noreboot") and the UNIX client folder (U).
struct DeployValues
{
    QString path, script, archive;
    QString filespace, highlevel, version;
    QString schedule, domain, restart, unixfolder;
};

// The UNIX client folder of a base directory: base + "/deduzu/tsm/client/IBM_ANR_UNX/".
QString deployunixfolder(const QString &basedir);
// " autodeploy=noreboot" unless the client may restart by itself.
QString deployrestart(bool autorestart);

// " objects=..." + " options=..." (" option=..." for UNIX) for the package's platform
// ("WINDOWS", "MAC", any other is UNIX; any case). Every filled-in value must keep the quotes
// around it intact: a value holding a quote, a ">" or a control character is refused with
// its field named, as is an empty path, filespace or high-level name.
Quoted deployobjectsoptions(DeployGen gen, const QString &platform, const DeployValues &v);

// "define schedule <D> <S> action=deploy" + objects, options and timing, as the collector takes
// it (quotes and ">" escaped); refused when a part is refused.
Quoted deployschedulecommand(DeployGen gen, const QString &platform, const DeployValues &v,
                             const QString &timing);

// The imported packages: for every archive row (description, node, file space, high-level
// name, low-level name) and every collector package row (version, platform, architecture,
// published, file name, -, status) whose version, platform and architecture all occur in the
// description, one row of eleven columns: version, shown platform, architecture, published,
// node, file space, high-level name, low-level name, version, platform, architecture.
void matchimportedpackages(const plat::StringGrid &archives, int archiverows,
                           const plat::StringGrid &packages, int packagerows, plat::StringGrid &out);

} // namespace korv
