#include "shell/collectors.h"

#include "core/globmod.h"
#include "core/request.h"
#include "core/trace.h"
#include "display/gridview.h"
#include "shell/defcol.h"
#include "shell/formclasses.h"
#include "shell/mainform.h"
#include "shell/tsmserv.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

Tcollectors_f::Tcollectors_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("collectors_f"));
    setWindowTitle(QStringLiteral("Defined collectors"));
    capsave = windowTitle();

    auto *vbox = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    addbut = new QPushButton(QStringLiteral("Add collector"), this);
    addbut->setObjectName(QStringLiteral("addbut"));
    editbut = new QPushButton(QStringLiteral("Edit collector"), this);
    editbut->setObjectName(QStringLiteral("editbut"));
    delbut = new QPushButton(QStringLiteral("Delete collector"), this);
    delbut->setObjectName(QStringLiteral("delbut"));
    for (QPushButton *b : {addbut, editbut, delbut})
        buttons->addWidget(b);
    buttons->addStretch(1);
    vbox->addLayout(buttons);

    hg = new Theadgrid_f(this, this);
    hg->setObjectName(QStringLiteral("hg"));
    hg->setcolumns({{QStringLiteral("Friendly name"), 160, false, -1, true},
                    {QStringLiteral("IP or server name"), 200, false, -1, true},
                    {QStringLiteral("Port"), 60, false, -1, false},
                    {QStringLiteral("Version"), 100, false, -1, true}});
    vbox->addWidget(hg, 1);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("pop1"));
    offlineitem = popup->addAction(QStringLiteral("Set collector offline"));
    offlineitem->setObjectName(QStringLiteral("setoffline"));
    onlineitem = popup->addAction(QStringLiteral("Set collector online"));
    onlineitem->setObjectName(QStringLiteral("setonline"));
    popup->addSeparator();
    updateitem = popup->addAction(QStringLiteral("Update now"));
    updateitem->setObjectName(QStringLiteral("updatenow"));
    hg->localgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(hg->localgrid, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &pos) { popup->popup(hg->localgrid->viewport()->mapToGlobal(pos)); });

    connect(addbut, &QPushButton::clicked, this, &Tcollectors_f::addbutClick);
    connect(editbut, &QPushButton::clicked, this, &Tcollectors_f::editbutClick);
    connect(delbut, &QPushButton::clicked, this, &Tcollectors_f::delbutClick);
    connect(offlineitem, &QAction::triggered, this, [this] { setonline(false); });
    connect(onlineitem, &QAction::triggered, this, [this] { setonline(true); });
    connect(updateitem, &QAction::triggered, this, [this] { updatecontent(); });

    Loaded();
}

void Tcollectors_f::buildcontent()
{
    filllist();
}

void Tcollectors_f::filllist()
{
    tracelog(QStringLiteral("Tcollectors_f filllist start"));
    startbuild();
    plat::StringGrid &g = hg->buildgrid();
    cleargrid(g);
    g.setColCount(4);
    int n = 0;
    for (int c = 0; c < tcolarr::userCount; ++c) {
        const colrec &rec = colarr[c];
        if (!rec.inuse())
            continue;
        QString version = QStringLiteral("Offline");
        if (rec.online()) {
            const korv::HelloResult h = korv::hello(c, 5, true);
            version = h.rc == 0 && !h.version.isEmpty() ? h.version : QStringLiteral("?");
        }
        g.setRowCount(n + 1);
        g.setRowCells(n, {rec.name(), rec.host(), QString::number(rec.port()), version});
        g.setObject(0, n, c);
        ++n;
    }
    hg->adjustgrid();
    endbuild();
    tracelog(QStringLiteral("Tcollectors_f filllist end"));
}

int Tcollectors_f::selectedslot() const
{
    if (hg->rowcount() == 0 || hg->cell(0).isEmpty())
        return -1;
    const int slot = hg->obj_as_int(0);
    return slot >= 0 && slot < tcolarr::userCount && colarr[slot].inuse() ? slot : -1;
}

void Tcollectors_f::FormCloseQuery(QObject *sender, bool &canclose)
{
    Tjtform::FormCloseQuery(sender, canclose);
    if (canclose && mainform_f)
        mainform_f->statusupdate();
}

void Tcollectors_f::addbutClick()
{
    if (busy())
        return;
    if (korv::rundefcol(this, -1) >= 0) {
        korv::collectorschanged();
        updatecontent();
    }
}

void Tcollectors_f::editbutClick()
{
    const int slot = selectedslot();
    if (busy() || slot < 0)
        return;
    if (korv::rundefcol(this, slot) >= 0) {
        korv::collectorschanged();
        updatecontent();
    }
}

void Tcollectors_f::delbutClick()
{
    const int slot = selectedslot();
    if (busy() || slot < 0)
        return;
    tcolarr next = colarr;
    korv::clearcolslot(next, slot);
    if (!korv::savecollectors(next))
        return;
    colarr = next;
    // The console must not keep sending to a collector that is gone.
    if (slot == currentcol) {
        const int other = korv::nextcurrentcol(colarr, -1);
        if (other >= 0 && mainform_f)
            mainform_f->selectcollector(other);
        if (currentcol == slot) {
            currentcol = other >= 0 && !mainform_f ? other : -2;
            if (currentcol < 0) {
                servernum = -1;
                servarr.row(-1).clear();
            }
        }
    }
    korv::collectorschanged();
    updatecontent();
}

void Tcollectors_f::setonline(bool online)
{
    const int slot = selectedslot();
    if (busy() || slot < 0)
        return;
    tcolarr next = colarr;
    next[slot].setOnline(online);
    if (!korv::savecollectors(next))
        return;
    colarr = next;
    updatecontent();
    korv::collectorschanged();
}

namespace korv {

void registerdefinitionwindows()
{
    registerwindow(
        {QStringLiteral("Tcollectors_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tcollectors_f(owner, crosscap, win); },
         true,
         {}});
    registerwindow(
        {QStringLiteral("Ttsmserv_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Ttsmserv_f(owner, crosscap, win); },
         true,
         {}});
}

void installdefinitionhooks(Tmainform_f &mainform)
{
    mainform.hooks.addcollector = [&mainform] { return adddatacollector(&mainform); };
}

} // namespace korv
