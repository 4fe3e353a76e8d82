/*
 * Builds the server commands that define a drive or change one, from control tables that the
 * shared dialog block turns into fields. The block calls the overrides here for what is special to
 * drives: both names are checked and quoted, then put in front of the arguments in cmdarg. An
 * empty string from one of these builders means that a name was refused and the user has been
 * told, so nothing may be sent. The update dialog works on the library in mydata and the drive in
 * mydata2, not on its fields.
 */
#include "storage/drivedlg.h"

#include "core/cmdrun.h"
#include "core/picklists.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korv {

namespace {

using enum Ctl;
using enum Val;

// clang-format off
const DialogControl kDefDrive[] = {
    {.name = "libr", .label = "Library :", .kind = List, .help = "#219001"},
    {.name = "drivename", .label = "Drive name :", .maxlen = 30, .help = "#219002", .required = true},
    {.name = "wwn", .label = "World Wide name :", .ctlno = 1, .maxlen = 16, .help = "#219003"},
    {.name = "ser", .label = "Serial number :", .ctlno = 2, .maxlen = 64, .help = "#219004"},
    {.name = "onl", .label = "Online :", .kind = List, .ctlno = 3, .items = "Yes|No", .deflt = "Yes", .help = "#219005"},
    {.name = "elem", .label = "Element :", .ctlno = 4, .help = "#219006", .val = Number, .lo = 1, .hi = 65535, .words = "AUTODETECT"},
    {.name = "acsdrvid", .label = "ACS drive ID :", .ctlno = 5, .maxlen = 32, .help = "#219007"},
    {.name = "cleanfreq", .label = "Cleaning frequency :", .ctlno = 6, .deflt = "None", .help = "#219008", .val = Number, .lo = 1, .hi = 9999, .words = "NONE|ASNEEDED"},
};

// The colname entries give the column of the drives table where it differs from the control name.
// Library and drive name have none: filled() sets them and objects() puts them into the command.
const DialogControl kUpdDrive[] = {
    {.name = "libr", .label = "Library :", .help = "#219001"},
    {.name = "drivename", .label = "Drive name :", .help = "#219002"},
    {.name = "ser", .label = "Serial number :", .ctlno = 1, .colname = "drive_serial", .maxlen = 64, .help = "#219004"},
    {.name = "elem", .label = "Element :", .ctlno = 2, .colname = "element", .help = "#219006", .val = Number, .lo = 1, .hi = 65535, .words = "AUTODETECT"},
    {.name = "acsdrvid", .label = "ACS drive ID :", .ctlno = 3, .colname = "acs_drive_id", .maxlen = 32, .help = "#219007"},
    {.name = "cleanfreq", .label = "Cleaning frequency :", .ctlno = 4, .colname = "clean_freq", .help = "#219008", .val = Number, .lo = 1, .hi = 9999, .words = "NONE|ASNEEDED"},
};

const DialogSpec kDefSpec{.caption = "Define drive", .controls = kDefDrive, .verb = "def drive"};
// The key here is the drive name alone. Tupddrive_f overrides the query, the select and the
// command so that library and drive name together pick the drive.
const DialogSpec kUpdSpec{.caption = "Update drive", .controls = kUpdDrive, .update = true, .query = "q drive",
                          .from = "drives", .key = "drive_name", .verb = "upd drive"};
// clang-format on

} // namespace

std::span<const DialogControl> defdrivecontrols()
{
    return kDefDrive;
}

std::span<const DialogControl> upddrivecontrols()
{
    return kUpdDrive;
}

} // namespace korv

// --- define ------------------------------------------------------------------------------------

Tdefdrive_f::Tdefdrive_f(QWidget *owner)
    : Tblockform(owner, korv::kDefSpec)
{
    setObjectName(QStringLiteral("defdrive_f"));
    // A button with ActionRole does not make the button box emit accepted or rejected, so a click
    // reaches only the handler connected below and the window stays open.
    saveandstaybut =
        buttonbox->addButton(QStringLiteral("Save and keep window open"), QDialogButtonBox::ActionRole);
    saveandstaybut->setObjectName(QStringLiteral("saveandstaybut"));
    statlab = new QLabel(this);
    statlab->setObjectName(QStringLiteral("statlab"));
    addbelow(statlab);
    connect(saveandstaybut, &QPushButton::clicked, this, &Tdefdrive_f::SaveandstaybutClick);
    addsender(saveandstaybut);
}

// Library LIB1 and drive DRV1, if they need no quoting, give "def drive LIB1 DRV1" followed by
// cmdarg. No blank is added before cmdarg, so it must bring its own. When both names are refused,
// the library's error is the one shown.
QString Tdefdrive_f::command() const
{
    const korv::Quoted lib = korv::ispname(u"Library", combo("libr")->currentText());
    const korv::Quoted drive = korv::ispname(u"Drive name", edit("drivename")->text().trimmed());
    if (!lib || !drive) {
        plat::showMessage(QStringLiteral("Error"), lib ? drive.error : lib.error);
        return {};
    }
    return QStringLiteral("def drive ") + lib.text + u' ' + drive.text + cmdarg;
}

void Tdefdrive_f::picklists()
{
    QComboBox *libr = combo("libr");
    korv::fillcombo(libr, [this](QStringList &l) { return listlibraries(l, QString(), mytcol, mytserv); });
    // No library is preselected, so the user has to choose one instead of silently getting the
    // first in the list.
    libr->setCurrentIndex(-1);
}

void Tdefdrive_f::SaveandstaybutClick()
{
    if (running() || !valuesok() || !compsetup(3, rows()))
        return;
    const QString name = edit("drivename")->text().trimmed();
    const QString cmd = command();
    if (cmd.isEmpty())
        return;
    // Only a success empties the drive name and the element; the library stays chosen for the next
    // drive. After a failure the fields keep their contents, so the entry can be corrected and
    // sent again.
    if (performcmd(cmd, {}, mytcol, mytserv)) {
        statlab->setText(QStringLiteral("Drive %1 has been defined").arg(name));
        edit("drivename")->clear();
        edit("elem")->clear();
        edit("drivename")->setFocus();
    } else {
        statlab->setText(QStringLiteral("There was an error defining drive %1").arg(name));
    }
}

// --- update ------------------------------------------------------------------------------------

Tupddrive_f::Tupddrive_f(QWidget *owner)
    : Tblockform(owner, korv::kUpdSpec)
{
    setObjectName(QStringLiteral("upddrive_f"));
}

// Shared by detailquery() and command(), so the drive that is shown and the drive that is changed
// are named in the same way.
QString Tupddrive_f::objects() const
{
    const korv::Quoted lib = korv::ispname(u"Library", mydata);
    const korv::Quoted drive = korv::ispname(u"Drive", mydata2);
    if (!lib || !drive) {
        plat::showMessage(QStringLiteral("Error"), lib ? drive.error : lib.error);
        return {};
    }
    return lib.text + u' ' + drive.text;
}

QString Tupddrive_f::detailquery() const
{
    const QString obj = objects();
    return obj.isEmpty() ? QString() : QStringLiteral("-displ=list q drive ") + obj + QStringLiteral(" f=d");
}

// The names are SQL literals here and not command words, hence sqlstring instead of ispname. It
// supplies the quotes itself, as none are added around the texts below.
QString Tupddrive_f::currentselect() const
{
    const korv::Quoted lib = korv::sqlstring(u"Library", mydata);
    const korv::Quoted drive = korv::sqlstring(u"Drive", mydata2);
    if (!lib || !drive) {
        plat::showMessage(QStringLiteral("Error"), lib ? drive.error : lib.error);
        return {};
    }
    return QStringLiteral("select ") + dbcols + QStringLiteral(" from drives where drive_name=") +
           drive.text + QStringLiteral(" and library_name=") + lib.text;
}

QString Tupddrive_f::command() const
{
    const QString obj = objects();
    return obj.isEmpty() ? QString() : QStringLiteral("upd drive ") + obj + cmdarg;
}

// The two names are for display only. The command is built from mydata and mydata2, so typing here
// could not rename or switch the drive; the fields are locked to show that.
void Tupddrive_f::filled()
{
    edit("libr")->setText(mydata);
    edit("drivename")->setText(mydata2);
    for (const char *name : {"libr", "drivename"}) {
        edit(name)->setReadOnly(true);
        edit(name)->setEnabled(false);
    }
}
