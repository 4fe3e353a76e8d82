/*
 * Shows the policy domains as a list and runs the copy, define, delete and update actions on it.
 * The actions that need an existing domain take its name from the selected row through domain().
 * Copy and delete send a command directly, while define and update open a dialog. Once a command
 * or dialog has run, the list is read again.
 */
#include "clients/domain.h"

#include "clients/policyask.h"
#include "clients/policydlg.h"
#include "display/listwin.h"
#include "wire/quoting.h"

Tdomain_f::Tdomain_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("domain_f"));
    setWindowTitle(QStringLiteral("Domains"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Server"), 80),
         ListColumn(QStringLiteral("Name"), 100, -1001, QStringLiteral("domain_name")),
         ListColumn(QStringLiteral("Active policy set"), 100, -1001, QStringLiteral("set_last_activated")),
         ListColumn(QStringLiteral("Default mg class"), 100, -1101, QStringLiteral("defmgmtclass")),
         ListColumn(QStringLiteral("# of nodes"), 65, -1001, QStringLiteral("num_nodes"), 0, false),
         ListColumn(QStringLiteral("Backup ret."), 70, -201, QStringLiteral("backretention"), 0, false),
         ListColumn(QStringLiteral("Arch. ret."), 70, -201, QStringLiteral("archretention"), 0, false),
         ListColumn(QStringLiteral("Description"), 150, -201, QStringLiteral("description"))},
        {ListAction(QStringLiteral("Copy domain"), QStringLiteral("copydom"), 0, 0, n,
                    [this] { copydomClick(); }),
         ListAction(QStringLiteral("Define new domain"), QStringLiteral("defdom"), 0, -1, n,
                    [this] { defdomClick(); }),
         ListAction(QStringLiteral("Delete domain"), QStringLiteral("deldom"), 0, 0, n,
                    [this] { deldomClick(); }),
         ListAction(QStringLiteral("Update domain"), QStringLiteral("upddom"), 0, 0, n,
                    [this] { upddomClick(); })});
    Loaded();
}

void Tdomain_f::buildcontent()
{
    // The scope object is handed to select and lives until the function returns, so it also covers
    // show.
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from domains"));
    list->show();
}

QString Tdomain_f::domain() const
{
    // Cell 1 is the Name column of the constructor's list. Moving that column would make copy,
    // delete and update act on another value.
    return list->hg->rowcount() > 0 ? list->hg->cell(1) : QString();
}

void Tdomain_f::copydomClick()
{
    const korv::Quoted src = korv::ispname(u"Domain", domain());
    // Without a selected row, or with a name that ispname refuses, nothing is asked and nothing is
    // sent.
    if (domain().isEmpty() || !src)
        return;
    const QString name =
        korv::asknewname(this, QStringLiteral("Enter the name of the new domain copy"), u"New domain");
    if (name.isEmpty())
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("copy dom ") + src.text + u' ' + name, QString());
    updatecontent();
}

void Tdomain_f::defdomClick()
{
    // The dialog's outcome is not looked at, so the list is read again even if nothing was
    // defined.
    rundialog(new Tdefdom_f(this));
    updatecontent();
}

void Tdomain_f::deldomClick()
{
    const QString d = domain();
    const korv::Quoted name = korv::ispname(u"Domain", d);
    // The question comes last in the condition, so the user is not asked about a name that could
    // not be sent. The name is read once, before the question, so the command and the message both
    // speak of the same domain.
    if (d.isEmpty() || !name ||
        !korv::confirmed(QStringLiteral("Are you sure you want to delete %1 ?").arg(d)))
        return;
    if (myperformcmd(QStringLiteral("del dom ") + name.text, QString()))
        list->message(QStringLiteral("%1 has been deleted").arg(d));
    updatecontent();
}

void Tdomain_f::upddomClick()
{
    const QString d = domain();
    if (d.isEmpty())
        return;
    // The selected domain goes to the dialog as its argument, which is why an empty one stops
    // here.
    rundialog(new Tupddom_f(this), d);
    updatecontent();
}
