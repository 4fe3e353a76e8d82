/*
 * Answers the analysis, accounting and history requests of the simulated collector and writes the
 * demo's report files. The table requests read their nodes through selectRows, filter them with
 * nodeChosen and encode the rows as a table reply, or return kNoRows when none remain. Occupancy
 * comes from SQL on the simulated server, history values from the rings. Generated reports and
 * demo files go to the collector's file areas, from which dailyReport reads one back.
 */
#include "anareports.h"

#include "collector.h"
#include "historyrings.h"
#include "ispserver.h"
#include "platform/cp1252.h"
#include "reports/anadef.h"
#include "reports/repcompute.h"
#include "wire/commatext.h"
#include "wire/history.h"
#include "wire/protocol.h"
#include "wire/setrecs.h"

#include <map>

namespace sim {

namespace {

// A request that found nothing.
constexpr int kNoRows = 11;

// The lambda's result goes back to withIsp, so the rows are carried out through the captured list.
// It stays empty when the select yields no rows.
QList<QStringList> selectRows(Collector &col, int slot, const QString &select)
{
    QList<QStringList> rows;
    col.withIsp(slot, [&](IspServer &isp) {
        IspResult r = isp.runSelect(select, QString());
        rows = r.rows;
        return r;
    });
    return rows;
}

// Whether node (with its domain) is one of a node selection comma text.
bool nodeChosen(const QStringList &sel, const QString &node, const QString &domain)
{
    // The first item is the kind, the rest its parameters: "S,N1,N2" names nodes, "E,FILE" takes
    // names beginning with FILE, "O" names ending so, and "D" a whole domain. Any other kind, such
    // as the "A" of "A,dummy", or an empty selection takes every node.
    const QString kind = sel.value(0).trimmed().toUpper();
    const QString parm = sel.value(1).trimmed();
    if (kind == u"S")
        return sel.mid(1).contains(node, Qt::CaseInsensitive);
    if (kind == u"E")
        return node.startsWith(parm, Qt::CaseInsensitive);
    if (kind == u"O")
        return node.endsWith(parm, Qt::CaseInsensitive);
    if (kind == u"D")
        return domain.compare(parm, Qt::CaseInsensitive) == 0;
    return true;
}

// Two decimals; the accounting uses it for the GB figures as well as the costs.
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

CollectorReply runAnalysisNow(Collector &col, const proto::DecodedRequest &req)
{
    // Accounting reports are numbered from 10.
    QString text = req.p3;
    // The replace changes text in place, so lines with either ending split alike and no value
    // keeps a trailing carriage return. One REP item of 10 or more makes the whole definition an
    // accounting one, as "REP=10,11" does.
    const QStringList lines = text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    bool accounting = false;
    for (const QString &item : korv::fromcommatext(korv::linevalue(lines, QStringLiteral("REP"))))
        accounting = accounting || item.trimmed().toInt() >= 10;
    const korv::AnaKind kind = accounting ? korv::AnaKind::Accounting : korv::AnaKind::Analysis;
    const korv::AnaDefinition def = korv::AnaDefinition::fromlines(kind, lines);
    if (def.rep.isEmpty() || def.serv.isEmpty())
        return CollectorReply{colrc::badParameter, QByteArray()};
    const QString head = def.title.isEmpty()
                             ? (accounting ? QStringLiteral("Accounting") : QStringLiteral("Analysis"))
                             : def.title;
    QStringList out{head};
    const QStringList reports = korv::anareportitems(kind);
    // One line for each pair of server and report: two servers with three reports give six lines.
    // An index outside the item list gives an empty report name.
    for (const QString &server : def.serv)
        for (int r : def.rep)
            out << server + QStringLiteral(" : ") + reports.value(r);
    col.files(Area::Reports)
        .write(korv::repfilebase(head, Collector::now()) + QStringLiteral(".txt"),
               plat::cp1252::encode(out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return CollectorReply{colrc::ok, QByteArray()};
}

CollectorReply accounting(Collector &col, int slot, const proto::DecodedRequest &req)
{
    const QStringList sel = korv::fromcommatext(req.p2);
    // Text that is no number counts as 0, the current month.
    const int month = std::clamp(req.p3.trimmed().toInt(), 0, 11);
    tsetrec set;
    set.takedownload(col.record('A', -1));
    // Hundredths per GB of active-data, primary and copy pools.
    double units[3];
    // The index g means active-data, primary, copy here and in every loop below. A setting of 250
    // gives 2.50 per GB; a setting of 0 or less falls back to 1.00 for primary and 0.50 for the
    // other two.
    for (int g = 0; g < 3; ++g) {
        const int u = set.intv(23 + g);
        units[g] = (u > 0 ? u : (g == 1 ? 100 : 50)) / 100.0;
    }
    std::map<QString, std::array<double, 3>> occ;
    for (const QStringList &r : selectRows(
             col, slot,
             QStringLiteral("select o.node_name, s.pooltype, sum(o.logical_mb) from occupancy o, stgpools s "
                            "where o.stgpool_name=s.stgpool_name group by o.node_name, s.pooltype"))) {
        const QString type = r.value(1).toUpper();
        // Every type that begins with neither ACTIVE nor COPY counts as primary. A node's array
        // starts at zeros, so pool types it does not use cost nothing, and megabytes become GB
        // here.
        const int g = type.startsWith(u"ACTIVE") ? 0 : type.startsWith(u"COPY") ? 2 : 1;
        occ[r.value(0).toUpper()][size_t(g)] += r.value(2).toDouble() / 1024.0;
    }
    // Earlier months held a little less.
    const double shrink = 1.0 - 0.04 * month;
    QList<QStringList> rows;
    const QList<QStringList> nodes =
        selectRows(col, slot, QStringLiteral("select node_name, domain_name from nodes order by node_name"));
    for (const QStringList &n : nodes) {
        if (!nodeChosen(sel, n.value(0), n.value(1)))
            continue;
        QStringList row{n.value(0), n.value(1)};
        // Keys were stored in upper case, so the lookup must use upper case too. The address test
        // works because nodes is const and its elements stay in place; it means the last node of
        // the whole list, even when the selection leaves out others.
        const auto it = occ.find(n.value(0).toUpper());
        // The last node came after the collector's last accounting run: no data for it yet.
        if (it == occ.end() || &n == &nodes.last()) {
            // A node without data gives no numbers.
            for (int c = 2; c < 16; ++c)
                row << QStringLiteral("-");
            rows << row;
            continue;
        }
        double avgcost = 0, maxcost = 0;
        for (int g = 0; g < 3; ++g) {
            // For 100 GB at 0.50 in month 0 the group gives 90.00, 45.00, 100.00 and 50.00. The
            // totals add the unrounded costs, so they can differ by a cent from the sum of the
            // printed ones.
            const double max = it->second[size_t(g)] * shrink;
            const double avg = max * 0.9;
            row << money(avg) << money(avg * units[g]) << money(max) << money(max * units[g]);
            avgcost += avg * units[g];
            maxcost += max * units[g];
        }
        row << money(avgcost) << money(maxcost);
        rows << row;
    }
    if (rows.isEmpty())
        return CollectorReply{kNoRows, QByteArray()};
    return CollectorReply{colrc::ok, proto::encodeTableReply(rows)};
}

CollectorReply historyAnalysis(Collector &col, int slot, const proto::DecodedRequest &req)
{
    const QStringList sel = korv::fromcommatext(req.p2);
    // At least one day, at most the 730 slots of a ring; text that is no number gives 1.
    const int days = std::clamp(req.p3.trimmed().toInt(), 1, 730);
    const QString prefix = req.p4.trimmed();
    if (prefix.isEmpty())
        return CollectorReply{colrc::badParameter, QByteArray()};
    // A prefix beginning with N marks node keys, which are checked against the node table and the
    // selection. Other prefixes ignore the selection.
    const bool nodekeys = prefix.startsWith(u'N', Qt::CaseInsensitive);
    QMap<QString, QString> domains;
    if (nodekeys)
        for (const QStringList &n :
             selectRows(col, slot, QStringLiteral("select node_name, domain_name from nodes")))
            domains.insert(n.value(0).toUpper(), n.value(1));
    QList<QStringList> rows;
    for (const QString &key : historyKeys(historyEntitiesOf(col, slot))) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString entity = key.mid(prefix.size());
        if (entity.isEmpty())
            continue;
        // A ring whose node is no longer in the node table is left out, even if the selection
        // takes every node.
        if (nodekeys && (!domains.contains(entity.toUpper()) ||
                         !nodeChosen(sel, entity, domains.value(entity.toUpper()))))
            continue;
        trec365 ring;
        if (!ring.assign(historyRingOf(col, slot, key)))
            continue;
        // The newest slot is the one before the next free one.
        qint64 first = -1, last = -1, sum = 0;
        int counted = 0;
        // Runs from the oldest day to the newest, so first and last come out in time order. With
        // startslot 5, j = 0 reads slot 4, j = 4 slot 0 and j = 5 wraps to slot 729. Since j is at
        // most 729, the sum never goes negative.
        for (int j = days - 1; j >= 0; --j) {
            const int s = (ring.startslot() + 729 - j) % 730;
            // Slots without a date or with a negative value are gaps. Accepted values are 0 or
            // more, which lets -1 in first mean that none was found yet.
            if (ring.dt(s) <= 0 || ring.dat(s) < 0)
                continue;
            if (first < 0)
                first = ring.dat(s);
            last = ring.dat(s);
            sum += ring.dat(s);
            ++counted;
        }
        // This also keeps the average below from dividing by zero.
        if (counted == 0)
            continue;
        // The average is a whole-number division: 10 over 3 days gives 3. The change is negative
        // for a falling value, as from 40 to 25, which gives -15.
        rows << QStringList{entity,
                            QString::number(first),
                            QString::number(sum / counted),
                            QString::number(last),
                            QString::number(last - first),
                            QString::number(counted)};
    }
    if (rows.isEmpty())
        return CollectorReply{kNoRows, QByteArray()};
    return CollectorReply{colrc::ok, proto::encodeTableReply(rows)};
}

} // namespace sim

namespace sim {

void writeDemoReportFiles(Collector &col)
{
    const QDateTime now = Collector::now();
    col.files(Area::Reports)
        .write(korv::repfilebase(QStringLiteral("Pool space"), now.addDays(-1)) + QStringLiteral(".csv"),
               QByteArrayLiteral(",1 Dec\r\nPROD01 BACKUPPOOL,1024\r\n"));
    col.files(Area::Files)
        .write(QStringLiteral("weekly drives.rea"),
               QByteArrayLiteral(
                   "TITLE=Weekly drives\r\nREP=1\r\nSERV=PROD01\r\nNODE=A,dummy\r\nVM=\r\nDATE1=7\r\n"
                   "FORMAT=0\r\nDEST=1\r\nMAIL=\r\nMAILATTACH=0\r\nPOFONTSIZE=8\r\nPOORIENT=0\r\n"
                   "SCHED=A2,C0,D2\r\nORDER=0\r\n"));
    col.files(Area::Files)
        .write(QStringLiteral("monthly cost.reb"),
               QByteArrayLiteral(
                   "TITLE=Monthly cost\r\nREP=10,11\r\nSERV=PROD01\r\nMONTH=1\r\nNODE=A,dummy\r\n"
                   "DEST=3\r\nMAIL=\r\nMAILATTACH=0\r\nPOFONTSIZE=8\r\nPOORIENT=0\r\nSCHED=A1,B1,D6\r\n"
                   "ORDER=0\r\n"));
    // Forty daily reports of PROD01, newest first; the texts hold the list's "\xA4" too.
    QStringList single;
    for (int d = 0; d < 40; ++d) {
        const QDate day = now.date().addDays(-d);
        const QString file =
            QStringLiteral("daily_PROD01_%1.htm").arg(day.toString(QStringLiteral("yyyyMMdd")));
        // A list line is the file name, the separator, then the title. The title contains the same
        // character, so only the first one on a line separates.
        single << file + QChar(0xA4) +
                      QStringLiteral("PROD01 daily report %1 (cost \u00A4 0)").arg(day.toString(Qt::ISODate));
        col.files(Area::Area2)
            .write(file, plat::cp1252::encode(QStringLiteral("<html><body><h1>PROD01 %1</h1></body></html>")
                                                  .arg(day.toString(Qt::ISODate))));
    }
    col.files(Area::Area2)
        .write(QStringLiteral("daily_report_list.txt"),
               plat::cp1252::encode(single.join(QStringLiteral("\r\n"))));
    // The consolidated reports and their list go to Area::Files, not to Area2 where the daily ones
    // of PROD01 are.
    QStringList cons;
    for (int d = 0; d < 3; ++d) {
        const QDate day = now.date().addDays(-d);
        const QString file =
            QStringLiteral("daily_cons_%1.htm").arg(day.toString(QStringLiteral("yyyyMMdd")));
        cons << file + QChar(0xA4) + QStringLiteral("All servers %1").arg(day.toString(Qt::ISODate));
        col.files(Area::Files)
            .write(file,
                   plat::cp1252::encode(QStringLiteral("<html><body><h1>All servers %1</h1></body></html>")
                                            .arg(day.toString(Qt::ISODate))));
    }
    col.files(Area::Files)
        .write(QStringLiteral("daily_cons_report_list.txt"),
               plat::cp1252::encode(cons.join(QStringLiteral("\r\n"))));
}

CollectorReply dailyReport(Collector &col, const proto::DecodedRequest &req)
{
    const QString name = req.p3.trimmed();
    // The name comes from the request, so it is checked before it reaches the file area. A valid
    // name without a file still answers ok, with empty data.
    if (!FileStore::validName(name))
        return CollectorReply{colrc::badParameter, QByteArray()};
    return CollectorReply{colrc::ok, col.files(Area::Area2).read(name).value_or(QByteArray())};
}

} // namespace sim
