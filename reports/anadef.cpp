/*
 * Holds the choice lists of the two kinds of report definition and converts a definition to and
 * from "KEY=value" lines. Most choices are stored as positions in those lists, and REP as a
 * position plus a base that depends on the kind, so writing and reading must use the same kind.
 * Reading accepts any text: missing or unusable values fall back to defaults instead of failing.
 * Whether a definition is complete enough to be used is a separate question, which anadefproblem
 * answers.
 */
#include "anadef.h"

#include "reports/reptext.h"
#include "wire/commatext.h"

namespace korv {

namespace {

QString oneline(QString v)
{
    // A line break inside a value would start a new line, which would be read back as a key of its
    // own.
    v.remove(u'\r');
    v.remove(u'\n');
    return v;
}

int intof(const QStringList &lines, const char *key, int fallback)
{
    bool ok = false;
    const int v = linevalue(lines, QLatin1String(key)).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// REP numbers of the first report.
int repbase(AnaKind kind)
{
    // Added on writing and subtracted on reading: the second report, index 1, is stored as 2 for
    // an analysis and as 11 for accounting.
    return kind == AnaKind::Analysis ? 1 : 10;
}

} // namespace

QStringList anareportitems(AnaKind kind)
{
    if (kind == AnaKind::Accounting)
        return {QStringLiteral("Node occupancy per pooltype"),
                QStringLiteral("Total occupancy per pooltype")};
    // The position of a report is its index in rep and so decides its stored number; reordering
    // the list would change the meaning of saved definitions.
    return {QStringLiteral("Drive usage analysis"),    QStringLiteral("Process analysis"),
            QStringLiteral("Session analysis"),        QStringLiteral("Node 30 day event history"),
            QStringLiteral("VM 30 day event history"), QStringLiteral("14 day storage pool usage")};
}

QStringList anadayitems()
{
    QStringList out;
    for (int d : kAnaDays)
        out << (d == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(d));
    return out;
}

QStringList anamonthitems()
{
    // The position equals the number of months back: 0 is this month, 1 the last and 10
    // "Month-10".
    QStringList out{QStringLiteral("This month"), QStringLiteral("Last month")};
    for (int m = 2; m <= 10; ++m)
        out << QStringLiteral("Month-%1").arg(m);
    return out;
}

QStringList anadestitems(AnaKind kind)
{
    if (kind == AnaKind::Accounting)
        return {QStringLiteral("Printer"), QStringLiteral("PDF file"), QStringLiteral("RTF file"),
                QStringLiteral("Excel file")};
    return {QStringLiteral("Printer"), QStringLiteral("PDF-file"), QStringLiteral("RTF-file")};
}

bool anaattachallowed(AnaKind kind, int dest)
{
    // Destination 0 is the printer, which leaves no file to attach.
    return dest >= 1 && dest < int(anadestitems(kind).size());
}

QStringList AnaDefinition::tolines() const
{
    QStringList l;
    auto add = [&l](const char *key, const QString &value) {
        l.append(QLatin1String(key) + u'=' + oneline(value));
    };
    auto num = [&add](const char *key, int value) { add(key, QString::number(value)); };
    QStringList reps;
    for (int r : rep)
        reps << QString::number(r + repbase(kind));
    add("TITLE", title);
    add("REP", commatext(reps));
    add("SERV", commatext(serv));
    if (kind == AnaKind::Analysis) {
        // The choice of all libraries is stored by leaving LIB out; fromlines puts it back when
        // the key is missing or empty.
        if (!lib.isEmpty() && lib != QLatin1String(kAllLibraries))
            add("LIB", lib);
        add("NODE", node);
        add("VM", vm);
        num("DATE1", date1);
        num("FORMAT", format);
    } else {
        num("MONTH", month);
        add("NODE", node);
    }
    num("DEST", dest);
    add("MAIL", mail);
    num("MAILATTACH", mailattach ? 1 : 0);
    num("POFONTSIZE", pofontsize);
    num("POORIENT", poorient);
    add("SCHED", sched);
    num("ORDER", order);
    return l;
}

QString AnaDefinition::totext() const
{
    return tolines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

AnaDefinition AnaDefinition::fromlines(AnaKind kind, const QStringList &lines)
{
    AnaDefinition d;
    d.kind = kind;
    auto text = [&lines](const char *key) { return linevalue(lines, QLatin1String(key)); };
    d.title = text("TITLE");
    const int count = int(anareportitems(kind).size());
    for (const QString &item : fromcommatext(text("REP"))) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok) - repbase(kind);
        // Unreadable, unknown and repeated numbers are dropped. For an analysis "1,7,x,1" leaves
        // only report 0, since 7 - 1 = 6 is beyond the six reports.
        if (ok && n >= 0 && n < count && !d.rep.contains(n))
            d.rep.append(n);
    }
    d.serv = fromcommatext(text("SERV"));
    d.node = text("NODE");
    if (kind == AnaKind::Analysis) {
        const QString lib = text("LIB");
        d.lib = lib.isEmpty() ? QString::fromLatin1(kAllLibraries) : lib;
        d.vm = text("VM");
        d.date1 = intof(lines, "DATE1", d.date1);
        // Only a missing key or "0" gives 0; a key that is present with any other value, even an
        // empty one, gives 1. POORIENT and ORDER follow the same rule.
        d.format = text("FORMAT").trimmed() == u"0" || !haslinekey(lines, QStringLiteral("FORMAT")) ? 0 : 1;
    } else {
        d.month = intof(lines, "MONTH", 0);
        if (d.month < 0 || d.month >= int(anamonthitems().size()))
            d.month = 0;
    }
    d.dest = intof(lines, "DEST", 0);
    // The limit depends on the kind: 3 is the Excel file for accounting, but falls back to the
    // printer for an analysis.
    if (d.dest < 0 || d.dest >= int(anadestitems(kind).size()))
        d.dest = 0;
    d.mail = text("MAIL");
    d.mailattach = text("MAILATTACH").trimmed() == u"1";
    d.pofontsize = intof(lines, "POFONTSIZE", d.pofontsize);
    d.poorient = text("POORIENT").trimmed() == u"0" || !haslinekey(lines, QStringLiteral("POORIENT")) ? 0 : 1;
    d.sched = text("SCHED");
    d.order = text("ORDER").trimmed() == u"0" || !haslinekey(lines, QStringLiteral("ORDER")) ? 0 : 1;
    return d;
}

AnaDefinition AnaDefinition::fromtext(AnaKind kind, const QString &text)
{
    QString t = text;
    // The pairs go first, then single carriage returns, so all three kinds of line end are
    // accepted. Empty lines are skipped.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return fromlines(kind, t.split(u'\n', Qt::SkipEmptyParts));
}

// Returns the first problem found, or an empty string when there is none. The receiver is examined
// only when the report is to be attached, and then needs at least five characters.
QString anadefproblem(const AnaDefinition &def)
{
    if (def.rep.isEmpty())
        return QStringLiteral("You must select at least one report");
    if (def.serv.isEmpty())
        return QStringLiteral("You must select at least one server");
    if (def.mailattach && def.mail.size() <= 4)
        return QStringLiteral("You must enter a valid E-mail receiver");
    if (def.mailattach && def.dest == 0)
        return QStringLiteral("Only reports generating files can be sent as attachment");
    return QString();
}

} // namespace korv
