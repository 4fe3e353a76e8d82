/*
 * Lists policy sets with their domains and runs commands on the selected row. buildcontent() fills
 * the rows from a join, turns the last activated set into Yes or No and only then shows them. The
 * click methods get their names through target(), which gives an empty string when there is no row
 * or a name is refused, and then nothing is sent. Copy, define, delete and update read the list
 * again afterwards.
 */
#include "clients/polset.h"

#include "clients/policyask.h"
#include "clients/policydlg.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

namespace korv {

// Run this once on freshly read rows: it overwrites the name it compares with. For set WEEKLY and
// last activated WEEKLY column 3 becomes Yes; a second run would compare WEEKLY with Yes and write
// No.
void markactivesets(plat::StringGrid &rows)
{
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Rows without a set name keep what they have in column 3.
        if (rows.cell(1, r).isEmpty())
            continue;
        rows.setCell(3, r, rows.cell(1, r) == rows.cell(3, r) ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
}

} // namespace korv

Tpolset_f::Tpolset_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("polset_f"));
    setWindowTitle(QStringLiteral("Policy sets"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // Wraps a dialog maker into a click handler. The dialog is made at the click, not while the
    // list is built, and only if the selected row has a domain. make is captured by value because
    // the handler outlives this constructor.
    const auto dlg = [this](auto make) {
        return [this, make] {
            if (!domain().isEmpty())
                rundialog(make(), domain());
        };
    };
    // The column order is relied on elsewhere: polset() reads column 1, domain() column 2, and
    // markactivesets() compares columns 1 and 3.
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Server"), 80),
         // Each set once, whatever the join gives.
         ListColumn(QStringLiteral("Name"), 100, -1001, QStringLiteral("distinct set_name")),
         ListColumn(QStringLiteral("Domain"), 100, -1001, QStringLiteral("p.domain_name")),
         // The domain's last activated set, shown as whether this set is it.
         ListColumn(QStringLiteral("Active"), 50, -1, QStringLiteral("set_last_activated")),
         ListColumn(QStringLiteral("Def. mg class"), 100, -1001, QStringLiteral("p.defmgmtclass")),
         ListColumn(QStringLiteral("Description"), 200, -201, QStringLiteral("p.description"))},
        {ListAction(QStringLiteral("Activate policy set"), QStringLiteral("actpol"), 0, 0, n,
                    [this] { actpolClick(); }),
         ListAction(QStringLiteral("Copy policy set"), QStringLiteral("copypol"), 0, 0, n,
                    [this] { copypolClick(); }),
         ListAction(QStringLiteral("Define new policy set"), QStringLiteral("defpol"), 0, -1, n,
                    [this] { defpolClick(); }),
         ListAction(QStringLiteral("Delete policy set"), QStringLiteral("delpol"), 0, 0, n,
                    [this] { delpolClick(); }),
         ListAction(QStringLiteral("Export policy set to seq. media"), QStringLiteral("expseq"), 0, 0, n,
                    dlg([this] { return new Texpseq_policy_f(this); })),
         ListAction(QStringLiteral("Export policy set to server"), QStringLiteral("expdir"), 0, 0, n,
                    dlg([this] { return new Texpdir_policy_f(this); })),
         ListAction(QStringLiteral("Import policy set"), QStringLiteral("imppol"), 0, -1, n,
                    [this] { rundialog(new Timport_policy_f(this)); }),
         ListAction(QStringLiteral("Update policy set"), QStringLiteral("updpol"), 0, 0, n,
                    [this] { updpolClick(); }),
         ListAction(QStringLiteral("Validate policy set"), QStringLiteral("valpol"), 0, 0, n,
                    [this] { validatepolClick(); })});
    Loaded();
}

void Tpolset_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The store the select fills (asking for it after the select would empty it again).
    plat::StringGrid &rows = list->newrows();
    // The join brings in set_last_activated from domains. Both tables have domain_name, hence the
    // p. and r. prefixes.
    list->select(scope, QStringLiteral(" from policysets p,domains r where p.domain_name=r.domain_name and "
                                       "set_name<>'ACTIVE'"));
    // Has to come between select and show, or the raw set names would appear under "Active".
    korv::markactivesets(rows);
    list->show();
}

QString Tpolset_f::polset() const
{
    return list->hg->rowcount() > 0 ? list->hg->cell(1) : QString();
}

QString Tpolset_f::domain() const
{
    return list->hg->rowcount() > 0 ? list->hg->cell(2) : QString();
}

QString Tpolset_f::target() const
{
    // No selected row is not an error, so this returns without a message; only a refused name is
    // reported.
    if (polset().isEmpty())
        return {};
    const korv::Quoted d = korv::ispname(u"Domain", domain()), s = korv::ispname(u"Policy set", polset());
    if (!d || !s) {
        plat::showMessage(QStringLiteral("Error"), d ? s.error : d.error);
        return {};
    }
    return d.text + u' ' + s.text;
}

void Tpolset_f::actpolClick()
{
    // The test before && keeps a command without names from being sent; the message appears only
    // if the command succeeded.
    const QString t = target();
    if (!t.isEmpty() && myperformcmd(QStringLiteral("act pol ") + t, QString()))
        list->message(QStringLiteral("Policy set was activated"));
}

void Tpolset_f::validatepolClick()
{
    const QString t = target();
    if (!t.isEmpty() && myperformcmd(QStringLiteral("vali pol ") + t, QString()))
        list->message(QStringLiteral("Policy set was validated"));
}

void Tpolset_f::copypolClick()
{
    const QString t = target();
    if (t.isEmpty())
        return;
    // The name comes back already checked and formed as an ISP name, so it can go straight into
    // the command.
    const QString name = korv::asknewname(this, QStringLiteral("Enter the name of the new policy set copy"),
                                          u"New policy set");
    if (name.isEmpty())
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("copy pol ") + t + u' ' + name, QString());
    updatecontent();
}

void Tpolset_f::defpolClick()
{
    rundialog(new Tdefpol_f(this));
    updatecontent();
}

void Tpolset_f::delpolClick()
{
    // Kept as shown in the list for the question and the message; the command uses the checked
    // form in t.
    const QString s = polset();
    const QString t = target();
    // The target is tested first, so without a usable row the question is not asked.
    if (t.isEmpty() || !korv::confirmed(QStringLiteral("Are you sure you want to delete %1 ?").arg(s)))
        return;
    if (myperformcmd(QStringLiteral("del pol ") + t, QString()))
        list->message(QStringLiteral("%1 has been deleted").arg(s));
    updatecontent();
}

void Tpolset_f::updpolClick()
{
    // Only a check: the dialog gets the plain names below, because it forms its ISP names and SQL
    // strings from them itself.
    if (target().isEmpty())
        return;
    rundialog(new Tupdpol_f(this), polset(), domain());
    updatecontent();
}
