/*
 * Edits one web user line and gives the new line back to the caller. runedwebuser puts the line in
 * a string shared through webuserline; FormShow and filldomselect read it there, and okbutClick
 * replaces it. The string has to be set before the dialog is shown, and two of these dialogs open
 * at once would overwrite each other's line. The domains are asked from the chosen server whenever
 * the choice changes.
 */
#include "shell/edwebuser.h"

#include "core/request.h"
#include "core/typedrequests.h"
#include "display/comboframe.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/setlogic.h"
#include "wire/globmod.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

using enum korv::Ctl;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "eduser", .label = "Userid :", .maxlen = 12},
    {.name = "edpass", .label = "Password :", .kind = Password, .maxlen = 12},
    {.name = "myservlist", .label = "TSM Server :", .kind = List},
};
// clang-format on
const korv::DialogSpec kSpec{
    .caption = "Web user setup", .controls = kControls, .ok = "Save", .helppanel = false};

QString sharedline;

} // namespace

namespace korv {

QString &webuserline()
{
    return sharedline;
}

// After anything but OK the caller gets nullopt and not the unchanged line, so a cancel can be
// told from an OK that changed nothing.
std::optional<QString> runedwebuser(QWidget *owner, const QString &line, int collector, const QString &server)
{
    webuserline() = line;
    auto *dlg = new Tedwebuser_f(owner);
    dlg->presettarget(server, collector, -1);
    if (rundialog(dlg, line) != kDialogOk)
        return std::nullopt;
    return webuserline();
}

} // namespace korv

Tedwebuser_f::Tedwebuser_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("edwebuser_f"));
    eduser = edit("eduser");
    edpass = edit("edpass");
    eduser->setMaxLength(12);
    edpass->setMaxLength(12);
    myservlist = combo("myservlist");
    auto *row = new QWidget(this);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("Domain(s) :"), row));
    domselect = new Tcomboframe_f(row);
    domselect->setObjectName(QStringLiteral("domselect"));
    lay->addWidget(domselect, 1);
    addbelow(row);
}

void Tedwebuser_f::FormShow()
{
    Tblockform::FormShow();
    const int col = mytcol >= 0 ? mytcol : currentcol;
    QStringList names;
    const tservrow &row = servarr.row(col);
    // Slots not in use are left out. The names are in upper case, as okbutClick writes them to the
    // line.
    for (int s = 0; s < tservrow::count; ++s)
        if (row[s].inuse())
            names.append(row[s].con(tservrec::conName).toUpper());
    names.sort();
    myservlist->addItems(names);
    const QString &line = korv::webuserline();
    if (line.isEmpty()) {
        eduser->setEnabled(true);
    } else {
        const korv::WebUser u = korv::parsewebuser(line);
        eduser->setText(u.user);
        eduser->setEnabled(false);
        edpass->setText(u.password);
        // The search ignores case. A server that is no longer in the list gives -1, which leaves
        // nothing chosen, so filldomselect asks for nothing and OK demands a choice.
        myservlist->setCurrentIndex(myservlist->findText(u.server, Qt::MatchFixedString));
    }
    // Called once by hand and connected only afterwards: addItems and setCurrentIndex above also
    // change the index and would each have sent a query.
    filldomselect();
    connect(myservlist, &QComboBox::currentIndexChanged, this, [this] { filldomselect(); });
}

void Tedwebuser_f::filldomselect()
{
    QStringList domains;
    const QString server = myservlist->currentText();
    if (!server.isEmpty()) {
        plat::StringGrid grid;
        int rc = 0;
        testcmd(u'C', QStringLiteral("select domain_name from domains"), {}, {}, {}, server,
                korv::Receiver::of(grid), mytcol, rc, nullptr, 0);
        // The wait ran events: another server chosen meanwhile has listed its own domains.
        if (myservlist->currentText() != server)
            return;
        // Domains that could not be read are said, so that an empty choice is not taken for none.
        if (korv::reportread(rc, QStringLiteral("The domains of ") + server, mytcol))
            for (int r = 0; r < grid.rowCount(); ++r)
                if (!grid.cell(0, r).isEmpty())
                    domains.append(grid.cell(0, r));
    }
    domselect->fillfromlist(domains);
    // The ticks come from the line and not from the screen, so choosing another server and then
    // returning drops ticks made by hand in between.
    domselect->checkcommastring(korv::parsewebuser(korv::webuserline()).domains);
}

void Tedwebuser_f::okbutClick()
{
    korv::WebUser u;
    // Only the userid is trimmed and put in upper case, " web1 " becoming "WEB1"; the password is
    // kept as typed.
    u.user = eduser->text().trimmed().toUpper();
    u.password = edpass->text();
    u.server = myservlist->currentText().toUpper();
    u.domains = domselect->getcommastring();
    const QString problem = korv::webuserproblem(u);
    if (!problem.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), problem);
        return;
    }
    if (u.user.isEmpty() || u.password.isEmpty() || u.server.isEmpty() || domselect->count() == 0) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("All fields must be filled out"));
        return;
    }
    // The shared line changes only after both checks, and before accept, because runedwebuser
    // reads it as soon as rundialog returns.
    korv::webuserline() = korv::buildwebuser(u);
    accept();
}
