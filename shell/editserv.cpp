/*
 * Lets the user define or change one server and stores the result on the collector. runeditserv
 * creates the dialog and calls load, which takes the defaults or reads the stored record into
 * myservrec and shows it. On OK, savefields builds a complete new record in m_built from the
 * controls, and okbutClick uploads it and closes the dialog only on return code 0. myservrec stays
 * the baseline until then, so a refused definition can be corrected and sent again from the same
 * open dialog.
 */
#include "shell/editserv.h"

#include "core/buttonrow.h"
#include "core/fileopen.h"
#include "core/jform.h"
#include "core/flatbutton.h"
#include "wire/clock.h"
#include "wire/globmod.h"
#include "core/request.h"
#include "wire/fanout.h"
#include "wire/trace.h"
#include "platform/uiport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The limit for the read in load, and also the figure servdeferror hands to rcmessage. The upload
// in okbutClick passes 0 instead.
constexpr int kFetchSeconds = 10;

using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "ed_host", .label = "Hostname or IP address of the ISP server :", .maxlen = 80, .help = "#003002"},
    {.name = "ed_name", .label = "User friendly name of the ISP server :", .maxlen = 80, .help = "#003001"},
    {.name = "ed_admin", .label = "Administrative userid to use :", .maxlen = 80, .help = "#003004"},
    {.name = "ed_pass", .label = "Password for the administrator :", .kind = Password, .maxlen = 25, .help = "#003005"},
    {.name = "ed_port", .label = "Port number of the ISP server :", .maxlen = 25, .help = "#003003", .val = Number, .lo = 1, .hi = 65535},
    {.name = "ed_desc", .label = "Description :", .maxlen = 150},
    {.name = "com_version", .label = "ISP server level :", .kind = List, .help = "#003006"},
    {.name = "checkos390", .label = "This is an OS/390 server", .kind = Check, .help = "#003007"},
    {.name = "checkbol11", .label = "Include this server in cross server displays", .kind = Check, .deflt = "1"},
    {.name = "checkssl", .label = "Use SSL communication :", .kind = Check},
    {.name = "ipversion", .kind = Radio, .items = "ipv4=IPv4|ipv6=IPv6", .deflt = "ipv4"},
};
// clang-format on
const korv::DialogSpec kSpec{.caption = "TSM server setup",
                             .controls = kControls,
                             .ok = "&Ok",
                             .cancel = "&Cancel",
                             .helppanel = false};

} // namespace

// A col below 0 falls back on currentcol as it stands now. The result is kept in mycol, so the
// read and the later upload go to the same collector even if currentcol changes while the dialog
// is open.
Teditserv_f::Teditserv_f(QWidget *owner, int pedited, int col)
    : Tblockform(owner, kSpec)
    , edited(pedited)
    , mycol(col < 0 ? currentcol : col)
{
    setObjectName(QStringLiteral("editserv_f"));
    setModal(true);
    ed_host = edit("ed_host");
    ed_name = edit("ed_name");
    ed_admin = edit("ed_admin");
    ed_pass = edit("ed_pass");
    ed_port = edit("ed_port");
    ed_desc = edit("ed_desc");
    com_version = combo("com_version");
    // The rows follow the order of tsmlevels(), and values and showvalues exchange the level as a
    // row index. Sorting this list or putting a row of its own in front would shift the meaning of
    // every stored index.
    for (const korv::TsmLevel &l : korv::tsmlevels())
        com_version->addItem(QString::fromUtf16(l.text), l.tsmvers);
    checkos390 = check("checkos390");
    checkbol11 = check("checkbol11");
    checkssl = check("checkssl");
    // Both buttons are looked up by the keys in the items string of "ipversion". If a key is
    // renamed there and not here, findChild gives null and showvalues dereferences it.
    ipv4 = control("ipversion")->findChild<QRadioButton *>(QStringLiteral("ipv4"));
    ipv6 = control("ipversion")->findChild<QRadioButton *>(QStringLiteral("ipv6"));
    sslbut = korv::addbutton(buttonbox, QStringLiteral("Prereq's for using SSL"), "sslbut",
                             QDialogButtonBox::HelpRole);
    ipv6but = korv::addbutton(buttonbox, QStringLiteral("Prereq's for using IPV6"), "ipv6but",
                              QDialogButtonBox::HelpRole);
    connect(sslbut, &QPushButton::clicked, this, [this] { prereqClick(QStringLiteral("sslsetup.rtf")); });
    connect(ipv6but, &QPushButton::clicked, this, [this] { prereqClick(QStringLiteral("ipv6setup.rtf")); });
}

// A new definition needs no request and cannot fail here. For an existing one, false is returned
// before showvalues runs, so the controls never show a record that was refused.
bool Teditserv_f::load()
{
    tracelog(QStringLiteral("Teditserv_f load start"));
    if (edited == korv::kNewServer) {
        myservrec = korv::newservrec(korv::clock().now());
    } else {
        const QString name = servarr.row(-1)[edited].con(tservrec::conName);
        QByteArray bytes;
        int rc = 0;
        korv::PreparedRequest r = korv::preparerequest(u'X', QStringLiteral("C"), QString::number(edited), {},
                                                       QString::fromUtf16(korv::kBypassRc), name, mycol);
        // The limit is one byte above the record size, so a reply that is too long can still be
        // told from a whole record by its size.
        korv::runrequest(r, korv::Receiver::of(bytes, tservrec::size + 1), rc, nullptr, kFetchSeconds);
        // The order matters: assign is reached only when the return code is 0 and the size is
        // exact, so myservrec is not touched by a failed or short reply. A reply of 0 bytes with
        // return code 0 is refused as well.
        if (rc != 0 || bytes.size() != tservrec::size || !myservrec.assign(bytes)) {
            // The reasons of a store (a name taken, no room) are no reasons of a read.
            const QString why = rc != 0 ? korv::failurereason(rc, korv::collectorname(mycol))
                                        : QStringLiteral("the collector sent %1 bytes instead of %2")
                                              .arg(bytes.size())
                                              .arg(tservrec::size);
            plat::showMessage(
                QStringLiteral("Error"),
                QStringLiteral("The definition of server %1 could not be read from the collector (%2). "
                               "It is not opened, so that saving cannot overwrite the collector's copy.")
                    .arg(name, why));
            tracelog(QStringLiteral("Teditserv_f load end, not read"));
            return false;
        }
        // The slot asked for decides the index, whatever the received record carries, so myservrec
        // and edited agree.
        myservrec.setIndex(edited);
    }
    showvalues(korv::servdefvalues(myservrec));
    // Qt shows a placeholder only while the field is empty, and text() does not return it. As long
    // as nothing is typed, values therefore hands on an empty password and not the word
    // "(unchanged)".
    if (edited != korv::kNewServer && !myservrec.con(tservrec::conPassword).isEmpty())
        ed_pass->setPlaceholderText(QStringLiteral("(unchanged)"));
    tracelog(QStringLiteral("Teditserv_f load end"));
    return true;
}

// Takes the controls as they are, with the port still as text. Checking and tidying is left to
// korv::savefields, which returns its own version of the values.
korv::ServDefValues Teditserv_f::values() const
{
    korv::ServDefValues v;
    v.host = ed_host->text();
    v.name = ed_name->text();
    v.admin = ed_admin->text();
    v.password = ed_pass->text();
    v.port = ed_port->text();
    v.desc = ed_desc->text();
    v.os390 = checkos390->isChecked();
    v.multi = checkbol11->isChecked();
    v.ssl = checkssl->isChecked();
    v.ipv6 = ipv6->isChecked();
    v.level = com_version->currentIndex();
    return v;
}

// The reverse of values; a field added to one has to be added to the other, or an edit of it is
// lost or never shown.
void Teditserv_f::showvalues(const korv::ServDefValues &v)
{
    ed_host->setText(v.host);
    ed_name->setText(v.name);
    ed_admin->setText(v.admin);
    ed_pass->setText(v.password);
    ed_port->setText(v.port);
    ed_desc->setText(v.desc);
    checkos390->setChecked(v.os390);
    checkbol11->setChecked(v.multi);
    checkssl->setChecked(v.ssl);
    ipv6->setChecked(v.ipv6);
    // Both buttons are set, so that exactly one is checked whichever way the record goes.
    ipv4->setChecked(!v.ipv6);
    com_version->setCurrentIndex(v.level);
}

// m_built is assigned only when the check passes. After a refusal it still holds what it held
// before, and okbutClick stops without sending it.
bool Teditserv_f::savefields()
{
    const korv::ServDefResult r = korv::savefields(myservrec, values(), servarr.row(-1), edited);
    // Written back before r.ok is tested, so that after a refusal too the user sees these five
    // fields as the check returned them. The description, the check boxes and the level are left
    // as they were entered.
    ed_host->setText(r.values.host);
    ed_name->setText(r.values.name);
    ed_admin->setText(r.values.admin);
    ed_pass->setText(r.values.password);
    ed_port->setText(r.values.port);
    if (!r.ok) {
        plat::showMessage(r.caption, r.message);
        return false;
    }
    m_built = r.rec;
    return true;
}

void Teditserv_f::okbutClick()
{
    tracelog(QStringLiteral("Teditserv_f okbutClick start"));
    if (!savefields())
        return;
    const bool fresh = edited == korv::kNewServer;
    // A new definition goes out as 'C' with slot -1, an existing one as 'B' with its own slot:
    // edited 4 sends 'B' and 4. The name comes from m_built, so a renamed server is sent under its
    // new name.
    korv::PreparedRequest r = korv::prepareupload(fresh ? 'C' : 'B', m_built.bytes(), mycol,
                                                  fresh ? -1 : edited, m_built.con(tservrec::conName));
    r.bypassrc = true;
    int rc = 0;
    korv::runrequest(r, korv::Receiver{}, rc, nullptr, 0);
    if (rc != 0) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The server definition was not saved: ") + korv::servdeferror(rc));
        tracelog(QStringLiteral("Teditserv_f okbutClick end, rc=%1").arg(rc));
        return;
    }
    // Reached only after return code 0. The baseline moves to the stored record and the typed
    // password is taken out of its field; accept comes last because it ends the exec that
    // runeditserv is waiting in.
    myservrec = m_built;
    ed_pass->clear();
    tracelog(QStringLiteral("Teditserv_f okbutClick end"));
    accept();
}

void Teditserv_f::prereqClick(const QString &file)
{
    korv::openprogramfile(file);
}

namespace korv {

// The codes 10 and 12 are answers to a store. load does not come here but uses failurereason.
QString servdeferror(int rc)
{
    switch (rc) {
    case proto::kRcNoConnection:
        return QStringLiteral("there is no connection to the collector");
    case 10:
        return QStringLiteral("the collector already has a server with this name");
    case 12:
        return QStringLiteral("the collector has no room for it");
    default: {
        // A code for which rcmessage has no text is given as a number, so the user is not left
        // with an empty reason: 77 without a text reads "the collector answered return code 77".
        const QString text = rcmessage(rc, kFetchSeconds);
        return text.isEmpty() ? QStringLiteral("the collector answered return code %1").arg(rc) : text;
    }
    }
}

// load runs before the dialog is handed to the port, so a record that could not be read ends here
// with false and no window. The port decides when to call the function that runs exec.
bool runeditserv(QWidget *owner, int edited, int col)
{
    Teditserv_f dlg(owner, edited, col);
    if (!dlg.load())
        return false;
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), dlg.ed_name->text(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    // Both the port's answer and the dialog's own result have to agree. okbutClick accepts only
    // after the collector returned 0, so an Ok from the port alone does not count as stored.
    return a == plat::Answer::Ok && dlg.result() == QDialog::Accepted;
}

} // namespace korv
