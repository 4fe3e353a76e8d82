#include "shell/tsmserv.h"

#include "core/globmod.h"
#include "core/logon.h"
#include "core/request.h"
#include "core/servdef.h"
#include "core/trace.h"
#include "platform/uiport.h"
#include "shell/editserv.h"
#include "shell/mainform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString yesno(bool b)
{
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

Ttsmserv_f::Ttsmserv_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("tsmserv_f"));
    setWindowTitle(QStringLiteral("ISP servers"));
    capsave = windowTitle();

    auto *vbox = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    addbut = new QPushButton(QStringLiteral("Add new server"), this);
    addbut->setObjectName(QStringLiteral("addbut"));
    editbut = new QPushButton(QStringLiteral("Edit server"), this);
    editbut->setObjectName(QStringLiteral("editbut"));
    delbut = new QPushButton(QStringLiteral("Delete server"), this);
    delbut->setObjectName(QStringLiteral("delbut"));
    sslbut = new QPushButton(QStringLiteral("SSL certificate handling"), this);
    sslbut->setObjectName(QStringLiteral("sslbut"));
    for (QPushButton *b : {addbut, editbut, delbut, sslbut})
        buttons->addWidget(b);
    buttons->addStretch(1);
    vbox->addLayout(buttons);

    hg = new Theadgrid_f(this, this);
    hg->setObjectName(QStringLiteral("hg"));
    hg->setcolumns({{QStringLiteral("Name"), 120, false, -1, true},
                    {QStringLiteral("IP or DNS name"), 160, false, -1, true},
                    {QStringLiteral("Port"), 70, false, -1, true},
                    {QStringLiteral("Admin"), 90, false, -1, true},
                    {QStringLiteral("Version"), 60, false, -1, true},
                    {QStringLiteral("OS/390"), 50, false, -1, true},
                    {QStringLiteral("Show in cross server displays"), 80, false, -1, true},
                    {QStringLiteral("Platform"), 90, false, -1, true},
                    {QStringLiteral("Description"), 200, false, -1, true}});
    vbox->addWidget(hg, 1);

    statusbar = new QLabel(this);
    statusbar->setObjectName(QStringLiteral("StatusBar1"));
    statusbar->setFrameShape(QFrame::StyledPanel);
    vbox->addWidget(statusbar);

    connect(addbut, &QPushButton::clicked, this, &Ttsmserv_f::addbutClick);
    connect(editbut, &QPushButton::clicked, this, &Ttsmserv_f::editbutClick);
    connect(delbut, &QPushButton::clicked, this, &Ttsmserv_f::delbutClick);
    connect(sslbut, &QPushButton::clicked, this, &Ttsmserv_f::sslbutClick);

    Loaded();
}

void Ttsmserv_f::buildcontent()
{
    fillgrid();
}

void Ttsmserv_f::fillgrid()
{
    tracelog(QStringLiteral("Ttsmserv_f fillgrid start"));
    startbuild();
    plat::StringGrid &g = hg->buildgrid();
    cleargrid(g);
    g.setColCount(9);
    int n = 0;
    const tservrow &row = servarr.row(-1);
    if (currentcol >= 0) {
        for (int s = 0; s < tservrow::count; ++s) {
            const tservrec &r = row[s];
            if (!r.inuse())
                continue;
            g.setRowCount(n + 1);
            g.setRowCells(n, {r.con(tservrec::conName), r.con(tservrec::conHost), korv::portcell(r),
                              r.con(tservrec::conAdmin), versionText(r.tsmvers()), yesno(r.os390()),
                              yesno(r.genbol(tservrec::bolMulti)), r.plat(), r.desc()});
            g.setObject(0, n, s);
            ++n;
        }
    }
    hg->adjustgrid();
    statusbar->setText(QStringLiteral("Defined servers: ") + QString::number(n));
    endbuild();
    tracelog(QStringLiteral("Ttsmserv_f fillgrid end"));
}

int Ttsmserv_f::selectedslot() const
{
    if (hg->rowcount() == 0)
        return -1;
    const QString name = hg->cell(0);
    if (name.isEmpty())
        return -1;
    const tservrow &row = servarr.row(-1);
    int found = -1;
    for (int s = 0; s < tservrow::count; ++s)
        if (row[s].inuse() && row[s].con(tservrec::conName) == name)
            found = s;
    return found;
}

void Ttsmserv_f::refresh()
{
    if (mainform_f) {
        mainform_f->statusupdate();
    } else if (currentcol >= 0) {
        tservrow fresh;
        int rc = 0;
        if (korv::serverTable(currentcol, fresh, rc)) {
            servarr.row(currentcol) = fresh;
            servarr.setcurrentcopy(currentcol);
        }
    }
    updatecontent();
}

void Ttsmserv_f::addbutClick()
{
    if (busy())
        return;
    if (korv::runeditserv(this, korv::kNewServer, currentcol))
        refresh();
}

void Ttsmserv_f::editbutClick()
{
    const int slot = selectedslot();
    if (busy() || slot < 0)
        return;
    if (korv::runeditserv(this, slot, currentcol))
        refresh();
}

void Ttsmserv_f::delbutClick()
{
    const int slot = selectedslot();
    if (busy() || slot < 0)
        return;
    if (!korv::logonstate().loggedon) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("You are not logged on, so you are not allowed to do this"));
        return;
    }
    const plat::Answer a = plat::ui().messageBox(
        QStringLiteral("Attention"),
        QStringLiteral(
            "Deleting this server will also delete ALL collected history data !. Are you sure you wish to "
            "delete it ?"),
        plat::Buttons::YesNo);
    if (a != plat::Answer::Yes)
        return;
    const QString name = servarr.row(-1)[slot].con(tservrec::conName);
    plat::StringGrid reply;
    int rc = 0;
    testcmd(u'D', name, {}, {}, {}, name, korv::Receiver::of(reply), currentcol, rc, this, 0);
    refresh();
}

void Ttsmserv_f::sslbutClick()
{
    services().startwindow(179, QString(), QString(), currentcol);
}
