/*
 * Edits one row of the global collector table colarr in a dialog laid out from kSpec. Both buttons
 * take the same path first: values() reads the fields and checkdata() has them checked. The test
 * then goes through the scratch slot, while OK changes a copy of the table, saves it and only then
 * makes it the live one. The functions at the end find the data file, run the dialog modally and
 * refresh the windows that show collectors.
 */
#include "shell/defcol.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "core/jform.h"
#include "core/request.h"
#include "core/startup.h"
#include "core/upperedit.h"
#include "platform/uiport.h"
#include "shell/mainform.h"
#include "shell/navigator.h"
#include "wire/globmod.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// i counts from 0 while the text counts from 1: i = 2 with port 5000 gives "Instance 3 (port
// 5000)".
QString instancetext(int i, int32_t port)
{
    // The second item has always been written this way.
    return i == 1 ? QStringLiteral("Instance 2 ( port %1)").arg(port)
                  : QStringLiteral("Instance %1 (port %2)").arg(i + 1).arg(port);
}

using enum korv::Ctl;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "ed_col", .label = "Hostname or IP address of the server where the collector is installed :", .maxlen = colrec::textMax, .help = "#002001"},
    {.name = "ed_cname", .label = "User friendly name of the collector :", .maxlen = colrec::textMax, .help = "#002001"},
    {.name = "combo_port", .label = "Select which instance of the collector installation :", .kind = List},
    {.name = "ipversion", .kind = Radio, .items = "ipv4=IPv4|ipv6=IPv6", .deflt = "ipv4"},
};
// clang-format on
const korv::DialogSpec kSpec{
    .caption = "Add a data collector", .controls = kControls, .ok = "OK", .helppanel = false};

} // namespace

Tdefcol_f::Tdefcol_f(QWidget *owner, int pedited)
    : Tblockform(owner, kSpec)
    , edited(pedited)
{
    setObjectName(QStringLiteral("defcol_f"));
    // The range is tested before colarr is indexed. A slot out of range or not in use turns into
    // -1, so the dialog opens as "add" and the later check and write also treat the entry as new.
    const bool editing = edited >= 0 && edited < tcolarr::userCount && colarr[edited].inuse();
    if (editing)
        setWindowTitle(QStringLiteral("Edit data collector"));
    else
        edited = -1;
    setModal(true);

    auto *picture =
        new QLabel(QStringLiteral("This  PC  \u2192  Collector service  \u2192  TSM server"), this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    addabove(picture);
    stat = new QLabel(this);
    stat->setObjectName(QStringLiteral("stat"));
    addbelow(stat);
    testbut = korv::addbutton(buttonbox, QStringLiteral("Test connection"), "testbut",
                              QDialogButtonBox::ActionRole);

    ed_col = edit("ed_col");
    ed_cname = edit("ed_cname");
    combo_port = combo("combo_port");
    ipv4 = control("ipversion")->findChild<QRadioButton *>(QStringLiteral("ipv4"));
    ipv6 = control("ipversion")->findChild<QRadioButton *>(QStringLiteral("ipv6"));
    const auto &ports = korv::instanceports();
    // The port is stored as item data, and values() reads it from there; neither the text nor the
    // index of an item needs to be parsed.
    for (int i = 0; i < 3; ++i)
        combo_port->addItem(instancetext(i, ports[size_t(i)]), ports[size_t(i)]);
    korv::keepupper(ed_cname);
    korv::keepupper(ed_col);
    connect(testbut, &QPushButton::clicked, this, &Tdefcol_f::testbutClick);

    if (editing) {
        const colrec &c = colarr[edited];
        ed_cname->setText(c.name());
        ed_col->setText(c.host());
        ipv6->setChecked(c.bol(colrec::bolIpv6));
        ipv4->setChecked(!c.bol(colrec::bolIpv6));
        const int inst = korv:: instanceof (c.port());
        if (inst >= 0) {
            combo_port->setCurrentIndex(inst);
        } else {
            // A port of no instance stays what it is unless the user picks an instance.
            combo_port->addItem(QStringLiteral("Port %1").arg(c.port()), c.port());
            // The three instances took the indexes 0 to 2, so the extra item is at 3.
            combo_port->setCurrentIndex(3);
        }
    }
}

korv::ColDefValues Tdefcol_f::values() const
{
    korv::ColDefValues v;
    v.name = ed_cname->text();
    v.host = ed_col->text();
    v.port = combo_port->currentData().toInt();
    v.ipv6 = ipv6->isChecked();
    return v;
}

// Must pass before anything is written, for the test as well as for OK. The check gets the name as
// typed, but the trimmed name is already back in the field, so the values() call that follows a
// success picks up the trimmed one.
bool Tdefcol_f::checkdata()
{
    const korv::ColDefValues v = values();
    ed_cname->setText(v.name.trimmed());
    const korv::ColDefResult r = korv::checkcoldata(colarr, edited, v);
    if (r.ok)
        return true;
    stat->setText(r.status);
    if (r.focus == korv::ColDefResult::Focus::Host)
        ed_col->setFocus();
    else
        ed_cname->setFocus();
    return false;
}

void Tdefcol_f::testbutClick()
{
    if (!checkdata())
        return;
    stat->setText(QStringLiteral("Testing the communication..."));
    // setText only schedules painting for the event loop; repaint draws the text now, before the
    // test holds up this method.
    stat->repaint();
    // hello names its collector by slot, so the entries have to be in the table first. The scratch
    // slot lets unsaved entries be tested without touching the slot being edited.
    korv::writescratch(colarr, values());
    const korv::HelloResult h = korv::hello(tcolarr::scratch, 0, true);
    stat->setText(korv::connectionteststatus(h.rc, h.version, shortversion()));
}

void Tdefcol_f::okbutClick()
{
    tracelog(QStringLiteral("Tdefcol_f okbutClick start"));
    if (!checkdata())
        return;
    // Work is done on a copy: if the slot cannot be written or the file cannot be saved, colarr
    // keeps its old content and the dialog stays open for another try.
    tcolarr next = colarr;
    const korv::ColDefResult r = korv::applyToSlot(next, edited, values());
    if (!r.ok) {
        stat->setText(r.status);
        return;
    }
    if (!korv::savecollectors(next))
        return;
    colarr = next;
    // For a new collector this replaces -1 with the slot chosen, which rundefcol hands to its
    // caller.
    edited = r.slot;
    tracelog(QStringLiteral("Tdefcol_f okbutClick end"));
    accept();
}

namespace korv {

// Takes the first folder that is not empty: the context's, then the one in state(), then the
// default. A missing slash is added, so "data" gives "data/colarr.dat".
QString colarrfile()
{
    QString folder;
    if (AppContext *ctx = AppContext::current())
        folder = ctx->datafolder;
    if (folder.isEmpty())
        folder = state().datafolder;
    if (folder.isEmpty())
        folder = defaultDataFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("colarr.dat");
}

bool savecollectors(const tcolarr &table)
{
    const ColFileResult r = savecolarr(table, colarrfile());
    if (!r.ok)
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The collector table could not be saved: ") + r.message);
    return r.ok;
}

int rundefcol(QWidget *owner, int edited)
{
    Tdefcol_f dlg(owner, edited);
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    // An Ok answer alone is not enough; the dialog itself must have been accepted, because only
    // then does edited hold a slot that was saved.
    return a == plat::Answer::Ok && dlg.result() == QDialog::Accepted ? dlg.edited : -1;
}

int adddatacollector(QWidget *owner)
{
    return rundefcol(owner, -1);
}

// The dialog does not call this itself, so code that changes the table has to. Either window may
// not exist yet and is then skipped.
void collectorschanged()
{
    if (mainform_f)
        mainform_f->updatecolcombo();
    if (navigator_f)
        navigator_f->statusupd();
}

} // namespace korv
