/*
 * Turns the bound controls of a dialog and its table of rows into select columns and into the
 * parameter text of a command. collectcolumns comes first and tells the caller which column fills
 * which control; comboindex then finds a cell's value in a drop-down, and buildcmdarg joins the
 * parameters to send. The passes share editrow and editversok, so a control whose row is too new
 * for the server is neither read nor sent. The functions keep no state between calls.
 */
#include "core/cmdbuild.h"

#include "wire/quoting.h"
#include "wire/servrec.h"
#include "wire/trace.h"
#include "platform/stringgrid.h"

#include <QSet>

namespace korv {
namespace {

const QString kMasked = QStringLiteral("*****");

// Masks a secret value for the trace, but lets an empty one through, so the trace still tells that
// nothing was entered.
QString shown(const EditValue &ctl, const QString &text)
{
    return ctl.secret && !text.isEmpty() ? kMasked : text;
}

// The parameter text " name=" + the quoted value, or the refusal.
ParmResult parameter(const EditValue &ctl, const Quoted &q)
{
    // A refusal leaves text empty and carries only the message, so no half-built parameter can be
    // appended.
    ParmResult r;
    if (!q) {
        r.refused = true;
        r.messages << q.error;
        return r;
    }
    r.text = u' ' + ctl.name + u'=' + q.text;
    return r;
}

} // namespace

bool editversok(int vers, int tsmvers)
{
    // normvers brings the short form to the long one: a row with vers 55 counts as 550, so a
    // server at 550 passes and one at 540 does not.
    return tsmvers >= normvers(vers);
}

bool editcondition(const Teditformrec &row, const plat::StringGrid &grid)
{
    // An unknown condopr counts as a condition that fails, so such a control is left out of the
    // command.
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
    // The test for values below 1 must come first, because a negative number cast to size_t would
    // become huge. Control 3 gets rows[2]; the pointer is into the caller's table and lives no
    // longer than it.
    if (ctlno < 1 || size_t(ctlno) > rows.size())
        return nullptr;
    return &rows[size_t(ctlno) - 1];
}

ParmResult addparm(const EditValue &ctl, bool)
{
    tracelog(QStringLiteral("addparm before : ") + shown(ctl, ctl.text));
    // Blanks at the ends are not part of the value, so a box holding only blanks counts as empty
    // and is sent only with a tag of 1 or more.
    const QString value = ctl.text.trimmed();
    ParmResult r;
    // A text box, and every control that is always sent, as a quoted value; a drop-down's
    // choice bare when it is one plain word.
    if (ctl.tag >= 1 || (ctl.kind == EditKind::Text && !value.isEmpty()))
        r = parameter(ctl, ispvalue(ctl.name, value));
    else if (!value.isEmpty())
        r = parameter(ctl, ispword(ctl.name, value));
    if (r.refused)
        tracelog(QStringLiteral("addparm refused : ") + ctl.name);
    else
        tracelog(QStringLiteral("addparm result : ") +
                 (ctl.secret && !r.text.isEmpty() ? u' ' + ctl.name + u'=' + kMasked : r.text));
    return r;
}

ParmResult addparm2(const EditValue &ctl)
{
    const QString value = ctl.text.trimmed();
    tracelog(QStringLiteral("addparm2 before : ") + shown(ctl, value));
    ParmResult r;
    // Unlike addparm, this ignores the kind and the tag when choosing the form: a text box holding
    // one plain word goes out bare here but quoted there.
    if (ctl.tag >= 1 || !value.isEmpty())
        r = parameter(ctl, ispword(ctl.name, value));
    tracelog(QStringLiteral("addparm2 result : ") + (ctl.secret && !r.text.isEmpty() ? u' ' + ctl.name + u'=' + kMasked : r.text));
    return r;
}

QString collectcolumns(std::span<const EditValue> ctls, std::span<const Teditformrec> rows, int tsmvers,
                       int preselects, std::array<int, kMaxCtlNo + 1> &colnum)
{
    // Skipped controls keep -1 and use up no column. With preselects 2 and controls 1, 2 and 4,
    // where 2 is too new, colnum[1] is 2 and colnum[4] is 3. The row's condition is not tested, as
    // it needs the row this select is to read.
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
    // The first equal item wins. The cell is not trimmed, so a trailing blank prevents a match.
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
            // Text gathered before the refusal stays in the result, so callers must test refused
            // before using text.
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
        // Names are compared in lower case, so "Domain" and "DOMAIN" count as the same name. A
        // control number of 0 or below is accepted without a row.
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
