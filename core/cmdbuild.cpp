#include "core/cmdbuild.h"

#include "wire/quoting.h"
#include "wire/servrec.h"
#include "wire/trace.h"
#include "platform/stringgrid.h"

#include <QSet>

namespace korv {
namespace {

const QString kMasked = QStringLiteral("*****");

QString shown(const EditValue &ctl, const QString &text)
{
    return ctl.secret && !text.isEmpty() ? kMasked : text;
}

bool hasblank(QStringView v)
{
    return v.contains(u' ');
}

// The quoting of addparm2 for value (">" already escaped); raw decides the quote. Refused when
// no quote keeps the value together: a single quote without a blank would open a quote that
// never closes.
ParmResult quoted2(const EditValue &ctl, QStringView raw, const QString &value)
{
    ParmResult r;
    QString q;
    if (raw.contains(u'"'))
        q = QStringLiteral("'");
    else if (hasblank(raw))
        q = QStringLiteral("\"");
    else if (raw.isEmpty())
        q = QStringLiteral("'");
    else if (raw.contains(u'\'')) {
        r.refused = true;
        r.messages << QStringLiteral("The value of ") + ctl.name
                          + QStringLiteral(" cannot contain a single quote without a blank");
        return r;
    }
    r.text = u' ' + ctl.name + u'=' + q + value + q;
    return r;
}

QString escapegreater(QStringView v)
{
    QString out;
    out.reserve(v.size() + 2);
    for (const QChar c : v) {
        if (c == u'>')
            out += u'\\';
        out += c;
    }
    return out;
}

// What makes a drop-down value more than one bare word on the command line.
bool needsquotes(QStringView v)
{
    for (const QChar c : v) {
        if (c == u' ' || c == u'\'' || c == u'"' || c == u'>')
            return true;
    }
    return false;
}

} // namespace

bool editversok(int vers, int tsmvers)
{
    return tsmvers >= normvers(vers);
}

bool editcondition(const Teditformrec &row, const plat::StringGrid &grid)
{
    switch (row.condopr) {
    case 0:
        return true;
    case 1:
        return grid.cell(row.condcol, 0) == QLatin1String(row.condstr);
    case 2:
        return grid.cell(row.condcol, 0) != QLatin1String(row.condstr);
    default:
        return false;
    }
}

const Teditformrec *editrow(std::span<const Teditformrec> rows, int ctlno)
{
    if (ctlno < 1 || size_t(ctlno) > rows.size())
        return nullptr;
    return &rows[size_t(ctlno) - 1];
}

QuoteCheck quotecheck(QStringView value)
{
    QuoteCheck q;
    q.escaped.reserve(value.size() + 4);
    for (const QChar c : value) {
        if (c == u'"') {
            q.escaped += u'\\';
            ++q.doubles;
        } else if (c == u'\'') {
            ++q.singles;
        }
        q.escaped += c;
    }
    return q;
}

ParmResult addparm(const EditValue &ctl, bool checkquotes)
{
    tracelog(QStringLiteral("addparm before : ") + shown(ctl, ctl.text));
    ParmResult r;
    const QString raw = ctl.text.trimmed();
    QString value = raw;
    if (checkquotes) {
        const QuoteCheck q = quotecheck(raw);
        if (q.singles % 2)
            r.messages << QStringLiteral("There is an uneven number of single quotes in this parameter : ") + ctl.name;
        if (q.doubles % 2)
            r.messages << QStringLiteral("There is an uneven number of double quotes in this parameter : ") + ctl.name;
        value = q.escaped;
    }
    if (r.messages.isEmpty() && !raw.isEmpty()) {
        // Only the check: the text keeps the form below, which quotes with single quotes.
        const Quoted safe = ispvalue(ctl.name, raw);
        if (!safe)
            r.messages << safe.error;
    }
    if (!r.messages.isEmpty()) {
        r.refused = true;
        tracelog(QStringLiteral("addparm refused : ") + ctl.name);
        return r;
    }
    if (ctl.tag >= 1) {
        r.text = u' ' + ctl.name + QStringLiteral("='") + value + u'\'';
    } else if (!raw.isEmpty()) {
        if (ctl.kind == EditKind::Text)
            r.text = u' ' + ctl.name + QStringLiteral("='") + value + u'\'';
        else if (!needsquotes(raw))
            r.text = u' ' + ctl.name + u'=' + value;
        else
            r = quoted2(ctl, raw, escapegreater(value));
    }
    tracelog(QStringLiteral("addparm result : ") + (ctl.secret && !r.text.isEmpty() ? u' ' + ctl.name + u'=' + kMasked : r.text));
    return r;
}

ParmResult addparm2(const EditValue &ctl)
{
    ParmResult r;
    const QString raw = ctl.text.trimmed();
    tracelog(QStringLiteral("addparm2 before : ") + shown(ctl, raw));
    const Quoted sendable = korv::sendable(ctl.name, raw);
    if (!sendable) {
        r.refused = true;
        r.messages << sendable.error;
        return r;
    }
    if (raw.contains(u'\'') && raw.contains(u'"')) {
        r.refused = true;
        r.messages << ispvalue(ctl.name, raw).error;
        return r;
    }
    if (ctl.tag >= 1 || !raw.isEmpty())
        r = quoted2(ctl, raw, escapegreater(raw));
    tracelog(QStringLiteral("addparm2 result : ") + (ctl.secret && !r.text.isEmpty() ? u' ' + ctl.name + u'=' + kMasked : r.text));
    return r;
}

QString collectcolumns(std::span<const EditValue> ctls, std::span<const Teditformrec> rows, int tsmvers,
                       int preselects, std::array<int, kMaxCtlNo + 1> &colnum)
{
    colnum.fill(-1);
    QString cols;
    int next = preselects;
    for (const EditValue &ctl : ctls) {
        const Teditformrec *row = editrow(rows, ctl.ctlno);
        if (!row || ctl.ctlno > kMaxCtlNo || ctl.kind == EditKind::Other || !editversok(row->vers, tsmvers)
            || !*row->colname)
            continue;
        cols += QLatin1String(row->colname) + u',';
        colnum[size_t(ctl.ctlno)] = next++;
    }
    cols.chop(cols.endsWith(u',') ? 1 : 0);
    return cols;
}

int comboindex(const QStringList &items, const QString &cell)
{
    const QString want = cell.toUpper();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].compare(want, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

ParmResult buildcmdarg(std::span<const EditValue> ctls, std::span<const Teditformrec> rows, int tsmvers,
                       const plat::StringGrid &grid)
{
    ParmResult all;
    for (const EditValue &ctl : ctls) {
        const Teditformrec *row = editrow(rows, ctl.ctlno);
        if (!row || ctl.kind == EditKind::Other || !editversok(row->vers, tsmvers) || !editcondition(*row, grid))
            continue;
        const ParmResult one = addparm(ctl, true);
        if (one.refused) {
            all.refused = true;
            all.messages = one.messages;
            return all;
        }
        all.text += one.text;
    }
    return all;
}

QStringList checkbinding(std::span<const EditValue> ctls, std::span<const Teditformrec> rows)
{
    QStringList problems;
    QSet<QString> names;
    for (const EditValue &ctl : ctls) {
        const QString key = ctl.name.toLower();
        if (ctl.name.isEmpty())
            problems << QStringLiteral("a control without a name");
        else if (names.contains(key))
            problems << QStringLiteral("the name %1 is used twice").arg(ctl.name);
        names.insert(key);
        if (ctl.ctlno > kMaxCtlNo)
            problems << QStringLiteral("%1: number %2 is above %3").arg(ctl.name).arg(ctl.ctlno).arg(kMaxCtlNo);
        else if (ctl.ctlno >= 1 && !editrow(rows, ctl.ctlno))
            problems << QStringLiteral("%1: number %2 has no row (the table has %3)")
                            .arg(ctl.name)
                            .arg(ctl.ctlno)
                            .arg(rows.size());
    }
    return problems;
}

} // namespace korv
