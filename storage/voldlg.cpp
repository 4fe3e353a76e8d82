/*
 * Describes five volume dialogs as tables and runs them through one form class: define, move data
 * (to other pools or within the same one), restore and reconcile. The kind in the description
 * selects the extra widgets, the lists to fill and the command to build. On OK the inputs are
 * checked first, then the command text is built, and an empty text means stop. Define, restore and
 * reconcile send their command themselves, while the two move dialogs only hand a template back to
 * their opener. Define can also run repeatedly without closing.
 */
#include "storage/voldlg.h"

#include "core/cmdrun.h"
#include "core/jformtarget.h"
#include "core/picklists.h"
#include "display/cmdrules.h"
#include "platform/uiport.h"
#include "storage/stgaction.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korv {

namespace {

using enum Ctl;
using enum Val;
using V = VolDialogDesc;

// clang-format off
const DialogControl kDefVol[] = {
    {.name = "pool", .label = "Storage pool :", .kind = List},
    {.name = "volname", .label = "Volume name :", .maxlen = 64},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 1, .items = "ReadWrite|ReadOnly|Unavailable|Offsite"},
    {.name = "f", .label = "Size in MB :", .ctlno = 2},
    {.name = "lo", .label = "Location :", .ctlno = 3, .maxlen = 255},
    {.name = "numberofvolumes", .label = "Number of volumes :", .ctlno = 4, .vers = 53, .val = Number, .lo = 1, .hi = 9999},
};
// These controls all carry a ctlno: the volume is not entered here, as the opener supplies it.
const DialogControl kMoveData[] = {
    {.name = "stgpool", .label = "Storage pool to move to :", .kind = List, .ctlno = 1},
    {.name = "shredtono", .label = "Shred to noshred :", .kind = List, .ctlno = 2, .vers = 54, .items = "NO|YES"},
    {.name = "recons", .label = "Reconstruct file aggregates :", .kind = List, .ctlno = 3, .items = "NO|YES"},
};
// The same options without the target pool, so the numbering moves up by one.
const DialogControl kMoveDataInt[] = {
    {.name = "shredtono", .label = "Shred to noshred :", .kind = List, .ctlno = 1, .vers = 54, .items = "NO|YES"},
    {.name = "recons", .label = "Reconstruct file aggregates :", .kind = List, .ctlno = 2, .items = "NO|YES"},
};
// Preview starts at "Yes", so a form left untouched asks for a preview and not for a real restore.
const DialogControl kRestoreVol[] = {
    {.name = "volname", .label = "Volume :", .maxlen = 64},
    {.name = "copystg", .label = "Copy storage pool :", .kind = Combo, .ctlno = 1},
    {.name = "activedatao", .label = "Active data only :", .kind = List, .ctlno = 2, .vers = 54, .items = "|Yes|No"},
    {.name = "activedatap", .label = "Active data storage pool :", .kind = Combo, .ctlno = 3, .vers = 54},
    {.name = "newstg", .label = "New storage pool :", .kind = Combo, .ctlno = 4},
    {.name = "maxpr", .label = "Maximum processes :", .ctlno = 5, .deflt = "1", .val = Number, .lo = 1, .hi = 999},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 6, .items = "Yes|No", .deflt = "Yes"},
};
const DialogControl kReconVols[] = {
    {.name = "devclass", .label = "Device class :", .kind = List},
    {.name = "fix", .label = "Fix :", .kind = List, .ctlno = 1, .items = "Yes|No", .deflt = "No"},
};

// The kind must fit its table: picklists() and command() look controls up by name, such as "pool"
// or "devclass", according to the kind.
const VolDialogDesc kDialogs[] = {
    {"Tdefvol_f", {.caption = "Define volume", .controls = kDefVol}, V::DefVol},
    {"Tmovedata_f", {.caption = "Move data to other storage pools", .controls = kMoveData, .ok = "Do it"}, V::MoveData},
    {"Tmovedataint_f", {.caption = "Move data within same storage pool", .controls = kMoveDataInt, .ok = "Do it"}, V::MoveDataInt},
    {"Trestorevol_f", {.caption = "Restore a volume", .controls = kRestoreVol, .ok = "Do it"}, V::RestoreVol},
    {"Treconvols_f", {.caption = "Reconcile volumes", .controls = kReconVols, .ok = "Do it"}, V::ReconVols},
};
// clang-format on

} // namespace

std::span<const VolDialogDesc> voldialogs()
{
    return kDialogs;
}

} // namespace korv

Tvoldlg_f::Tvoldlg_f(QWidget *owner, const korv::VolDialogDesc &desc)
    : Tblockform(owner, desc.spec)
    , m_desc(desc)
{
    // Drops the leading T, so "Tdefvol_f" gives the object name "defvol_f".
    setObjectName(QLatin1String(desc.cls).mid(1));
    if (desc.kind == korv::VolDialogDesc::DefVol) {
        statlab = new QLabel(this);
        statlab->setObjectName(QStringLiteral("statlab"));
        addbelow(statlab);
        keepbut = new QPushButton(QStringLiteral("Save and keep window open"), this);
        keepbut->setObjectName(QStringLiteral("keepbut"));
        addbelow(keepbut);
        connect(keepbut, &QPushButton::clicked, this, &Tvoldlg_f::keepClick);
        addsender(keepbut);
    }
    // picklists() finds this label by its object name and uses it unchecked, so the kinds listed
    // here must match the cases there.
    if (desc.kind == korv::VolDialogDesc::MoveData || desc.kind == korv::VolDialogDesc::MoveDataInt) {
        auto *vollab = new QLabel(this);
        vollab->setObjectName(QStringLiteral("vollab"));
        addabove(vollab);
    }
}

// Fills the lists from the server and puts mydata where the kind needs it: as the preselected pool
// for define, as the volume name for restore, as the label text for the moves.
void Tvoldlg_f::picklists()
{
    const int col = mytcol;
    const QString serv = mytserv;
    using V = korv::VolDialogDesc;
    switch (m_desc.kind) {
    case V::DefVol:
        korv::fillcombo(combo("pool"), [&](QStringList &l) { return liststgpools(l, QString(), col, serv); });
        // A pool that is not in the list gives -1, and max then selects the first entry.
        combo("pool")->setCurrentIndex(std::max(0, combo("pool")->findText(mydata)));
        break;
    case V::MoveData:
        korv::fillcombo(combo("stgpool"),
                        [&](QStringList &l) { return listprimarypools(l, QString(), col, serv); });
        combo("stgpool")->setCurrentIndex(0);
        // Both move kinds share the reset of the template and the label; only the pool list is
        // particular to this one.
        [[fallthrough]];
    case V::MoveDataInt:
        // Emptied up front and filled only on OK, so a cancelled dialog leaves an empty template
        // for the opener.
        if (movetemplate)
            movetemplate->clear();
        findChild<QLabel *>(QStringLiteral("vollab"))->setText(mydata);
        break;
    case V::RestoreVol:
        edit("volname")->setText(mydata);
        korv::fillcombo(combo("copystg"),
                        [&](QStringList &l) { return listcopypools(l, QStringLiteral(" "), col, serv); });
        korv::fillcombo(combo("newstg"),
                        [&](QStringList &l) { return listprimarypools(l, QStringLiteral(" "), col, serv); });
        korv::fillcombo(combo("activedatap"), [&](QStringList &l) {
            return listactivedatapools(l, QStringLiteral(" "), col, serv);
        });
        for (const char *c : {"copystg", "newstg", "activedatap"})
            combo(c)->setCurrentIndex(0);
        break;
    case V::ReconVols:
        korv::fillcombo(combo("devclass"), [&](QStringList &l) {
            return listserverdevclasses(l, QStringLiteral("*"), col, serv);
        });
        combo("devclass")->setCurrentIndex(0);
        break;
    }
}

// Returns the finished command, or an empty string when a name is missing or refused, which both
// click handlers take as the sign to stop. Controls without a ctlno are read here by name and
// placed before cmdarg.
QString Tvoldlg_f::command() const
{
    using V = korv::VolDialogDesc;
    // Tells the user the reason for a refused name and returns whether it was accepted, so it can
    // stand directly in a condition.
    const auto err = [](const korv::Quoted &q) {
        if (!q)
            plat::showMessage(QStringLiteral("Error"), q.error);
        return q.ok();
    };
    switch (m_desc.kind) {
    case V::DefVol: {
        const korv::Quoted pool = korv::ispname(u"Storage pool", combo("pool")->currentText());
        const korv::FsWord vol = korv::filespaceword(edit("volname")->text());
        // The pool is checked first and a failure ends the test, so at most one message appears.
        // An empty volume word that carries no error stops the command without a message.
        if (!err(pool) || !err({vol.text, vol.error}) || vol.text.isEmpty())
            return {};
        // Pool P1 and volume V1 give "def vol P1 V1" followed by the options in cmdarg.
        return QStringLiteral("def vol ") + pool.text + u' ' + vol.text + cmdarg;
    }
    case V::RestoreVol: {
        const korv::FsWord vol = korv::filespaceword(edit("volname")->text());
        return err({vol.text, vol.error}) && !vol.text.isEmpty()
                   ? QStringLiteral("restore vol ") + vol.text + cmdarg
                   : QString();
    }
    case V::ReconVols: {
        const korv::Quoted dc = korv::ispname(u"Device class", combo("devclass")->currentText(), true);
        return err(dc) ? QStringLiteral("recon vol ") + dc.text + cmdarg : QString();
    }
    // The "%s" stays in the result as the place for the volume, so this text is a template and
    // must not be sent as it is.
    case V::MoveData:
    case V::MoveDataInt:
        // The pool chosen is a name read from the server: it stays out of the row template's "%s".
        return QStringLiteral("move data %s") + korv::templateliteral(cmdarg);
    }
    return {};
}

void Tvoldlg_f::okbutClick()
{
    // A click during a running command is ignored. compsetup has to pass before command() is
    // called, since command() appends cmdarg without checking it.
    if (running() || !compsetup(3, rows()))
        return;
    const QString cmd = command();
    if (cmd.isEmpty())
        return;
    using V = korv::VolDialogDesc;
    // The move kinds leave here without sending anything; closing with accept tells the opener
    // that the template is ready.
    if (m_desc.kind == V::MoveData || m_desc.kind == V::MoveDataInt) {
        // The opener runs the template once per selected volume.
        if (movetemplate)
            *movetemplate = cmd;
        accept();
        return;
    }
    // Restore and reconcile pass a notice that the work goes on in the background; define passes
    // an empty text.
    const bool background = m_desc.kind == V::RestoreVol || m_desc.kind == V::ReconVols;
    runcommand(cmd, background ? QStringLiteral("Command started in the background") : QString());
}

// Defines one volume and leaves the dialog open for the next. It takes the same checks and command
// text as okbutClick, but calls performcmd itself and reports the outcome in statlab.
void Tvoldlg_f::keepClick()
{
    if (running() || !compsetup(3, rows()))
        return;
    const QString cmd = command();
    if (cmd.isEmpty())
        return;
    if (performcmd(cmd, QStringLiteral("x"), mytcol, mytserv)) {
        statlab->setText(QStringLiteral("Volume has been defined"));
        // Only the volume name is cleared, so pool, access and the other options carry over to the
        // next volume. After an error the name stays in place to be corrected.
        edit("volname")->clear();
        edit("volname")->setFocus();
    } else {
        statlab->setText(QStringLiteral("There was an error defining the volume"));
    }
}
