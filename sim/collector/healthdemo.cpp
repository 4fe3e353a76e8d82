#include "healthdemo.h"

#include "collector.h"
#include "ispdb.h"
#include "ispserver.h"
#include "platform/cp1252.h"

namespace sim {

namespace {

// Client node names of the server's database, sorted by the leading keys given and then by name,
// from the offset on.
QStringList clientNodes(Collector &col, int slot, const QString &keys, int offset, int count)
{
    const auto r = col.withIsp(slot, [&](IspServer &isp) {
        QList<QVariantList> rows;
        isp.db().query(
            QStringLiteral("SELECT NODE_NAME FROM NODES WHERE NODETYPE='CLIENT' ORDER BY %1NODE_NAME "
                           "LIMIT %2 OFFSET %3")
                .arg(keys)
                .arg(count)
                .arg(offset),
            {}, &rows);
        IspResult out;
        for (const QVariantList &row : rows)
            out.rows.append({row.value(0).toString()});
        return out;
    });
    QStringList names;
    if (r)
        for (const QStringList &row : r->rows)
            names.append(row.value(0));
    return names;
}

} // namespace

void setupHealthDemo(Collector &col, int slot)
{
    // The second stale node of the generated database (ispgen_health.cpp) is excluded from the
    // checks of nodes and file spaces.
    const QStringList excluded = clientNodes(col, slot, QString(), 1, 1);
    col.files(Area::Server, slot)
        .write(QStringLiteral("excludednodes.txt"), plat::cp1252::encode(excluded.join(u"\r\n")));

    // Five lines per group, sorted by selection kind: kind, title, owners and criterion as comma
    // texts (an entry holding a blank, comma or quote is quoted), four option flags.
    QStringList lines;
    const QStringList named = clientNodes(col, slot, QStringLiteral("PLATFORM_NAME<>'WinNT', "), 0, 2);
    // Two nodes by name, Windows file servers where there are.
    if (!named.isEmpty())
        lines << QStringLiteral("0") << QStringLiteral("Key file servers")
              << QStringLiteral("ops@example.net") << named.join(u',') << QStringLiteral("1101");
    lines << QStringLiteral("1") << QStringLiteral("Database team")
          << QStringLiteral("dba@example.net,\"DBA on call <dba-oncall@example.net>\"")
          << QStringLiteral("SQL") << QStringLiteral("1011");
    lines << QStringLiteral("3") << QStringLiteral("Server domain")
          << QStringLiteral("\"Server team <servers@example.net>\"") << QStringLiteral("SERVERS")
          << QStringLiteral("1001");
    lines << QStringLiteral("4") << QStringLiteral("AIX systems") << QStringLiteral("unix@example.net")
          << QStringLiteral("AIX") << QStringLiteral("1111");
    col.files(Area::Area2).write(QStringLiteral("owners.txt"), plat::cp1252::encode(lines.join(u"\r\n")));
}

} // namespace sim
