/*
 * Lists the alert triggers with one row per message and runs the commands that define, delete or
 * change them. The select returns a row for each message and administrator, which buildcontent
 * folds together with mergetriggers before showing them. The row actions build a command with "%s"
 * in place of the message and hand it to the grid, and the content is read again when the commands
 * have ended. The define dialog builds its command from the typed message numbers and the other
 * controls.
 */
#include "operations/alerttrig.h"

#include "wire/quoting.h"
#include "core/cmdrun.h"
#include "core/gettext.h"
#include "core/request.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace korv {
namespace {

using enum Ctl;

// clang-format off
const DialogControl kControls[] = {
    {.name = "name", .label = "Message number :", .maxlen = 40, .help = "#254001"},
    {.name = "cat", .label = "Category :", .kind = List, .ctlno = 1, .colname = "category", .items = "Application|Inventory|Client|Device|Server|Storage|System|VMclient", .deflt = "Server", .help = "#254002"},
    {.name = "admin", .label = "Admin(s) :", .ctlno = 2, .colname = "admin", .maxlen = 64, .help = "#254003"},
};
// clang-format on

const DialogSpec kSpec{.caption = "Define alert trigger", .controls = kControls, .verb = "def alerttrigger"};

} // namespace

// Only neighbouring rows are folded, so the input must be ordered by message. For example (100,
// Server, A), (100, Server, B), (200, Client, A) gives two rows, the first with "A,B" as its
// administrators. The category is taken from the first row of each message.
QList<QStringList> mergetriggers(const plat::StringGrid &rows, int count)
{
    QList<QStringList> out;
    QString last;
    // The smaller of the two counts is the limit, so neither a count above the rows present nor
    // spare rows in the grid are read.
    for (int r = 0; r < std::min(count, rows.rowCount()); ++r) {
        const QString msg = rows.cell(0, r);
        // The test for an empty result lets the first row open an entry even when its message is
        // empty and so equals the initial value of last.
        if (out.isEmpty() || msg != last) {
            out.append({msg, rows.cell(1, r), rows.cell(2, r)});
            last = msg;
        } else {
            out.last()[2] += u',' + rows.cell(2, r);
        }
    }
    return out;
}

TriggerAdmin triggeradmincommand(bool add, const QString &typed)
{
    const QString upper = typed.trimmed().toUpper();
    // A blank answer gives neither command nor error, which changeadmin takes as nothing to do and
    // passes over silently.
    if (upper.isEmpty())
        return {};
    const Quoted name = ispname(u"Administrator", upper);
    if (!name)
        return {QString(), name.error};
    // The name holds no "%" (no ISP name does), so the row command's "%s" stays its only one.
    return {QStringLiteral("upd alerttrigger \\\"%s\\\" ") + (add ? QStringLiteral("add=") : QStringLiteral("del=")) +
                name.text,
            QString()};
}

QString typedmessages(const QString &typed)
{
    const QString t = typed.trimmed();
    // A comma at either end or two in a row would leave an empty number in the list, so they are
    // refused along with empty input.
    bool ok = !t.isEmpty() && !t.startsWith(u',') && !t.endsWith(u',') && !t.contains(QStringLiteral(",,"));
    // isDigit also accepts the digits of other scripts, hence the limit to codes below 128.
    // "100,200" passes, while "100, 200" fails on the blank inside.
    for (const QChar c : t)
        ok = ok && ((c.isDigit() && c.unicode() < 128) || c == u',');
    if (!ok) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("Message number: only message numbers, separated by commas"));
        return {};
    }
    return t;
}

std::span<const DialogControl> alerttrigcontrols()
{
    return kControls;
}

} // namespace korv

Talerttrig_f::Talerttrig_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("alerttrig_f"));
    setWindowTitle(QStringLiteral("Alert triggers"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Message"), 90},
         {QStringLiteral("Category"), 100, -101},
         {QStringLiteral("Admin(s)"), 250}},
        {ListAction(QStringLiteral("Define alert trigger"), QStringLiteral("Definealerttrigger1"), 0, -1, {}, [this] { Definealerttrigger1Click(); }),
         ListAction(QStringLiteral("Delete alert trigger"), QStringLiteral("Deletealerttrigger1"), 0, 1, {}, [this] { Deletealerttrigger1Click(); }),
         ListAction(QStringLiteral("Add admin ..."), QStringLiteral("Addadmin1"), 0, 1, {}, [this] { Addadmin1Click(); }),
         ListAction(QStringLiteral("Remove admin ..."), QStringLiteral("Removeadmin1"), 0, 1, {}, [this] { Removeadmin1Click(); })});
    // clang-format on
    tb = list->tb;
    Loaded();
}

void Talerttrig_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    // The reply goes into a grid of its own because it can hold more rows than are shown.
    plat::StringGrid localgrid;
    int rc = 0;
    korv::RequestResult r;
    r.asked = 1;
    // The "order by msgname" is what brings the rows of one message together for mergetriggers;
    // without it a message could show up in several rows.
    r.count = testcmd(u's', QStringLiteral("select msgname,category,admin from tsm_mon_alerttrig order by msgname"), {},
                      {}, {}, mytserv(), korv::Receiver::of(localgrid), mytcol(), rc, this, 0);
    r.record(mytserv(), mytcol(), rc);
    list->report(scope, r);
    // No trigger at all (return code 11) is no row, not the server's message.
    const QList<QStringList> rows = korv::mergetriggers(localgrid, rc == 0 ? r.count : 0);
    g.setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        g.setRowCells(i, rows[i]);
    list->show();
}

void Talerttrig_f::Definealerttrigger1Click()
{
    if (rundialog(new Tdefalerttrig_f(this)) == kDialogOk)
        updatecontent();
}

void Talerttrig_f::Deletealerttrigger1Click()
{
    if (!askyesno(QStringLiteral("Are you sure you want to delete this trigger?")))
        return;
    // The command ends later, by which time the window may be gone; the guarded pointer turns null
    // then and the callback does nothing.
    QPointer<Talerttrig_f> self(this);
    list->hg->docommand(QStringLiteral("del alerttrigger \\\"%s\\\""), 0, -1, [self] {
        if (!self)
            return;
        self->tb->display(QStringLiteral("Trigger has been deleted..."), 0);
        self->updatecontent();
    });
}

void Talerttrig_f::Addadmin1Click()
{
    changeadmin(true, asktext(this, QStringLiteral("Enter admin to add"), QString()));
}

void Talerttrig_f::Removeadmin1Click()
{
    changeadmin(false, asktext(this, QStringLiteral("Enter admin to remove"), QString()));
}

void Talerttrig_f::changeadmin(bool add, const QString &answer)
{
    const korv::TriggerAdmin cmd = korv::triggeradmincommand(add, answer);
    // An error comes with an empty command, so after the message the next test ends the method as
    // it does for a blank answer.
    if (!cmd.error.isEmpty())
        plat::showMessage(QStringLiteral("Error"), cmd.error);
    if (cmd.command.isEmpty())
        return;
    QPointer<Talerttrig_f> self(this);
    list->hg->docommand(cmd.command, 0, -1, [self] {
        if (self)
            self->updatecontent();
    });
}

Tdefalerttrig_f::Tdefalerttrig_f(QWidget *owner)
    : Tblockform(owner, korv::kSpec)
{}

void Tdefalerttrig_f::filled()
{
    edit("name")->setFocus();
}

QString Tdefalerttrig_f::command() const
{
    const QString msgs = korv::typedmessages(edit("name")->text());
    // The message numbers go straight behind the verb without quotes, and cmdarg adds the
    // arguments of the other controls. Refused numbers give an empty command; typedmessages has
    // told the user by then.
    return msgs.isEmpty() ? QString() : QStringLiteral("def alerttrigger ") + msgs + cmdarg;
}
