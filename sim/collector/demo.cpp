#include "demo.h"

#include "anareports.h"
#include "auditlists.h"
#include "collector.h"
#include "healthdemo.h"
#include "ispdb.h"
#include "ispstoragevault.h"
#include "ispvaulting.h"
#include "selsets.h"
#include "settingsreqs.h"
#include "supportdata.h"
#include "platform/tdatetime.h"

namespace sim {

namespace {

struct DemoServer
{
    const char *name;
    const char *host;
    int version, release, level;
    const char *platform;
    const char *desc;
};

// The servers run mixed levels, so that what a level lacks shows in the demo: DR01 at 7.1.6
// (before 8.0), ARCHIVE01 at 7.1.2 (before directory-container storage, 7.1.3). Older ones follow
// VAULT01: MVS01 on OS/390, FINANCE02 at 6.2, PLANT01 at 6.1 (the first with the current
// database layout) and HISTORY01 at 5.5, whose database and log keep volumes and an assigned
// capacity.
const DemoServer kServers[] = {
    {"PROD01", "prod01.example.net", 8, 1, 19, "Linux x86-64", "Main data centre, primary"},
    {"PROD02", "prod02.example.net", 8, 1, 12, "AIX", "Main data centre, databases"},
    {"DR01", "dr01.example.net", 7, 1, 6, "Linux x86-64", "Disaster recovery site"},
    {"LEGACY01", "legacy01.example.net", 7, 1, 7, "Windows", "Old file servers, to retire"},
    {"BRANCH03", "branch03.example.net", 8, 1, 9, "Windows", "Branch office Lyon"},
    {"ARCHIVE01", "archive01.example.net", 7, 1, 2, "Linux x86-64", "Long-term archive"},
    {"TEST01", "test01.example.net", 7, 1, 8, "Linux x86-64", "Test and acceptance"},
    {"VAULT01", "vault01.example.net", 8, 1, 16, "AIX", "Off-site copies"},
    {"MVS01", "mvs01.example.net", 5, 4, 2, "OS/390", "Mainframe batch"},
    {"FINANCE02", "finance02.example.net", 6, 2, 5, "AIX", "Finance, to be upgraded"},
    {"PLANT01", "plant01.example.net", 6, 1, 5, "Windows", "Plant floor systems"},
    {"HISTORY01", "history01.example.net", 5, 5, 0, "Linux x86-64", "Closed projects, read only"},
};

enum DemoSlot {
    kProd01,
    kProd02,
    kDr01,
    kLegacy01,
    kBranch03,
    kArchive01,
    kTest01,
    kVault01,
    kMvs01,
    kFinance02,
    kPlant01,
    kHistory01
};

} // namespace

bool setupDemo(Collector &collector, QString *error)
{
    if (!collector.usedSlots().isEmpty())
        return true;
    const QDateTime now = Collector::now();
    for (const DemoServer &d : kServers) {
        tservrec rec;
        rec.initnew(now.addDays(-30));
        rec.setCon(tservrec::conHost, QString::fromLatin1(d.host));
        rec.setCon(tservrec::conName, QString::fromLatin1(d.name));
        rec.setCon(tservrec::conAdmin, QStringLiteral("ADMIN"));
        rec.setCon(tservrec::conPassword, QString::fromLatin1(kDemoPassword));
        rec.setDesc(QString::fromLatin1(d.desc));
        // Shown in the windows that cover several servers.
        rec.setGenbol(tservrec::bolMulti, true);
        ServerFacts facts;
        facts.name = QString::fromLatin1(d.name);
        facts.version = d.version;
        facts.release = d.release;
        facts.level = d.level;
        facts.platform = QString::fromLatin1(d.platform);
        // The disaster recovery site's server shows its dates the European way.
        if (qstrcmp(d.name, "DR01") == 0)
            facts.dateFormat = QStringLiteral("dd.MM.yyyy");
        // Client deployment: ready on the main server and the long-term archive, not yet set up on
        // the off-site server.
        if (qstrcmp(d.name, "PROD01") == 0 || qstrcmp(d.name, "ARCHIVE01") == 0)
            facts.deployDemo = QStringLiteral("ready");
        else if (qstrcmp(d.name, "VAULT01") == 0)
            facts.deployDemo = QStringLiteral("bare");
        collector.setIspFacts(rec, facts);
        int rc = 0;
        if (collector.addServer(rec.bytes(), &rc) < 0) {
            if (error)
                *error = QStringLiteral("cannot define %1 (return code %2)")
                             .arg(QString::fromLatin1(d.name))
                             .arg(rc);
            return false;
        }
    }

    // The collector's stored logon for BRANCH03 is out of date.
    collector.editServer(kBranch03, [](tservrec &r) {
        r.setCon(tservrec::conAdmin, QStringLiteral("OPERATOR"));
        r.setCon(tservrec::conPassword, QStringLiteral("oldsecret"));
    });
    collector.setServerDown(kLegacy01, true);
    collector.watch();
    // TEST01 is set offline by hand after the collector knew it.
    collector.editServer(kTest01, [](tservrec &r) { r.setPerm(true); });
    // BRANCH03 worked until its administrator's password was changed on the server.
    collector.editServer(kBranch03, [](tservrec &r) {
        r.setTsmvers(819);
        r.setPlat(QStringLiteral("Windows"));
    });

    // LEGACY01 stopped answering two hours ago.
    collector.editServer(kLegacy01, [&](tservrec &r) {
        r.setLastacc(plat::toTDateTime(now.addSecs(-7200)));
        r.setTsmvers(717);
        r.setPlat(QStringLiteral("Windows"));
    });
    // PROD02 has error messages nobody looked at yet.
    const QStringList errors = {
        QStringLiteral("ANR8944E Hardware or media error on drive DRIVE02 (/dev/rmt1) (OP=WRITE, "
                       "Error Number=110, CC=0, KEY=03, ASC=0C, ASCQ=00)."),
        QStringLiteral("ANR1401E Mount request denied for volume A00412L6 - mount failed."),
        QStringLiteral("ANR2579E Schedule DAILY_INCR in domain STANDARD for node DBPROD01 failed "
                       "(return code 12)."),
    };
    for (int i = 0; i < errors.size(); ++i)
        collector.addMessage(kProd02, i == 2 ? 'K' : 'A', errors[i], now.addSecs(-600 * (3 - i)));
    collector.editServer(kProd02, [&](tservrec &r) { r.setYellowalert(int32_t(errors.size())); });
    // PROD01 logged a severe error and a message of highlight group E.
    collector.addMessage(kProd01, 'A',
                         QStringLiteral("ANR9999S Database page 4711 of table BACKUP_OBJECTS could not be read."),
                         now.addSecs(-900));
    collector.addMessage(kProd01, 'E',
                         QStringLiteral("ANR0987I Process 14 for MIGRATION running in the BACKGROUND processed "
                                        "1204 items with a completion state of SUCCESS."),
                         now.addSecs(-300));
    // DR01 waits for an operator's reply.
    collector.editServer(kDr01, [](tservrec &r) { r.setGenbol(0, true); });

    // Schedule statistics of the last month.
    const int stats[][3] = {{412, 6, 3}, {388, 14, 9}, {97, 1, 0},  {0, 0, 0},  {120, 2, 11}, {64, 0, 1},
                            {23, 4, 2},  {150, 0, 0}, {210, 3, 0}, {75, 0, 2}, {48, 1, 1},   {12, 0, 0}};
    for (int s = kProd01; s <= kHistory01; ++s) {
        collector.editServer(s, [&](tservrec &r) {
            for (int i = 0; i < 3; ++i)
                r.setGenint(1 + i, stats[s][i]);
        });
    }
    setupSettingsDemo(collector);
    writeDemoAuditLists(collector, now);
    setupHealthDemo(collector, kProd01);
    writeDemoSelectionSets(collector);
    writeDemoSupportSet(collector, kProd01);
    writeDemoVaultInventory(collector.files(Area::Vault));
    writeDemoVaulting(collector);
    writeDemoReportFiles(collector);
    return true;
}

} // namespace sim
