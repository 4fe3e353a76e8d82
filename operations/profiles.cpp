/*
 * Keeps two lower grids, associations and subscribers, in step with the profile chosen in the
 * upper one. Two notions of the current profile run side by side: profile() reads the upper grid's
 * selected row, while curprof and curmgr hold the profile and manager the lower grids belong to.
 * Menu entries build an administrative command, send it through command() and, where a list can
 * change, read it again. A small dialog defines new profiles, and registerprofiles() enters window
 * and dialog in the registry with sample input.
 */
#include "operations/profiles.h"

#include "core/cmdrun.h"
#include "core/getsellist.h"
#include "core/gettext.h"
#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korv {

namespace {
// Ties an association type to its spellings: caption is the menu text, prefix is compared with the
// server's type, param is the keyword in "def profassoc" and "del profassoc".
struct AssocKind
{
    const char *caption, *prefix, *param;
};
// By picker kind 1..7.
const AssocKind kAssocKinds[] = {
    {"Administrator(s)", "ADMINIS", "adm"},    {"Domain(s)", "DOMAIN", "do"},
    {"Adm. Schedule(s)", "ADMIN_S", "adsch"},  {"Script(s)", "SCRIPT", "scr"},
    {"Client optionset(s)", "OPTIONS", "clo"}, {"Server(s)", "SERVER", "serv"},
    {"Server group(s)", "SERVERG", "serverg"},
};
} // namespace

QString assocparameter(const QString &objecttype)
{
    // The whole head is compared for equality, so table order does not decide the match.
    // "SERVERGROUP" is cut to "SERVERG" and gives serverg; "SERVER" stays six characters long and
    // gives serv.
    const QString head = objecttype.left(7).toUpper();
    for (const AssocKind &k : kAssocKinds)
        if (head == QLatin1String(k.prefix))
            return QLatin1String(k.param);
    return {};
}

} // namespace korv

namespace {
// True means the text was refused and the user has seen why, so callers stop on true. In !told(p)
// && !told(m) a refused p keeps m from being looked at, and one box appears.
bool told(const korv::Quoted &q)
{
    if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    return !q;
}
} // namespace

// The three blocks are built before Loaded() is called at the end, since buildcontent() and the
// row click use them without a null check. The rowchanged connection makes the lower grids follow
// the upper one.
Tprofiles_f::Tprofiles_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("profiles_f"));
    setWindowTitle(QStringLiteral("Profiles / Subscriptions"));
    capsave = windowTitle();
    auto *col = new QVBoxLayout(this);
    auto frame = [this, col](const QString &caption, QLabel **label) {
        auto *lab = new QLabel(caption, this);
        col->addWidget(lab);
        if (label)
            *label = lab;
        auto *host = new QWidget(this);
        col->addWidget(host, 1);
        return host;
    };
    using korv::ListAction;
    // clang-format off
    hgprof = new korv::ListBlock(this, frame(QStringLiteral("Profiles"), nullptr), QStringLiteral("hgprof"), 1,
        {{QStringLiteral("Config manager"), 100, -1, QStringLiteral("config_manager")},
         {QStringLiteral("Name"), 120, -1, QStringLiteral("profile_name")},
         {QStringLiteral("Locked"), 0, -1, QStringLiteral("locked")},
         {QStringLiteral("Description"), 250, -1, QStringLiteral("description")}},
        {ListAction(QStringLiteral("Copy profile"), QStringLiteral("copyprof"), 0, 0, {}, [this] { copyClick(); }),
         ListAction(QStringLiteral("Define new profile"), QStringLiteral("defprof"), 0, -1, {}, [this] { defineClick(); }),
         ListAction(QStringLiteral("Delete profile"), QStringLiteral("delprof"), 0, 0, {}, [this] { deleteClick(); }),
         ListAction(QStringLiteral("Lock profile"), QStringLiteral("lockprof"), 0, 0, {}, [this] { lock(true); }),
         ListAction(QStringLiteral("Notify subscribers"), QStringLiteral("notifyprof"), 0, 0, {}, [this] { notify(); }),
         ListAction(QStringLiteral("Unlock profile"), QStringLiteral("unlockprof"), 0, 0, {}, [this] { lock(false); }),
         ListAction(QStringLiteral("Update profile"), QStringLiteral("updprof"), 0, 0, {}, [this] {
             // describe() does not test for an empty profile, so the test stands here. Column 3 is
             // the description, counting from 0 in the column list above; the edited text comes
             // from pickedvalue().
             if (!profile().isEmpty() && hgprof->hg->editcell(3, {}))
                 describe(pickedvalue());
         })});
    // The seven kinds of association are added through one sub-menu.
    std::vector<ListAction> assocpop{ListAction(QStringLiteral("Add"), QStringLiteral("addmenu"), 0, -1, {}, {})};
    // Kinds count from 1 and the table from 0: kind 7 is entry 6, the server groups, under the
    // action name add7. k is captured by value, so each entry keeps its own kind.
    for (int k = 1; k <= 7; ++k)
        assocpop.emplace_back(QLatin1String(korv::kAssocKinds[k - 1].caption), QStringLiteral("add%1").arg(k), 0, -1,
                              QString(), [this, k] { addClick(k); }, QStringLiteral("addmenu"));
    assocpop.emplace_back(QStringLiteral("Delete object"), QStringLiteral("delassoc"), 0, 0, QString(), [this] { deleteassoc(); });
    hgassoc = new korv::ListBlock(this, frame(QStringLiteral("Associations"), &assoclab), QStringLiteral("hgassoc"), 2,
        {{QStringLiteral("Object type"), 150, -1, QStringLiteral("assoc_object")},
         {QStringLiteral("Value"), 150, -1, QStringLiteral("object_name")}},
        assocpop);
    hgsub = new korv::ListBlock(this, frame(QStringLiteral("Subscribers"), &sublab), QStringLiteral("hgsub"), 3,
        {{QStringLiteral("Subscriber"), 120, -1001, QStringLiteral("subscriber")},
         {QStringLiteral("Current"), 0, -1, QStringLiteral("is_current")},
         {QStringLiteral("Last update"), 130, -8, QStringLiteral("last_update")}},
        {ListAction(QStringLiteral("Define subscription"), QStringLiteral("defsub"), 0, -1, {}, [this] {
             definesubscription();
         }),
         ListAction(QStringLiteral("Delete subscriber (From configuration manager) "), QStringLiteral("delsubscriber"), 0, 0, {}, [this] { deletesubscriberClick(); }),
         ListAction(QStringLiteral("Delete subscription (From managed server)"), QStringLiteral("delsubscription"), 0, 0, {}, [this] { deletesubscriptionClick(); }),
         ListAction(QStringLiteral("Notify subscribers"), QStringLiteral("notifysub"), 0, -1, {}, [this] { notify(); })});
    // clang-format on
    connect(hgprof->hg, &Theadgrid_f::rowchanged, this, &Tprofiles_f::hgproflocalgridClick);
    Loaded();
}

QString Tprofiles_f::profile() const
{
    return hgprof->hg->rowcount() > 0 ? hgprof->hg->cell(1) : QString();
}

void Tprofiles_f::buildcontent()
{
    korv::BuildScope scope(*this);
    hgprof->select(scope, QStringLiteral(" from profiles"));
    // Showing the rows selects a row, and the frame tells of it: the profile-row click runs
    // from there, once, also after an entry of a right-clicked row.
    hgprof->hg->lastmouse = Qt::NoButton;
    hgprof->show();
    // No profile could be read: the lists of a profile's associations and subscribers have none
    // to show, and are not read either.
    if (hgprof->hg->notread()) {
        // Empty names make addClick(), addassoc() and deleteassoc() return at once and
        // definesubscription() ask for both, so none of them acts on a profile left from an
        // earlier reading.
        curmgr.clear();
        curprof.clear();
        for (korv::ListBlock *b : {hgassoc, hgsub}) {
            b->hg->clear();
            b->hg->setnotread(true);
        }
    }
}

void Tprofiles_f::hgproflocalgridClick()
{
    // A right click opens the menu on its row without choosing it: the associations and
    // subscribers, and what their entries act on, stay those of the profile chosen before.
    if (hgprof->hg->lastmouse == Qt::RightButton || hgprof->hg->rowcount() == 0)
        return;
    curmgr = hgprof->hg->cell(0);
    curprof = hgprof->hg->cell(1);
    assoclab->setText(QStringLiteral("Associations of ") + curprof);
    sublab->setText(QStringLiteral("Subscribers to ") + curprof);
    update_assoc();
    update_sub();
}

void Tprofiles_f::update_assoc()
{
    // The name has to become an SQL literal before it joins the condition; if that fails, nothing
    // is queried and the grid keeps its rows.
    const korv::Quoted p = korv::sqlstring(u"Profile", curprof);
    if (!p)
        return;
    korv::BuildScope scope(*this);
    hgassoc->select(scope, QStringLiteral(" from prof_associations where profile_name=") + p.text);
    hgassoc->show();
}

void Tprofiles_f::update_sub()
{
    const korv::Quoted p = korv::sqlstring(u"Profile", curprof);
    if (!p)
        return;
    korv::BuildScope scope(*this);
    hgsub->select(scope, QStringLiteral(" from subscriptions where profile_name=") + p.text);
    hgsub->show();
}

// Without a done text the top bar is left untouched, so a plain command neither shows nor clears a
// message. myperformcmd() gets the text only when a box is wanted, and an empty string otherwise.
bool Tprofiles_f::command(const QString &cmd, const QString &done, bool box)
{
    const bool ok = myperformcmd(cmd, box ? done : QString());
    // A refused command leaves no earlier success standing on the top bar.
    if (!done.isEmpty())
        hgprof->message(ok ? done : QString());
    return ok;
}

void Tprofiles_f::copyClick()
{
    const QString p = profile();
    if (p.isEmpty())
        return;
    // An empty answer ends the copy. Otherwise "copy profi P1 P2" is sent, with P1 from the
    // selected row and P2 as ispname() returned it.
    const QString target = asktext(this, QStringLiteral("Enter the name of the new profile copy"), QString());
    if (target.isEmpty())
        return;
    const korv::Quoted n = korv::ispname(u"Profile name", target);
    if (!told(n))
        command(QStringLiteral("copy profi ") + p + u' ' + n.text);
    updatecontent();
}

void Tprofiles_f::defineClick()
{
    rundialog(new Tdefprofile_f(this));
    updatecontent();
}

void Tprofiles_f::deleteClick()
{
    const QString p = profile();
    if (p.isEmpty() ||
        !askyesno(QStringLiteral("Are you sure you want to delete ") + p + QStringLiteral(" ?")))
        return;
    command(QStringLiteral("del profi ") + p, p + QStringLiteral(" has been deleted"), true);
    updatecontent();
}

bool Tprofiles_f::lock(bool on)
{
    const QString p = profile();
    if (p.isEmpty())
        return false;
    // Locking P1 sends "lock profi P1". The 60 minutes are fixed wording, as the command carries
    // no duration. The result is kept in ok because the refresh comes before the return.
    const bool ok = command(
        (on ? QStringLiteral("lock profi ") : QStringLiteral("unlock profi ")) + p,
        p + (on ? QStringLiteral(" has been locked for 60 minutes") : QStringLiteral(" has been unlocked")));
    updatecontent();
    return ok;
}

// Serves the menus of both the profiles and the subscribers grid. No grid is read again
// afterwards.
bool Tprofiles_f::notify()
{
    // The profile of the selected row, as every other profile action takes it; a right click
    // selects a row without choosing it for the lower grids.
    const QString p = profile();
    if (p.isEmpty())
        return false;
    const korv::Quoted n = korv::ispname(u"Profile name", p);
    return !told(n) && command(QStringLiteral("notify subscribers profi=") + n.text, QStringLiteral("Notification begun"));
}

bool Tprofiles_f::describe(const QString &text)
{
    const korv::Quoted d = korv::ispvalue(u"Description", text);
    if (told(d))
        return false;
    // profile() has to be read before updatecontent(), which rebuilds the grid it comes from.
    const bool ok = command(QStringLiteral("upd profi ") + profile() + QStringLiteral(" desc=") + d.text);
    updatecontent();
    return ok;
}

// Sends one command for the whole choice: kind 2 with "A,B" for profile P1 becomes "def profassoc
// P1 do=A,B". A single refused name returns before the command, so the choice is not sent in part.
// Kind is checked first because it indexes the table.
bool Tprofiles_f::addassoc(int kind, const QString &items)
{
    if (kind < 1 || kind > 7 || curprof.isEmpty() || items.isEmpty())
        return false;
    QStringList names;
    for (const QString &item : items.split(u',', Qt::SkipEmptyParts)) {
        const korv::Quoted n = korv::ispname(u"Name", item, true);
        if (told(n))
            return false;
        names.append(n.text);
    }
    const bool ok = command(QStringLiteral("def profassoc ") + curprof + u' ' +
                            QLatin1String(korv::kAssocKinds[kind - 1].param) + u'=' + names.join(u','));
    update_assoc();
    return ok;
}

void Tprofiles_f::addClick(int kind)
{
    QString chosen;
    // The picker opens only with a profile chosen. Its kind numbers are those of kAssocKinds, and
    // chosen comes back as the comma-separated text addassoc() splits.
    if (!curprof.isEmpty() && korv::selectitems(this, kind, QStringLiteral("*"), chosen, mytserv(), mytcol()))
        addassoc(kind, chosen);
}

bool Tprofiles_f::deleteassoc()
{
    if (curprof.isEmpty() || hgassoc->hg->rowcount() == 0)
        return false;
    const QString param = korv::assocparameter(hgassoc->hg->cell(0));
    QString value = hgassoc->hg->cell(1);
    // Whatever follows a leading asterisk is dropped, so a listed value of "*ALL*" would be sent
    // as a plain "*".
    if (value.startsWith(u'*'))
        value = QStringLiteral("*");
    if (param.isEmpty() || value.isEmpty())
        return false;
    const bool ok = command(QStringLiteral("del profassoc ") + curprof + u' ' + param + u'=' + value);
    update_assoc();
    return ok;
}

bool Tprofiles_f::definesubscription()
{
    // A missing name is asked for and stored in the member itself. With no profile name given, the
    // second question and the command are both skipped.
    if (curprof.isEmpty())
        curprof = asktext(this, QStringLiteral("Enter the name of the profile :"), QString());
    if (curmgr.isEmpty() && !curprof.isEmpty())
        curmgr =
            asktext(this, QStringLiteral("Enter the name of the configuration manager server :"), QString());
    bool ok = false;
    if (!curprof.isEmpty() && !curmgr.isEmpty()) {
        const korv::Quoted p = korv::ispname(u"Profile name", curprof);
        const korv::Quoted m = korv::ispname(u"Configuration manager", curmgr);
        if (!told(p) && !told(m))
            ok = command(QStringLiteral("def subscrip ") + p.text + QStringLiteral(" serv=") + m.text);
    }
    updatecontent();
    // With no rows in the upper grid the row click returns early, so for a profile name typed in
    // above these two calls are what reads the lower grids.
    update_assoc();
    update_sub();
    return ok;
}

void Tprofiles_f::deletesubscriberClick()
{
    const QString s = hgsub->hg->rowcount() > 0 ? hgsub->hg->cell(0) : QString();
    if (s.isEmpty() || !askyesno(QStringLiteral("Are you sure you want to delete this subscriber ?")))
        return;
    // The eighth letter decides: "subscrib" goes with a subscriber's name, "subscrip" in the next
    // method with a profile's. Any shorter form would make the two commands alike.
    command(QStringLiteral("del subscrib ") + s);
    update_sub();
}

void Tprofiles_f::deletesubscriptionClick()
{
    const QString s = hgsub->hg->rowcount() > 0 ? hgsub->hg->cell(0) : QString();
    if (s.isEmpty() || !askyesno(QStringLiteral("Are you sure you want to delete this subscription ?")))
        return;
    // The selected row only has to exist. The command names the profile whose subscribers are
    // listed, hence curprof and not profile().
    command(QStringLiteral("del subscrip ") + curprof);
    update_sub();
}

// --- define profile ----------------------------------------------------------------------------

namespace {
// clang-format off
const korv::DialogControl kProfControls[] = {
    {.name = "profname", .label = "Profile name :", .maxlen = 30, .help = "#223001"},
    {.name = "desc", .label = "Description :", .maxlen = 255, .help = "#223002"},
};
// clang-format on
const korv::DialogSpec kProfSpec{.caption = "Define new profile", .controls = kProfControls};
} // namespace

Tdefprofile_f::Tdefprofile_f(QWidget *owner)
    : Tblockform(owner, kProfSpec)
{
    setObjectName(QStringLiteral("defprofile_f"));
}

// Both fields are checked before anything is sent, and a refusal returns with the dialog still
// open. While running() holds, a further click does nothing.
void Tdefprofile_f::okbutClick()
{
    if (running())
        return;
    const korv::Quoted name = korv::ispname(u"Profile name", edit("profname")->text());
    if (told(name))
        return;
    QString cmd = QStringLiteral("def profi ") + name.text;
    // A description of blanks only is left out of the command: name P1 alone gives "def profi P1",
    // without an empty desc parameter.
    if (!edit("desc")->text().trimmed().isEmpty()) {
        const korv::Quoted desc = korv::ispvalue(u"Description", edit("desc")->text().trimmed());
        if (told(desc))
            return;
        cmd += QStringLiteral(" desc=") + desc.text;
    }
    runcommand(cmd);
}

namespace korv {

void registerprofiles()
{
    SmokeRecipe window;
    window.win = Tprofiles_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tprofiles_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tprofiles_f(owner, crosscap, win); }, true,
         window});
    // The sample values are keyed by the control names in kProfControls, so a control renamed
    // there has to be renamed here. ownerwin ties the dialog to the profiles window.
    SmokeRecipe def;
    def.ownerwin = Tprofiles_f::kWinnum;
    def.values = {{QStringLiteral("profname"), QStringLiteral("SMOKE_PROF")},
                  {QStringLiteral("desc"), QStringLiteral("Smoke profile")}};
    registerdialog(
        {QStringLiteral("Tdefprofile_f"), [](QWidget *owner) { return new Tdefprofile_f(owner); }, {}, def});
}

} // namespace korv
