/*
 * Lets the user add, delete, reorder and retarget the panel's gadgets on a private copy of the
 * gadget table. Each list entry carries the number of its record in that copy, so moving an entry
 * changes the list order and not the records. Selecting an entry loads its server and kind into
 * the controls on the right, and changing a control writes them back to the record. Saving packs
 * the records in list order, writes the file, and then replaces the shared table and rebuilds the
 * panel. An update of the window rereads the table unless the list holds unsaved changes.
 */
#include "shell/gadgetcontrol.h"

#include "core/getlist.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/winservices.h"
#include "core/itemchoice.h"
#include "platform/savefile.h"
#include "platform/softassert.h"
#include "platform/uiport.h"
#include "shell/gadgets.h"
#include "wire/globmod.h"
#include "wire/servrec.h"
#include "wire/trace.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using korv::gadint;
using korv::setgadint;
using korv::kGadgetCount;

Tgadgetcontrol_f::Tgadgetcontrol_f(QWidget *owner, int winnum)
    : Tjform(owner, false, winnum)
{
    setObjectName(QStringLiteral("gadgetcontrol_f"));
    capsave = QStringLiteral("Gadgets");
    setWindowTitle(capsave);

    auto *outer = new QHBoxLayout(this);
    auto *defined = new QGroupBox(QStringLiteral("Currently defined gadgets"), this);
    auto *dl = new QVBoxLayout(defined);
    gadgetlist = new QListWidget(defined);
    gadgetlist->setObjectName(QStringLiteral("gadgetlist"));
    dl->addWidget(gadgetlist);
    auto *moves = new QHBoxLayout;
    newbut = new QPushButton(QStringLiteral("New"), defined);
    newbut->setObjectName(QStringLiteral("newbut"));
    delbut = new QPushButton(QStringLiteral("Delete"), defined);
    delbut->setObjectName(QStringLiteral("delbut"));
    upbut = new QPushButton(QStringLiteral("Move up"), defined);
    upbut->setObjectName(QStringLiteral("upbut"));
    downbut = new QPushButton(QStringLiteral("Move down"), defined);
    downbut->setObjectName(QStringLiteral("downbut"));
    for (QPushButton *b : {newbut, delbut, upbut, downbut})
        moves->addWidget(b);
    dl->addLayout(moves);
    outer->addWidget(defined, 1);

    auto *right = new QVBoxLayout;
    auto *selected = new QGroupBox(QStringLiteral("Currently selected gadget"), this);
    auto *sl = new QVBoxLayout(selected);
    sl->addWidget(new QLabel(QStringLiteral("Type of gadget:"), selected));
    typelist = new QListWidget(selected);
    typelist->setObjectName(QStringLiteral("typelist"));
    sl->addWidget(typelist);
    right->addWidget(selected);

    auto *server = new QGroupBox(QStringLiteral("Server to display"), this);
    auto *vl = new QVBoxLayout(server);
    curservbut = new QRadioButton(QStringLiteral("Currently selected server"), server);
    curservbut->setObjectName(QStringLiteral("curservbut"));
    specservbut = new QRadioButton(QStringLiteral("Specific server :"), server);
    specservbut->setObjectName(QStringLiteral("specservbut"));
    servlabel = new QLabel(server);
    servlabel->setObjectName(QStringLiteral("servlabel"));
    selectbut = new QPushButton(QStringLiteral("Select..."), server);
    selectbut->setObjectName(QStringLiteral("selectbut"));
    vl->addWidget(curservbut);
    auto *spec = new QHBoxLayout;
    spec->addWidget(specservbut);
    spec->addWidget(servlabel, 1);
    spec->addWidget(selectbut);
    vl->addLayout(spec);
    right->addWidget(server);
    right->addStretch(1);
    saveexitbut = new QPushButton(QStringLiteral("Save and exit"), this);
    saveexitbut->setObjectName(QStringLiteral("saveexitbut"));
    right->addWidget(saveexitbut);
    outer->addLayout(right, 1);

    // The row of a type in this list is the type number stored in the gadget's record.
    typelist->addItems(korv::gadgettypenames());
    connect(gadgetlist, &QListWidget::currentRowChanged, this, [this] { gadgetlistClick(); });
    korv::onchoice(typelist, [this](const QModelIndex &) { writeselected(); });
    // clicked comes from the user and not from setChecked, so gadgetlistClick can set the buttons
    // without writing the record back.
    connect(curservbut, &QRadioButton::clicked, this, [this] { writeselected(); });
    connect(specservbut, &QRadioButton::clicked, this, [this] { writeselected(); });
    connect(selectbut, &QPushButton::clicked, this, &Tgadgetcontrol_f::selectbutClick);
    connect(newbut, &QPushButton::clicked, this, &Tgadgetcontrol_f::newbutClick);
    connect(delbut, &QPushButton::clicked, this, &Tgadgetcontrol_f::delbutClick);
    connect(upbut, &QPushButton::clicked, this, [this] { moveClick(-1); });
    connect(downbut, &QPushButton::clicked, this, [this] { moveClick(1); });
    connect(saveexitbut, &QPushButton::clicked, this, &Tgadgetcontrol_f::saveexitbutClick);
}

QString Tgadgetcontrol_f::servname(int s, int c) const
{
    // Out of range, such as the -1 of a gadget that follows the current server, gives an empty
    // name instead of indexing the tables.
    if (s < 0 || s >= tservrow::count || c < 0 || c >= tcolarr::userCount)
        return {};
    return servarr.row(c)[s].con(tservrec::conName).toUpper();
}

QString Tgadgetcontrol_f::entrytext(int rec) const
{
    const QStringList names = korv::gadgettypenames();
    // Of a record's integers, 0 is the server, 1 the collector and 2 the type. A type outside the
    // name list is shown under the first name, just as the panel builds a schedule gadget for it.
    const int type = gadint(temparr, rec, 2);
    const QString name = type >= 0 && type < names.size() ? names[type] : names.first();
    if (gadint(temparr, rec, 0) == -1)
        return name + QStringLiteral(" (Current server)");
    return name + QStringLiteral(" (") + servname(gadint(temparr, rec, 0), gadint(temparr, rec, 1)) +
           QLatin1Char(')');
}

// The result gives the order to save: with records 0, 1 and 2 listed and the last entry moved up
// once, it is 0, 2, 1.
QList<int> Tgadgetcontrol_f::listed() const
{
    QList<int> out;
    for (int i = 0; i < gadgetlist->count(); ++i)
        out.append(gadgetlist->item(i)->data(Qt::UserRole).toInt());
    return out;
}

bool Tgadgetcontrol_f::unsaved() const
{
    // Nothing has been read before the first build, so there is nothing to lose.
    if (m_readtable.isEmpty())
        return false;
    // Both sides are compared in their packed form, so which record a gadget occupies does not
    // matter: adding a gadget and deleting it again, or moving one down and back up, counts as no
    // change.
    return korv::savegadgetarr(temparr, listed()) != korv::savegadgetarr(m_readtable, m_readorder);
}

void Tgadgetcontrol_f::buildcontent()
{
    // An update (the automatic one or "Update now") reads the gadget table again. Gadgets added,
    // changed, moved or deleted here and not saved yet are kept: the update leaves the list as
    // it is while it holds them.
    if (unsaved()) {
        tracelog(QStringLiteral("Gadgets: update skipped, the list holds changes not saved"));
        return;
    }
    korv::BuildScope scope(*this);
    serv = servernum;
    col = currentcol;
    // QByteArray copies on write, so edits to temparr do not reach the shared table.
    temparr = korv::gadgettable();
    // Keeps gadgetlistClick quiet while the list is emptied and filled.
    m_showing = true;
    gadgetlist->clear();
    for (int r = 0; r < kGadgetCount; ++r) {
        if (!korv::gadbol(temparr, r, 0))
            continue;
        auto *item = new QListWidgetItem(entrytext(r), gadgetlist);
        item->setData(Qt::UserRole, r);
    }
    m_showing = false;
    // The snapshot for unsaved() needs the filled list, because the order comes from its entries.
    m_readtable = temparr;
    m_readorder = listed();
    if (gadgetlist->count() > 0)
        gadgetlist->setCurrentRow(0);
    else
        servlabel->setText(servname(serv, col));
}

void Tgadgetcontrol_f::gadgetlistClick()
{
    QListWidgetItem *item = gadgetlist->currentItem();
    if (m_showing || !item)
        return;
    const int rec = item->data(Qt::UserRole).toInt();
    // The server a later write takes is the one the label names: the gadget's own, or the
    // current one for a gadget that follows it.
    if (gadint(temparr, rec, 0) == -1) {
        serv = servernum;
        col = currentcol;
        curservbut->setChecked(true);
    } else {
        serv = gadint(temparr, rec, 0);
        col = gadint(temparr, rec, 1);
        specservbut->setChecked(true);
    }
    servlabel->setText(servname(serv, col));
    // Set last, when serv, col and the radio buttons already describe this gadget, so that a write
    // from here on stores matching values.
    typelist->setCurrentRow(gadint(temparr, rec, 2));
}

void Tgadgetcontrol_f::writeselected()
{
    QListWidgetItem *item = gadgetlist->currentItem();
    if (!item)
        return;
    const int rec = item->data(Qt::UserRole).toInt();
    if (curservbut->isChecked()) {
        // Both numbers become -1: this window tests the server for it, while resolvegadget tests
        // the collector.
        setgadint(temparr, rec, 0, -1);
        setgadint(temparr, rec, 1, -1);
    } else {
        setgadint(temparr, rec, 0, serv);
        setgadint(temparr, rec, 1, col);
    }
    // With no type selected the row is -1, which is stored as type 0.
    setgadint(temparr, rec, 2, std::max(typelist->currentRow(), 0));
    item->setText(entrytext(rec));
}

void Tgadgetcontrol_f::selectbutClick()
{
    const std::optional<korv::ServerChoice> choice = services().selectserver(this, 0, false);
    // A cancelled selection, or a collector outside the user range, leaves the gadget as it was.
    if (!choice || choice->col < 0 || choice->col >= tcolarr::userCount)
        return;
    const tservrow &row = servarr.row(choice->col);
    for (int s = 0; s < tservrow::count; ++s) {
        // The choice holds a server name while the record needs its slot, so the first slot in use
        // with that name, ignoring case, is taken. Without a match nothing changes.
        if (row[s].inuse() && row[s].con(tservrec::conName).compare(choice->serv, Qt::CaseInsensitive) == 0) {
            serv = s;
            col = choice->col;
            servlabel->setText(servname(serv, col));
            specservbut->setChecked(true);
            writeselected();
            return;
        }
    }
}

void Tgadgetcontrol_f::newbutClick()
{
    // The field starts with the first kind, so that OK alone makes a gadget; Esc makes none.
    const int type = korv::gadgettypeof(asklist(this, QStringLiteral("Which type of gadget do you want to create ?"),
                                                QStringLiteral("Schedule stats;Vaulting info;Running processes;Mounts"),
                                                QStringLiteral("Schedule stats"), true));
    if (type < 0)
        return;
    const int rec = korv::newgadget(temparr, type);
    if (rec < 0) {
        plat::showMessage(QStringLiteral("Information"), QString::fromUtf16(korv::kNoMoreGadgets));
        return;
    }
    auto *item = new QListWidgetItem(entrytext(rec), gadgetlist);
    item->setData(Qt::UserRole, rec);
    // Making the entry current runs gadgetlistClick, which loads the new gadget's values into the
    // controls.
    gadgetlist->setCurrentItem(item);
}

void Tgadgetcontrol_f::delbutClick()
{
    const int row = gadgetlist->currentRow();
    if (row < 0)
        return;
    // Clearing flag 0 frees the record for newgadget. The other records stay in place, so the
    // numbers held by the remaining entries are still right. It comes before the entry is taken
    // out, since the entry holds the number.
    korv::setgadbol(temparr, gadgetlist->item(row)->data(Qt::UserRole).toInt(), 0, false);
    // takeItem hands the entry over to the caller, who has to delete it.
    delete gadgetlist->takeItem(row);
}

void Tgadgetcontrol_f::moveClick(int step)
{
    const int row = gadgetlist->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= gadgetlist->count())
        return;
    // Taking the entry out makes a neighbour current for a moment; without the flag its server
    // would be loaded into serv and col. The controls need no refresh afterwards, as the same
    // gadget is selected again.
    m_showing = true;
    QListWidgetItem *item = gadgetlist->takeItem(row);
    // The index counts after the removal: moving row 0 down inserts it at 1, behind the entry that
    // was row 1 and is now row 0.
    gadgetlist->insertItem(to, item);
    gadgetlist->setCurrentRow(to);
    m_showing = false;
}

void Tgadgetcontrol_f::saveexitbutClick()
{
    korv::AppContext *ctx = korv::AppContext::current();
    // When the context does not allow storing, neither the file nor the table is touched and the
    // window stays open.
    if (ctx && !ctx->gadgetread.maystore())
        return;
    const QByteArray table = korv::savegadgetarr(temparr, listed());
    const QString folder = ctx ? ctx->datafolder : korv::datafolder();
    QString error;
    // The file comes first: if it cannot be written, the shared table and the panel stay as they
    // were and the window keeps the edits.
    if (!plat::saveFileAtomically(folder + QStringLiteral("gadgetarr.dat"), table, &error)) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    korv::gadgettable() = table;
    if (Tgadget_f *panel = Tgadget_f::panel()) {
        // The gadgets have to be created anew before they are updated, because the number, kinds
        // and order may all have changed.
        panel->buildchildren();
        panel->updatechildren();
    }
    close();
}

namespace korv {

void registergadgetwindows()
{
    SmokeRecipe recipe;
    recipe.win = 166;
    // The list shows the gadgets of the gadget table: two demo gadgets, the processes of the
    // current server and the schedule statistics of the second demo server, then the window
    // reads the table again.
    recipe.drive = [](Tjform *w) {
        QByteArray &table = gadgettable();
        table = defaultgadgetarr();
        // A new gadget follows the current server; the second one is then tied to server 1 of
        // collector 0, which the expected entry text below names.
        newgadget(table, 2);
        const int sched = newgadget(table, 0);
        setgadint(table, sched, 0, 1);
        setgadint(table, sched, 1, 0);
        w->updatecontent();
        auto *g = static_cast<Tgadgetcontrol_f *>(w);
        if (KORV_SOFT_ASSERT(g->gadgetlist->count() == 2))
            KORV_SOFT_ASSERT(g->gadgetlist->item(1)->text() ==
                             QStringLiteral("Schedule completion statistics (PROD02)"));
    };
    addstatereset(resetgadgettable);
    registerwindow({QStringLiteral("Tgadgetcontrol_f"),
                    [](QWidget *owner, bool, int win) -> Tjform * { return new Tgadgetcontrol_f(owner, win); },
                    true, recipe});
}

} // namespace korv
