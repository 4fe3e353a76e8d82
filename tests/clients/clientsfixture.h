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

    // A node of server 0 of the given name prefix ("NAS", "VM").
    QString nodeof(const char *prefix, int i = 0)
    {
        return field(i, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODE_NAME LIKE ?"),
                     {QLatin1String(prefix) + QLatin1Char('%')});
    }
};

} // namespace testsupport
