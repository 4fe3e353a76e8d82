#pragma once
// Fixture of the client tests: the three simulated servers of the operations fixture (SRV1 the
// current one), helpers that run the node dialogs and the all node overview against them.
#include "tests/operations/opsfixture.h"

namespace testsupport {

class ClientsSim : public OpsSim
{
protected:
    // The first cells of a select straight on server i.
    QString field(int i, const QString &sql, const QVariantList &args = {})
    {
        return db(i, sql, args).value(0);
    }

    // A server of this level on the collector, the simulated server too; its slot.
    int oldserver(const char *name, int version, int release)
    {
        const int s = testsupport::defineserver(
            svc->collector(), servarr.row(0), QLatin1String(name), version * 100 + release * 10,
            QStringLiteral("%1.example.net").arg(QString::fromLatin1(name).toLower()));
        if (s < 0)
            return s;
        servarr.row(-1)[s] = servarr.row(0)[s];
        sim::ServerFacts facts;
        facts.name = QLatin1String(name);
        facts.version = version;
        facts.release = release;
        facts.level = 0;
        svc->collector().setIspFacts(servarr.row(0)[s], facts);
        return s;
    }

    // A node of server 0 of the given name prefix ("NAS", "VM").
    QString nodeof(const char *prefix, int i = 0)
    {
        return field(i, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODE_NAME LIKE ?"),
                     {QLatin1String(prefix) + QLatin1Char('%')});
    }
};

} // namespace testsupport
