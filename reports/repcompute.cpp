/*
 * Does the calculation behind the history reports, without windows or requests of its own. A
 * definition is turned into entities (from select rows, history keys or the node list), the
 * entities into rows with their history keys, and reprange() turns its dates into columns.
 * repextract() then fits the stored daily values of one key into those columns and adds a trend,
 * and the remaining functions make titles, column heads, file names, sheets and chart places. A
 * row with cat -1 is a page break throughout, and a value of -1 is an empty column.
 */
#include "repcompute.h"

#include "platform/tdatetime.h"
#include "reports/repcatalogue.h"
#include "wire/commatext.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korv {

namespace {

// The blank after ALL matters: "ALL pools" selects everything, but an object named "ALLPOOLS"
// stays a single name.
bool isall(const QString &selection)
{
    return selection.isEmpty() || selection.startsWith(QLatin1String("ALL "), Qt::CaseInsensitive);
}

QChar letterof(int cat)
{
    const RepCatalogueRow *r = repcatalogue(cat);
    return r ? QChar(r->entity) : QChar();
}

// Whether a report of letter gives a row for an entity of kind.
bool fits(QChar letter, int kind)
{
    // Node and filespace reports pick their own entities out of one mixed list, by the kinds that
    // repentitiesfromnodes() sets. For the other letters the kind is not looked at.
    if (letter == u'N')
        return kind == 1;
    if (letter == u'C')
        return kind == 2;
    return QStringLiteral("DEFLPSTV").contains(letter);
}

// The entity letters that share one entity list.
bool samelist(QChar a, QChar b)
{
    auto family = [](QChar l) { return l == u'C' ? QChar(u'N') : l; };
    return family(a) == family(b);
}

// cat must be a usable row, since the catalogue row is read without a test; usablereports() sees
// to that. Row 1 with entity "POOL1" gives the key "s_POOL1", and a server total with an empty
// entity has just the prefix as its key.
RepRow rowof(int cat, const QString &entity, const QString &server)
{
    RepRow r;
    r.entity = entity;
    r.key = QString::fromUtf8(repcatalogue(cat)->prefix) + entity;
    r.server = server;
    r.cat = cat;
    return r;
}

// A break is added only after a real row, so the rows never start with one and never hold two
// together, even when a report has no entities.
void addbreak(std::vector<RepRow> &rows)
{
    if (!rows.empty() && rows.back().cat != -1)
        rows.push_back(RepRow{});
}

void droptrailingbreak(std::vector<RepRow> &rows)
{
    if (!rows.empty() && rows.back().cat == -1)
        rows.pop_back();
}

// The reports of def whose letter fits the entity list of its first report.
QList<int> usablereports(const ReportDefinition &def)
{
    QList<int> out;
    // The first usable report decides the list: reports 8, 30 and 1 keep 8 and 30, which are N and
    // C, and drop 1, which is S.
    const QChar first = repfirstletter(def);
    for (int cat : def.rep)
        if (repcatalogue(cat) && samelist(letterof(cat), first))
            out.append(cat);
    return out;
}

// Numbers the months without a gap, so that differences count months across a year end: December
// 2023 is 24287 and January 2024 is 24288.
int monthindex(const QDate &d)
{
    return d.year() * 12 + d.month() - 1;
}

int32_t clampint(double v)
{
    if (v < 0)
        return 0;
    if (v > double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

// Continues values after column real-1 by the line through the first and the last real
// column holding a value.
void addtrend(std::vector<int32_t> &values, int real)
{
    // With three real columns 10, -1 and 30 the slope is 20 / 2 = 10, and the next columns become
    // 40 and 50. Fewer than two columns with a value give no line, and the trend columns stay as
    // they are.
    int first = -1, last = -1;
    for (int c = 0; c < real; ++c)
        if (values[size_t(c)] >= 0) {
            if (first < 0)
                first = c;
            last = c;
        }
    if (first < 0 || first >= last)
        return;
    const double slope = double(values[size_t(last)] - values[size_t(first)]) / double(last - first);
    // The step is truncated toward zero and the sum clamped, so a falling line ends at 0 and does
    // not turn into -1, the mark of an empty column.
    for (size_t c = size_t(real); c < values.size(); ++c)
        values[c] = clampint(double(values[size_t(last)]) + std::trunc(double(int(c) - last) * slope));
}

} // namespace

// --- entities and rows -----------------------------------------------------------------------

std::pair<QString, QString> repeventparts(const QString &event)
{
    const QString t = event.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0)
        return {t, QString()};
    return {t.left(blank), t.mid(blank + 1).trimmed()};
}

// Only D, E, F, L and S have a select. The letters N, C, P, V and T come back empty, just like a
// selection that cannot be sent, so an empty result means that there is nothing to ask by SQL.
QString repentityselect(QChar letter, const ReportDefinition &def)
{
    // A selection that cannot be an SQL string (a double quote or ">", which no ISP name holds)
    // names nothing on the server: no select, no entities.
    bool sendable = true;
    const auto literal = [&sendable](const QString &value) {
        const Quoted q = sqlstring(u"Selection", value);
        sendable = sendable && q.ok();
        return q.text;
    };
    QString s;
    switch (letter.unicode()) {
    case u'D':
        s = QStringLiteral("select domain_name from domains");
        if (!isall(def.domain))
            s += QStringLiteral(" where domain_name=") + literal(def.domain.trimmed());
        break;
    case u'E':
        s = QStringLiteral("select domain_name,schedule_name from client_schedules");
        if (!isall(def.event)) {
            const auto [domain, schedule] = repeventparts(def.event);
            s += QStringLiteral(" where domain_name=") + literal(domain) +
                 QStringLiteral(" and schedule_name=") + literal(schedule);
        }
        break;
    case u'F':
        s = QStringLiteral("select devclass_name from devclasses where devtype='FILE'");
        break;
    case u'L':
        s = QStringLiteral("select library_name from libraries");
        if (!isall(def.lib))
            s += QStringLiteral(" where library_name=") + literal(def.lib.trimmed());
        break;
    case u'S':
        s = QStringLiteral("select stgpool_name from stgpools");
        if (!isall(def.pool))
            s += QStringLiteral(" where stgpool_name=") + literal(def.pool.trimmed());
        break;
    default:
        break;
    }
    return sendable ? s : QString();
}

std::vector<RepEntity> repentitiesfromrows(QChar letter, const QList<QStringList> &rows)
{
    std::vector<RepEntity> out;
    const int kind = letter == u'D' || letter == u'S' ? 4 : letter == u'E' ? 5 : letter == u'F' ? 7 : 3;
    for (const QStringList &r : rows) {
        const QString name =
            letter == u'E' ? r.value(0).trimmed() + u'#' + r.value(1).trimmed() : r.value(0).trimmed();
        if (!name.isEmpty() && name != u"#")
            out.push_back({name, kind});
    }
    return out;
}

// One prefix per letter is enough to find the names: rowof() puts each report's own prefix before
// the name, so a name found under VACO_ also serves the vach_ report.
QString repkeyprefix(QChar letter)
{
    if (letter == u'P')
        return QStringLiteral("P_");
    if (letter == u'V')
        return QStringLiteral("VACO_");
    return QString();
}

std::vector<RepEntity> repentitiesfromkeys(QChar letter, const QString &keys)
{
    std::vector<RepEntity> out;
    const qsizetype cut = repkeyprefix(letter).size();
    QString t = keys;
    // A CR LF pair becomes two line feeds and the empty part between them is skipped, so CR, LF
    // and CR LF all end a line.
    t.replace(u'\r', u'\n');
    for (const QString &line : t.split(u'\n', Qt::SkipEmptyParts)) {
        const QString key = line.trimmed();
        if (key.size() > cut && key.startsWith(repkeyprefix(letter), Qt::CaseInsensitive))
            out.push_back({key.mid(cut), letter == u'P' ? 6 : 8});
    }
    return out;
}

// Each node is followed directly by its filespaces, for example "NODE1" and then "NODE1#/home";
// repserverrows() relies on that order for its page breaks.
std::vector<RepEntity> repentitiesfromnodes(const std::vector<std::pair<QString, QStringList>> &nodes)
{
    std::vector<RepEntity> out;
    for (const auto &[node, filespaces] : nodes) {
        out.push_back({node, 1});
        for (const QString &fs : filespaces)
            out.push_back({node + u'#' + fs, 2});
    }
    return out;
}

QChar repfirstletter(const ReportDefinition &def)
{
    for (int cat : def.rep)
        if (repcatalogue(cat))
            return letterof(cat);
    return QChar();
}

std::vector<RepRow> repserverrows(const ReportDefinition &def, const QString &server,
                                  const std::vector<RepEntity> &entities)
{
    std::vector<RepRow> rows;
    const QList<int> reports = usablereports(def);
    const bool breaks = def.ponewpage == 0;
    // Order 0 lists the entities under each report, any other order the reports under each entity.
    // Reports 1 and 3 over pools A and B give 1A 1B break 3A 3B, or else 1A 3A break 1B 3B.
    if (def.order == 0) {
        for (int cat : reports) {
            for (const RepEntity &e : entities)
                if (fits(letterof(cat), e.kind))
                    rows.push_back(rowof(cat, e.name, server));
            if (breaks)
                addbreak(rows);
        }
    } else {
        for (const RepEntity &e : entities) {
            for (int cat : reports)
                if (fits(letterof(cat), e.kind))
                    rows.push_back(rowof(cat, e.name, server));
            // Filespaces close no page, so those of one node stay together. With filespace reports
            // alone, the next node gives no row itself but puts the break before its own
            // filespaces.
            if (breaks && e.kind != 2)
                addbreak(rows);
        }
    }
    droptrailingbreak(rows);
    return rows;
}

// Rows carry no entity here, so each key is the bare prefix, which is a whole key only for the
// server totals.
std::vector<RepRow> reptotalsrows(const ReportDefinition &def)
{
    std::vector<RepRow> rows;
    const QList<int> reports = usablereports(def);
    const bool breaks = def.ponewpage == 0;
    if (def.order == 0) {
        for (int cat : reports) {
            for (const QString &s : def.serv)
                rows.push_back(rowof(cat, QString(), s));
            if (breaks)
                addbreak(rows);
        }
    } else {
        for (const QString &s : def.serv) {
            for (int cat : reports)
                rows.push_back(rowof(cat, QString(), s));
            if (breaks)
                addbreak(rows);
        }
    }
    droptrailingbreak(rows);
    return rows;
}

// --- date range ------------------------------------------------------------------------------

RepRange reprange(const ReportDefinition &def, const QDateTime &now)
{
    RepRange r;
    r.monthly = def.detail == 1;
    r.trmonths = std::max(0, def.trend);
    const int today = daynumber(now.date());
    switch (def.datemode) {
    case 1:
        // With DATE1 45000 and DATE2 45007 the real columns are 45000 to 45006, seven of them,
        // while dtlast still lets the slot of 45007 be read.
        r.firstday = def.date1;
        r.lastday = def.date2 - 1;
        r.dtfirst = def.date1;
        r.dtlast = def.date2;
        break;
    case 2: {
        const QDate first = QDate(now.date().year(), now.date().month(), 1).addMonths(-1);
        r.firstday = daynumber(first);
        r.lastday = daynumber(first.addMonths(1)) - 1;
        r.dtfirst = r.firstday;
        // The detailed form also takes in the first of this month; the monthly form stops at the
        // last second of last month.
        r.dtlast = r.lastday + 86399.0 / 86400.0 + (r.monthly ? 0 : 1);
        break;
    }
    default:
        // Today's slot is read (dtlast is now): it belongs to this month's average, and in the
        // detailed form to the column after the last day, which only a trend shows.
        r.firstday = today - std::max(0, def.date1);
        r.lastday = r.monthly ? today : today - 1;
        r.dtfirst = r.firstday;
        r.dtlast = plat::toTDateTime(now);
        break;
    }
    // An empty period, such as 0 days back in the daily form, returns before any columns are set
    // up.
    if (r.lastday < r.firstday) {
        r.lastday = r.firstday - 1;
        return r;
    }
    if (!r.monthly) {
        r.realcount = r.lastday - r.firstday + 1;
        // A trend month counts as 30 daily columns, so a trend of 2 adds 60.
        r.datacount = r.realcount + r.trmonths * 30;
        return r;
    }
    QDate m = dayofnumber(r.firstday);
    // Stepping from the first of the month keeps addMonths() clear of short months, where a 31st
    // would be cut back.
    m = QDate(m.year(), m.month(), 1);
    const int lastmonth = monthindex(dayofnumber(r.lastday));
    while (monthindex(m) <= lastmonth) {
        r.months.push_back(m.year() * 100 + m.month());
        m = m.addMonths(1);
    }
    r.realcount = int(r.months.size());
    for (int q = 0; q < r.trmonths; ++q) {
        r.months.push_back(m.year() * 100 + m.month());
        m = m.addMonths(1);
    }
    r.datacount = int(r.months.size());
    return r;
}

std::vector<int32_t> repextract(const trec365 &ring, const RepRange &range, char averaging)
{
    std::vector<int32_t> values(size_t(std::max(0, range.datacount)), -1);
    if (range.realcount <= 0)
        return values;
    const bool zerocounts = averaging == '1';
    const int start = ring.startslot();
    // The trend starts after the real columns, or after the last column a slot was read for.
    int trendfrom = range.realcount;
    if (!range.monthly) {
        // A slot is read when dtfirst <= its date <= dtlast. That takes in the day after the
        // last real column (today, DATE2 or the first of this month): where the ring holds
        // that day, the first trend column shows its value, and the trend starts after it.
        const int readcount = std::min(range.datacount, int(std::floor(range.dtlast)) - range.firstday + 1);
        // Walks the ring once from its start slot and wraps at the end; if two usable slots fall
        // on one day, the later one in this walk wins.
        for (int i = 0; i < trec365::kSlots; ++i) {
            const int slot = (start + i) % trec365::kSlots;
            const double d = ring.dt(slot);
            if (!(d > 0) || d < range.dtfirst || d > range.dtlast)
                continue;
            // dtfirst equals firstday in each mode of reprange(), so the column cannot be
            // negative.
            const int column = int(std::floor(d)) - range.firstday;
            if (column >= readcount)
                continue;
            // Raised before the value is looked at, so a slot without a usable value still keeps
            // its column out of the trend.
            trendfrom = std::max(trendfrom, column + 1);
            const int32_t v = ring.dat(slot);
            if (v > 0 || (zerocounts && v == 0))
                values[size_t(column)] = v;
        }
    } else {
        const int firstmonth = monthindex(dayofnumber(range.firstday));
        std::vector<int64_t> sum(size_t(range.realcount), 0);
        std::vector<int> count(size_t(range.realcount), 0);
        std::vector<bool> seen(size_t(range.realcount), false);
        int latest = -1;
        for (int i = 0; i < trec365::kSlots; ++i) {
            const int slot = (start + i) % trec365::kSlots;
            const double d = ring.dt(slot);
            if (!(d > 0))
                continue;
            const int day = int(std::floor(d));
            if (day < range.firstday || day > range.lastday)
                continue;
            const int32_t v = ring.dat(slot);
            if (v < 0)
                continue;
            const int m = monthindex(dayofnumber(day)) - firstmonth;
            if (m < 0 || m >= range.realcount)
                continue;
            sum[size_t(m)] += v;
            // Days of 10, 0 and 20 give 30 / 2 = 15 with averaging '0' and 30 / 3 = 10 with '1'.
            if (zerocounts || v > 0)
                ++count[size_t(m)];
            seen[size_t(m)] = true;
            latest = std::max(latest, m);
        }
        // A month without a counted day shows its sum (0), except the latest month, which may
        // still be filling.
        for (int m = 0; m < range.realcount; ++m) {
            if (!seen[size_t(m)])
                continue;
            if (count[size_t(m)] > 0)
                values[size_t(m)] = clampint(double(sum[size_t(m)] / count[size_t(m)]));
            else if (m != latest)
                values[size_t(m)] = clampint(double(sum[size_t(m)]));
        }
    }
    if (range.datacount > trendfrom)
        addtrend(values, trendfrom);
    return values;
}

// --- texts -----------------------------------------------------------------------------------

QString repformatvalue(int32_t v, int cat, int format, const FormatLocale &loc)
{
    if (v < 0)
        return QString();
    const RepCatalogueRow *r = repcatalogue(cat);
    if (format == 1 || !r || r->unit != '1')
        return QString::number(v);
    return formatmb(QString::number(v), true, loc);
}

QString repdatatitle(const RepRow &row, int format)
{
    const RepCatalogueRow *r = repcatalogue(row.cat);
    if (!r)
        return QString();
    const char *title = format == 0 && r->unit == '1' ? r->listtitle : r->datatitle;
    QString t = row.server + u' ' + row.entity + QStringLiteral(" - ") + QString::fromUtf8(title);
    // Only the first such sign and the first "#" are replaced, which turns "NODE1#/home" into
    // "NODE1 /home".
    const qsizetype sign = t.indexOf(QChar(0x00A4));
    if (sign >= 0)
        t[sign] = u' ';
    const qsizetype hash = t.indexOf(u'#');
    if (hash >= 0)
        t[hash] = u' ';
    return t;
}

double repcolumndate(const RepRange &range, int n)
{
    // Column numbers start at 1. A month is held as year * 100 + month, so 202403 gives the first
    // of March 2024; outside the months the date is 0.
    if (range.monthly) {
        if (n < 1 || n > int(range.months.size()))
            return 0;
        const int ym = range.months[size_t(n - 1)];
        return daynumber(QDate(ym / 100, ym % 100, 1));
    }
    return range.firstday + n - 1;
}

QString repheader(const RepRange &range, int n, const FormatLocale &loc)
{
    return formatdatetime(range.monthly ? u"mm-yy" : u"d mmm yy", repcolumndate(range, n), loc);
}

QString repworkbookheader(const RepRange &range, int n, const FormatLocale &loc)
{
    return formatdatetime(range.monthly ? u"mmm/yy" : u"ddddd", repcolumndate(range, n), loc);
}

QString repprinthead(const ReportDefinition &def, const QString &server, bool totals)
{
    // The title is optional: without one the page head names the reports chosen, so that a
    // printout and its file still say what they hold.
    // A head line holds the names of three reports; more are left to the charts' titles.
    QString title = def.title;
    if (title.trimmed().isEmpty()) {
        QStringList names;
        for (int row : def.rep) {
            const RepCatalogueRow *r = repcatalogue(row);
            const QString name = r ? QString::fromUtf8(r->listtitle) : QString();
            if (!name.isEmpty() && !names.contains(name))
                names.append(name);
        }
        if (names.size() > 3)
            names = names.mid(0, 3) << QStringLiteral("...");
        title = names.join(QStringLiteral(", "));
    }
    if (totals && def.serv.size() >= 2)
        return QStringLiteral("Multi servers : ") + title;
    return server + QStringLiteral(" : ") + title;
}

QString repfilebase(const QString &head, const QDateTime &now)
{
    QString base;
    // The head "SRV1 : Space used (GB)" becomes "SRV1_Spaceused_GB_" before the time is added.
    for (const QChar c : head) {
        if (c == u' ')
            continue;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("(),./:;\\*?\"<>|").contains(c))
            base += u'_';
        else
            base += c;
    }
    if (base.startsWith(u'-'))
        base[0] = u'_';
    return base + u'_' + formatdatetime(u"ddmmmyy_hhnnss", plat::toTDateTime(now), FormatLocale());
}

QString repcsvline(const QStringList &cells)
{
    QStringList safe;
    safe.reserve(cells.size());
    for (const QString &c : cells)
        safe.append(formulasafe(c));
    return commatext(safe);
}

std::vector<std::pair<int, int>> repsheets(int datacount)
{
    std::vector<std::pair<int, int>> out;
    // Both ends of a range belong to it; the last range may be shorter, and a datacount of 0 gives
    // no sheet.
    for (int first = 1; first <= datacount; first += kRepSheetColumns)
        out.emplace_back(first, std::min(first + kRepSheetColumns - 1, datacount));
    return out;
}

std::vector<RepChartSlot> repchartslots(const std::vector<RepRow> &rows, int pagewidth, int pageheight,
                                        int top, int graphs, bool landscape)
{
    std::vector<RepChartSlot> out;
    graphs = std::clamp(graphs, 1, 4);
    // The space under top is shared by five rows of charts, or four in landscape: a page 1100 high
    // with top 100 gives 200 or 250.
    const int height = (pageheight - top) / (landscape ? 4 : 5);
    const int width = pagewidth / graphs;
    int page = 1;
    int slottop = top;
    int slot = 1;
    bool drawn = false; // something is on the current page
    auto newpage = [&] {
        ++page;
        slottop = top;
        slot = 1;
        drawn = false;
    };
    for (const RepRow &r : rows) {
        if (r.cat == -1) {
            if (drawn)
                newpage();
            // The break gets a slot without a rectangle, so that entry i of the result still
            // belongs to row i.
            out.push_back({page, QRect(), false});
            continue;
        }
        // A page without room below top ends the list here, shorter than the rows.
        if (height <= 0)
            break;
        // In the portrait example the tops 100 to 900 fit, and the next one, 1100, starts a new
        // page.
        if (pageheight < slottop + height && drawn)
            newpage();
        out.push_back({page, QRect(width * (slot - 1), slottop, width, height), true});
        drawn = true;
        if (++slot > graphs) {
            slot = 1;
            slottop += height;
        }
    }
    return out;
}

} // namespace korv
