/*
 * Runs history reports against the simulated servers and serves the resulting files. The first
 * report letter of a definition decides where its entities come from; the rows built from them are
 * filled with values cut from history rings, and the result is written as comma-separated text to
 * the Reports area. Listing, reading and deleting then work on that area by file name, and no
 * state is held here between requests. Scheduled definitions come from the separate Files area,
 * where only their next run time is worked out.
 */
#include "reportgen.h"

#include "collector.h"
#include "historyrings.h"
#include "ispserver.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "reports/anadef.h"
#include "reports/repcatalogue.h"
#include "reports/repcompute.h"
#include "wire/commatext.h"

#include <map>

namespace sim {

namespace {

CollectorReply answer(int code, const QByteArray &payload = QByteArray())
{
    return CollectorReply{code, payload};
}

CollectorReply rowOf(const QString &text)
{
    // Empty text gives a reply without any row, not a row holding an empty string, so an empty
    // list has no payload.
    if (text.isEmpty())
        return answer(colrc::ok);
    return answer(colrc::ok, proto::encodeRowReply({text}));
}

QList<QStringList> selectRows(Collector &col, int slot, const QString &select)
{
    QList<QStringList> rows;
    // The rows are copied out because the callback's own return value goes to withIsp. If the
    // callback does not run, the caller gets an empty list.
    col.withIsp(slot, [&](IspServer &isp) {
        IspResult r = isp.runSelect(select, QString());
        rows = r.rows;
        return r;
    });
    return rows;
}

// The nodes of a node selection ("A,..." all, "S,<node>,..." those named) with their file
// spaces, from the server's file spaces.
std::vector<korv::RepEntity> nodeEntities(Collector &col, int slot, const QString &selection)
{
    const QStringList sel = korv::fromcommatext(selection);
    QStringList named;
    // An empty list of names means no filter: "A,dummy" keeps every node, while
    // "S,LNXVM01,LNXVM02" keeps those two, whatever their case.
    if (sel.size() >= 2 && sel.first().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        named = sel.mid(1);
    std::vector<std::pair<QString, QStringList>> nodes;
    for (const QStringList &row :
         selectRows(col, slot,
                    QStringLiteral("select node_name, filespace_name from filespaces "
                                   "order by node_name, filespace_name"))) {
        const QString node = row.value(0);
        if (!named.isEmpty() && !named.contains(node, Qt::CaseInsensitive))
            continue;
        // Looking at the last node alone is enough because the select orders by node; without that
        // order a node could be entered several times. Rows (A, /home), (A, /usr), (B, /home) give
        // A with two file spaces and B with one.
        if (nodes.empty() || nodes.back().first != node)
            nodes.emplace_back(node, QStringList());
        nodes.back().second.append(row.value(1));
    }
    return korv::repentitiesfromnodes(nodes);
}

// Nodes come from the file spaces, the letters P and V from the keys of the server's history, and
// the other letters from a select built for the letter. A letter without a select yields no
// entities, so its report gets no entity from the server.
std::vector<korv::RepEntity> entitiesOf(Collector &col, int slot, const korv::ReportDefinition &def)
{
    const QChar letter = korv::repfirstletter(def);
    if (letter == u'N' || letter == u'C')
        return nodeEntities(col, slot, def.node);
    if (letter == u'P' || letter == u'V') {
        const QString prefix = korv::repkeyprefix(letter);
        QStringList keys;
        for (const QString &k : historyKeys(historyEntitiesOf(col, slot)))
            if (k.startsWith(prefix, Qt::CaseInsensitive))
                keys.append(k);
        return korv::repentitiesfromkeys(letter, keys.join(u'\n'));
    }
    const QString select = korv::repentityselect(letter, def);
    if (select.isEmpty())
        return {};
    return korv::repentitiesfromrows(letter, selectRows(col, slot, select));
}

// The comma-separated text of rows: the header line, then one line a row.
QByteArray reportText(const korv::ReportDefinition &def, const korv::RepRange &range,
                      const std::vector<korv::RepRow> &rows)
{
    const korv::FormatLocale loc;
    QStringList lines;
    // The first heading is empty because it stands above the row titles. Columns count from 1, so
    // a range with 7 data columns gives a line of 8 cells.
    QStringList head{QString()};
    for (int n = 1; n <= range.datacount; ++n)
        head.append(korv::repheader(range, n, loc));
    lines.append(korv::repcsvline(head));
    for (const korv::RepRow &r : rows) {
        // Category -1 marks a separator, which has neither title nor values and becomes an empty
        // line.
        if (r.cat == -1) {
            lines.append(QString());
            continue;
        }
        QStringList cells{korv::repdatatitle(r, def.format)};
        for (int32_t v : r.values)
            cells.append(korv::repformatvalue(v, r.cat, def.format, loc));
        lines.append(korv::repcsvline(cells));
    }
    // The join puts line ends between the lines only, so the last line gets its own here.
    return plat::cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Sets the values of the rows in place, so it has to run before reportText reads them.
void fillRows(Collector &col, std::vector<korv::RepRow> &rows, const korv::RepRange &range)
{
    // The history entities of a server are gathered at its first row and reused for its later
    // ones; the map lasts for this call only.
    std::map<QString, HistoryEntities> entities;
    const QDate today = Collector::now().date();
    for (korv::RepRow &r : rows) {
        // The catalogue entry below is dereferenced without a check, so separators have to leave
        // the loop before it.
        if (r.cat == -1)
            continue;
        const int slot = col.findServer(r.server);
        // For a server that is not found the ring stays as constructed, and the row's values are
        // still extracted from it.
        trec365 ring;
        if (slot >= 0) {
            auto it = entities.find(r.server);
            if (it == entities.end())
                it = entities.emplace(r.server, historyEntitiesOf(col, slot)).first;
            ring.assign(historyRing(r.key, today, isHistoryKey(r.key, it->second), col.serverName(slot)));
        }
        r.values = korv::repextract(ring, range, korv::repcatalogue(r.cat)->averaging);
    }
}

} // namespace

CollectorReply runReportNow(Collector &col, const proto::DecodedRequest &req)
{
    const korv::ReportDefinition def = korv::ReportDefinition::fromtext(req.p3);
    const QChar letter = korv::repfirstletter(def);
    // Past this check the server list has at least one name, which the totals branch relies on
    // when it takes the first.
    if (letter.isNull() || def.serv.isEmpty())
        return answer(colrc::badParameter);
    // Taken once, so that the range and the file names of all servers in this run derive from the
    // same moment.
    const QDateTime now = Collector::now();
    const korv::RepRange range = korv::reprange(def, now);
    const FileStore store = col.files(Area::Reports);
    auto write = [&](const QString &head, std::vector<korv::RepRow> rows) {
        // A server whose definition yields no rows gets no file, and the request still succeeds.
        if (rows.empty())
            return;
        fillRows(col, rows, range);
        store.write(korv::repfilebase(head, now) + QStringLiteral(".csv"), reportText(def, range, rows));
    };
    // A totals report covers its servers in one file, so it does not enter the loop that writes a
    // file per server.
    if (letter == u'T') {
        write(korv::repprinthead(def, def.serv.first(), true), korv::reptotalsrows(def));
        return answer(colrc::ok);
    }
    for (const QString &server : def.serv) {
        const int slot = col.findServer(server);
        // An unknown server is passed over without failing the request; the others still get their
        // files.
        if (slot < 0)
            continue;
        write(korv::repprinthead(def, server, false),
              korv::repserverrows(def, server, entitiesOf(col, slot, def)));
    }
    return answer(colrc::ok);
}

CollectorReply scheduledReports(Collector &col)
{
    const FileStore store = col.files(Area::Files);
    const QDateTime now = Collector::now();
    QStringList lines;
    for (const QString &pattern : {QStringLiteral("*.re1"), QStringLiteral("*.rea"), QStringLiteral("*.reb")})
        for (const QString &name : store.list(pattern)) {
            const std::optional<QByteArray> bytes = store.read(name);
            if (!bytes)
                continue;
            const QString text = plat::cp1252::decode(*bytes);
            // Each kind of definition is read as what it is; only its schedule is needed.
            QString sched;
            if (name.endsWith(QLatin1String(".rea"), Qt::CaseInsensitive))
                sched = korv::AnaDefinition::fromtext(korv::AnaKind::Analysis, text).sched;
            else if (name.endsWith(QLatin1String(".reb"), Qt::CaseInsensitive))
                sched = korv::AnaDefinition::fromtext(korv::AnaKind::Accounting, text).sched;
            else
                sched = korv::ReportDefinition::fromtext(text).sched;
            const QDateTime next = korv::schednextrun(sched, now);
            // A definition without a next run is left out entirely, name included.
            if (!next.isValid())
                continue;
            // Fifteen significant digits, as the collector writes a day number: six decimals
            // would put a build due at 02:00 at 01:59:59.971.
            QString day = QString::number(plat::toTDateTime(next), 'g', 15);
            // The collector writes day numbers in its own locale: the accounting definitions
            // stand for one set to a decimal comma, so the console meets both forms.
            if (name.endsWith(QLatin1String(".reb"), Qt::CaseInsensitive))
                day.replace(u'.', u',');
            // Name and day are added together or not at all, so the reader can take the lines two
            // by two.
            lines << name << day;
        }
    return rowOf(lines.join(QStringLiteral("\r\n")));
}

CollectorReply generatedReports(Collector &col)
{
    return rowOf(col.files(Area::Reports).list().join(QStringLiteral("\r\n")));
}

namespace {

// A report made on request is stored as this line and its size only.
const QByteArray kMadeMark = QByteArrayLiteral("#made on request, bytes=");

} // namespace

void addMadeReport(Collector &col, const QString &name, qint64 size)
{
    col.files(Area::Reports).write(name, kMadeMark + QByteArray::number(size));
}

QByteArray madeReportBytes(qint64 size)
{
    // Numbered CSV lines of 30 bytes, the last one cut at the size.
    QByteArray block;
    // Each line is 4 + 8 + 18 = 30 bytes, so the block holds 30720 bytes and the numbers start
    // again at 0 after 1023.
    for (int i = 0; i < 1024; ++i)
        block += QByteArrayLiteral("row,") + QByteArray::number(i).rightJustified(8, '0') +
                 QByteArrayLiteral(",made on request\r\n");
    // The extra block covers the remainder of the division. For 100000 bytes, 100000 / 30720 gives
    // 3, so 4 blocks (122880 bytes) are built and then cut to the size.
    QByteArray out = block.repeated(qsizetype(size / block.size() + 1));
    out.truncate(qsizetype(size));
    return out;
}

CollectorReply generatedReport(Collector &col, const proto::DecodedRequest &req)
{
    const QString name = req.p3.trimmed();
    if (!FileStore::validName(name))
        return answer(colrc::badParameter);
    // A report that cannot be read counts as empty and is answered with the ok code and no bytes,
    // whereas deleting one that cannot be removed returns badParameter.
    const QByteArray stored = col.files(Area::Reports).read(name).value_or(QByteArray());
    if (stored.startsWith(kMadeMark))
        return answer(colrc::ok, madeReportBytes(stored.mid(kMadeMark.size()).toLongLong()));
    return answer(colrc::ok, stored);
}

CollectorReply deleteGeneratedReport(Collector &col, const proto::DecodedRequest &req)
{
    const QString name = req.p3.trimmed();
    if (!FileStore::validName(name))
        return answer(colrc::badParameter);
    return answer(col.files(Area::Reports).remove(name) ? colrc::ok : colrc::badParameter);
}

} // namespace sim
