/*
 * Converts report definitions, schedules and chart settings between structs and the texts they are
 * stored as, and works out when a schedule is next due. A definition is a set of KEY=VALUE lines
 * that tolines writes and fromlines reads under the same key names; linevalue and haslinekey also
 * serve the chart string, whose comma-separated items have the same form. The readers start from
 * defaults or from a base and raise no error on text they cannot read. The writers do not check
 * ranges.
 */
#include "reptext.h"

#include "wire/commatext.h"

#include <algorithm>

namespace korv {

namespace {

// Day 0 of the numbering: 31 December 1899 is 1 and 1 January 2024 is 45292.
const QDate kDayZero(1899, 12, 30);

// Values stay on their line: CR and LF inside them are dropped.
QString oneline(QString v)
{
    v.remove(u'\r');
    v.remove(u'\n');
    return v;
}

// A missing key and a value that is no whole number both end in fallback, since toInt fails on
// empty text as well as on "12x".
int intvalue(const QStringList &lines, const char *key, int fallback)
{
    bool ok = false;
    const int v = linevalue(lines, QLatin1String(key)).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

// Matches kRepLastDays index for index, so an item added here needs its number of days at the same
// place there.
QStringList replastitems()
{
    return {QStringLiteral("2 years"), QStringLiteral("1 year"),  QStringLiteral("180 days"),
            QStringLiteral("90 days"), QStringLiteral("60 days"), QStringLiteral("30 days"),
            QStringLiteral("15 days"), QStringLiteral("7 days"),  QStringLiteral("1 day")};
}

QStringList reptrenditems()
{
    return {QStringLiteral("None"),     QStringLiteral("1 month"),  QStringLiteral("2 months"),
            QStringLiteral("3 months"), QStringLiteral("6 months"), QStringLiteral("1 year"),
            QStringLiteral("2 years")};
}

// The index is the stored DEST value, so reordering the items would change the meaning of saved
// definitions.
QStringList repdestitems()
{
    return {QStringLiteral("Printer (charts)"),
            QStringLiteral("PDF-file (charts)"),
            QStringLiteral("RTF-file (charts)"),
            QStringLiteral("Printer (text) (only monthly average)"),
            QStringLiteral("PDF-file (text) (only monthly average)"),
            QStringLiteral("RTF-file (text) (only monthly average)"),
            QStringLiteral("Comma delimited file (.csv)"),
            QStringLiteral("Excel file (.xlsx)"),
            QStringLiteral("E-mail with tabular data inside"),
            QStringLiteral("View data on screen")};
}

int daynumber(const QDate &date)
{
    return int(kDayZero.daysTo(date));
}

QDate dayofnumber(int day)
{
    return kDayZero.addDays(day);
}

// date2 is the day after the last one, so the range is half open: 1 to 31 January 2024 gives 45292
// and 45323, and todate takes the one off again. datemode is left to the caller.
void ReportDefinition::setfromto(const QDate &from, const QDate &to)
{
    date1 = daynumber(from);
    date2 = daynumber(to) + 1;
}

// Cuts at the first '=', so a value may hold more of them: "TITLE=a=b" gives "a=b". Nothing is
// trimmed here, neither key nor value. An empty result may mean an empty value or no such key;
// haslinekey tells the two apart.
QString linevalue(const QStringList &lines, const QString &key)
{
    for (const QString &l : lines) {
        const qsizetype eq = l.indexOf(u'=');
        if (eq >= 0 && QStringView(l).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return l.mid(eq + 1);
    }
    return QString();
}

bool haslinekey(const QStringList &lines, const QString &key)
{
    for (const QString &l : lines) {
        const qsizetype eq = l.indexOf(u'=');
        if (eq >= 0 && QStringView(l).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList ReportDefinition::tolines() const
{
    QStringList reps;
    for (int r : rep)
        reps.append(QString::number(r));
    QStringList l;
    auto add = [&l](const char *key, const QString &value) {
        l.append(QLatin1String(key) + u'=' + oneline(value));
    };
    auto num = [&add](const char *key, int value) { add(key, QString::number(value)); };
    add("TITLE", title);
    num("GROUP", group);
    // Built from rep alone: items of reptext that were no number are not written back.
    add("REP", commatext(reps));
    add("SERV", commatext(serv));
    add("LIB", lib);
    add("POOL", pool);
    add("EVENT", event);
    add("NODE", node);
    add("DOMAIN", domain);
    num("DATEMODE", datemode);
    if (datemode != 2) {
        num("DATE1", date1);
        if (datemode == 1)
            num("DATE2", date2);
    }
    num("TREND", trend);
    num("FORMAT", format);
    num("DETAIL", detail);
    num("DEST", dest);
    add("MAIL", mail);
    num("MAILATTACH", mailattach ? 1 : 0);
    num("PONEWPAGE", ponewpage);
    num("POFONTSIZE", pofontsize);
    num("POGRAPHS", pographs);
    num("POORIENT", poorient);
    add("SCHED", sched);
    add("CHART", chart);
    num("ORDER", order);
    return l;
}

QString ReportDefinition::totext() const
{
    return tolines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

ReportDefinition ReportDefinition::fromlines(const QStringList &lines)
{
    ReportDefinition d;
    auto text = [&lines](const char *key) { return linevalue(lines, QLatin1String(key)); };
    d.title = text("TITLE");
    d.group = intvalue(lines, "GROUP", d.group);
    d.reptext = text("REP");
    for (const QString &item : fromcommatext(d.reptext)) {
        bool ok = false;
        const int r = item.trimmed().toInt(&ok);
        if (ok)
            d.rep.append(r);
    }
    d.serv = fromcommatext(text("SERV"));
    d.lib = text("LIB");
    d.pool = text("POOL");
    d.event = text("EVENT");
    d.node = text("NODE");
    d.domain = text("DOMAIN");
    d.datemode = intvalue(lines, "DATEMODE", d.datemode);
    // DATEMODE has to be read before this, because it decides which dates count; a DATE2 left in a
    // text of mode 0 is ignored.
    if (d.datemode != 2) {
        d.date1 = intvalue(lines, "DATE1", d.date1);
        if (d.datemode == 1)
            d.date2 = intvalue(lines, "DATE2", d.date2);
    }
    d.trend = intvalue(lines, "TREND", d.trend);
    d.format = intvalue(lines, "FORMAT", d.format);
    d.detail = intvalue(lines, "DETAIL", d.detail);
    d.dest = intvalue(lines, "DEST", d.dest);
    d.mail = text("MAIL");
    d.mailattach = text("MAILATTACH").trimmed() == u"1";
    d.ponewpage = intvalue(lines, "PONEWPAGE", d.ponewpage);
    d.pofontsize = intvalue(lines, "POFONTSIZE", d.pofontsize);
    d.pographs = intvalue(lines, "POGRAPHS", d.pographs);
    d.poorient = intvalue(lines, "POORIENT", d.poorient);
    d.sched = text("SCHED");
    d.chart = text("CHART");
    d.order = intvalue(lines, "ORDER", d.order);
    return d;
}

ReportDefinition ReportDefinition::fromtext(const QString &text)
{
    QString t = text;
    // CR LF goes first; the other way round each would become two line ends. Empty lines, like the
    // one after the final CR LF, have no '=' and so match no key.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return fromlines(t.split(u'\n'));
}

// --- schedule string -------------------------------------------------------------------------

QString schedstring(const ScheduleChoice &c)
{
    // The kind decides which items are written: weekly with weekday 4 and hour 14 gives
    // "A2,C4,D14", and the day is dropped.
    switch (c.kind) {
    case 1:
        return QStringLiteral("A1,B%1,D%2").arg(c.day).arg(c.hour);
    case 2:
        return QStringLiteral("A2,C%1,D%2").arg(c.weekday).arg(c.hour);
    case 3:
        return QStringLiteral("A3,D%1").arg(c.hour);
    default:
        return QStringLiteral("A0");
    }
}

namespace {

// The letter and number of a schedule item; false for items shorter than two characters or
// without a number.
bool scheditem(const QString &raw, QChar &letter, int &number)
{
    const QString item = raw.trimmed();
    if (item.size() < 2)
        return false;
    letter = item[0].toUpper();
    bool ok = false;
    number = item.mid(1, 10).toInt(&ok);
    return ok;
}

} // namespace

// Items may come in any order, and of two with the same letter the later valid one wins.
// "A1,B31,D25" gives monthly on day 31 with the hour of base, because 25 is out of range.
ScheduleChoice parseschedule(const QString &text, ScheduleChoice base)
{
    for (const QString &raw : text.split(u',')) {
        QChar letter;
        int n = 0;
        if (!scheditem(raw, letter, n))
            continue;
        if (letter == u'A' && n >= 0 && n <= 3)
            base.kind = n;
        else if (letter == u'B' && n >= 1 && n <= 31)
            base.day = n;
        else if (letter == u'C' && n >= 0 && n <= 6)
            base.weekday = n;
        else if (letter == u'D' && n >= 0 && n <= 23)
            base.hour = n;
    }
    return base;
}

QDateTime schednextrun(const QString &text, const QDateTime &now)
{
    const ScheduleChoice c = parseschedule(text);
    if (c.kind < 1 || c.kind > 3)
        return {};
    const QTime at(c.hour, 0);
    const QDate today = now.date();
    // Every kind comes round within two months; the first candidate after now is the one.
    for (int d = 0; d <= 62; ++d) {
        const QDate day = today.addDays(d);
        bool due = c.kind == 3;
        // Qt counts Monday as 1, weekday counts it as 0.
        if (c.kind == 2)
            due = day.dayOfWeek() == c.weekday + 1;
        else if (c.kind == 1)
            due = day.day() == std::min(c.day, day.daysInMonth());
        // Copied from now so that the candidate keeps its time zone, then compared strictly: at
        // 2:00 on 31 January 2024, "A1,B31,D2" is not due again that day and gives 2:00 on 29
        // February, the day being cut to the month's length.
        QDateTime when = now;
        when.setDate(day);
        when.setTime(at);
        if (due && when > now)
            return when;
    }
    return {};
}

QString scheddescription(const QString &text)
{
    QString out = QStringLiteral("No schedule defined");
    for (const QString &raw : text.split(u',')) {
        QChar letter;
        int n = 0;
        if (!scheditem(raw, letter, n))
            continue;
        // An A item replaces the text so far while the others append to it, so A has to come
        // first, as schedstring writes it.
        if (letter == u'A') {
            if (n == 0)
                out = QStringLiteral("No schedule defined");
            else if (n == 1)
                out = QStringLiteral("Monthly on day ");
            else if (n == 2)
                out = QStringLiteral("Weekly on ");
            else if (n == 3)
                out = QStringLiteral("Daily");
        } else if (letter == u'B' && n >= 1 && n <= 31) {
            out += QString::number(n);
        } else if (letter == u'C' && n >= 0 && n <= 6) {
            out += QLatin1String(kWeekdayNames[size_t(n)]);
        } else if (letter == u'D' && n >= 0 && n <= 23) {
            out += QStringLiteral(" at ") + QStringLiteral("%1:00").arg(n, 2);
        }
    }
    return out;
}

// --- chart string ----------------------------------------------------------------------------

QString chartstring(const ChartAppearance &a)
{
    // Colours are written as decimal numbers, so white, 0xFFFFFF, becomes 16777215.
    return QStringLiteral("3D=%1,GRADIENT=%2,BACKCOL=%3,GRADSTART=%4,GRADEND=%5,LINECOL=%6,LINEWIDTH=%7")
        .arg(a.threed ? 1 : 0)
        .arg(a.gradient ? 1 : 0)
        .arg(a.backcol)
        .arg(a.gradstart)
        .arg(a.gradend)
        .arg(a.linecol)
        .arg(a.linewidth);
}

ChartAppearance applychartstring(const QString &text, ChartAppearance base)
{
    const QStringList items = fromcommatext(text);
    const ChartAppearance def;
    // Three cases: without the key, target keeps its base value; a number from 0 to 0xFFFFFF is
    // taken; anything else, such as -1 or 16777216, gives the default and not the base.
    auto colour = [&items](const char *key, uint32_t &target, uint32_t fallback) {
        if (!haslinekey(items, QLatin1String(key)))
            return;
        bool ok = false;
        const qlonglong v = linevalue(items, QLatin1String(key)).trimmed().toLongLong(&ok);
        target = ok && v >= 0 && v <= 0xFFFFFF ? uint32_t(v) : fallback;
    };
    if (haslinekey(items, QStringLiteral("3D")))
        base.threed = linevalue(items, QStringLiteral("3D")).trimmed() == u"1";
    if (haslinekey(items, QStringLiteral("GRADIENT")))
        base.gradient = linevalue(items, QStringLiteral("GRADIENT")).trimmed() == u"1";
    colour("BACKCOL", base.backcol, def.backcol);
    colour("GRADSTART", base.gradstart, def.gradstart);
    colour("GRADEND", base.gradend, def.gradend);
    colour("LINECOL", base.linecol, def.linecol);
    if (haslinekey(items, QStringLiteral("LINEWIDTH"))) {
        bool ok = false;
        const int w = linevalue(items, QStringLiteral("LINEWIDTH")).trimmed().toInt(&ok);
        // The same rule as for the colours: a width of 12 gives the default, 2.
        base.linewidth = ok && w >= 1 && w <= 10 ? w : def.linewidth;
    }
    return base;
}

} // namespace korv
