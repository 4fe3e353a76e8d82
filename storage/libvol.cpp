/*
 * Lists library volumes behind three filters and sends status, checkout and move commands for the
 * rows picked. showcontent turns the filters into a where clause with libvolwhere, selects into
 * the grid's build rows, lets libvolprepare patch and count those rows, and puts the counts into
 * the label strip before the list is shown. buildcontent shows an empty list instead, so rows
 * arrive through showcontent, which the Go button and updatecontent call. The move media dialog is
 * a control table with two overrides: one fills the fields, the other composes the command.
 */
#include "storage/libvol.h"

#include "core/cmdrun.h"
#include "core/editform.h"
#include "core/picklists.h"
#include "core/registry.h"
#include "core/winservices.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <vector>

namespace korv {

// The conditions are collected first, so " where " is written only when at least one filter
// applies and " and " stands only between two of them. Library index 2 with LIB1, status index 1
// with Private and no owner give library_name= with LIB1 quoted, then upper(status)='PRIVATE'. A
// text that sqlstring refuses ends the work at once, and its error goes back to the caller in
// place of a clause.
Quoted libvolwhere(int libindex, const QString &library, int statindex, const QString &status,
                   const QString &owner)
{
    QStringList parts;
    if (libindex > 0) {
        const Quoted q = sqlstring(u"Library", library);
        if (!q)
            return q;
        parts << QStringLiteral("library_name=") + q.text;
    }
    // Both sides are in upper case, so the spelling of the stored status does not matter. The text
    // goes between the quotes as it stands, which needs a status from the fixed choices of the
    // status combo.
    if (statindex > 0)
        parts << QStringLiteral("upper(status)='") + status.toUpper() + u'\'';
    if (!owner.isEmpty()) {
        const Quoted q = sqlstring(u"Owner", owner.toUpper());
        if (!q)
            return q;
        parts << QStringLiteral("owner=") + q.text;
    }
    return {parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and ")),
            QString()};
}

// Run this once per fresh set of rows. It rewrites the status cell of cleaners, so a second pass
// would count "Cleaner (12 left)" as a status of its own and no longer recognise the row as a
// cleaner. Rows are taken up to tag(), the number of rows filled, and never past the grid's own
// row count.
QStringList libvolprepare(plat::StringGrid &rows)
{
    // A fleet's volumes have a handful of status and media type pairs: they are counted in a
    // short list, without a key string per row.
    struct Pair
    {
        QString status, media;
        int n = 0;
    };
    std::vector<Pair> pairs;
    int total = 0;
    // Column indexes start at 0, so kLvRawstatus = 10 needs 11 columns before a cell there can be
    // written.
    if (rows.colCount() <= kLvRawstatus)
        rows.setColCount(kLvRawstatus + 1);
    for (int r = 0; r < rows.tag() && r < rows.rowCount(); ++r) {
        const QString status = rows.cell(kLvStatus, r);
        const QString media = rows.cell(kLvMediatype, r);
        auto it = std::find_if(pairs.begin(), pairs.end(),
                               [&](const Pair &p) { return p.status == status && p.media == media; });
        // insert gives back an iterator to the new pair. The old one cannot be used, since the
        // vector may have moved its elements while growing. The new pair starts at 0 and is
        // counted by the increment below, like a pair already known.
        if (it == pairs.end())
            it = pairs.insert(pairs.end(), Pair{status, media});
        ++it->n;
        ++total;
        // The select brings the raw status along; rows that lack it get it here.
        if (rows.cellIsEmpty(kLvRawstatus, r))
            rows.setCell(kLvRawstatus, r, status);
        if (rows.cell(kLvLastuse, r).isEmpty())
            rows.setCell(kLvLastuse, r, QStringLiteral("?"));
        // This comes after the raw status has been stored and the pair counted, as both need the
        // plain word. With 12 cleanings left the cell becomes "Cleaner (12 left)", while
        // kLvRawstatus still holds "Cleaner".
        if (status == u"Cleaner")
            rows.setCell(kLvStatus, r, QStringLiteral("Cleaner (%1 left)").arg(rows.cell(kLvCleanings, r)));
    }
    // The map puts the keys in order, and adding instead of assigning keeps the numbers right if
    // two pairs spell the same key. Three private and one scratch volume on LTO give "Private
    // (LTO) : 3", "Scratch (LTO) : 1" and then "Total : 4".
    std::map<QString, int> counts;
    for (const Pair &p : pairs)
        counts[p.status + QStringLiteral(" (") + p.media + u')'] += p.n;
    QStringList panels;
    for (const auto &[key, n] : counts)
        panels << QStringLiteral("%1 : %2").arg(key).arg(n);
    // The total has to stay last, because setpanels gives the last text the narrower minimum
    // width. Without rows it is the only text, "Total : 0".
    panels << QStringLiteral("Total : %1").arg(total);
    return panels;
}

} // namespace korv

namespace {

using enum korv::Ctl;

// clang-format off
const korv::DialogControl kMoveMedia[] = {
    {.name = "name", .label = "Volume name :", .maxlen = 64, .help = "#233001", .required = true},
    {.name = "stg", .label = "Storage pool :", .kind = Combo, .ctlno = 1, .help = "#233002"},
    {.name = "days", .label = "Days :", .ctlno = 2, .deflt = "0", .help = "#233003", .val = korv::Val::Number, .lo = 0, .hi = 9999},
    {.name = "wherest", .label = "Where state is equal to :", .kind = List, .ctlno = 3, .items = "|Mountableinlib|Mountablenotinlib", .help = "#233004"},
    {.name = "wherestatu", .label = "Where status is equal to :", .kind = Combo, .ctlno = 4, .items = "|Full|Filling|Empty", .help = "#233005"},
    {.name = "acc", .label = "Access :", .kind = List, .ctlno = 5, .items = "|ReadWrite|ReadOnly", .help = "#233006"},
    {.name = "ovflo", .label = "Overflow location :", .ctlno = 6, .maxlen = 255, .help = "#233007"},
    {.name = "rem", .label = "Remove :", .kind = List, .ctlno = 7, .items = "Bulk|No|Yes", .deflt = "Bulk", .help = "#233008"},
    {.name = "cm", .label = "Command :", .ctlno = 8, .maxlen = 255, .help = "#233009"},
    {.name = "cmdf", .label = "Command file name :", .ctlno = 9, .maxlen = 255, .help = "#233010"},
    {.name = "app", .label = "Append :", .kind = List, .ctlno = 10, .items = "No|Yes", .deflt = "No", .help = "#233011"},
    {.name = "checkl", .label = "Check label :", .kind = List, .ctlno = 11, .items = "No|Yes", .deflt = "Yes", .help = "#233012"},
    {.name = "cap", .label = "Cap (x,y,z) :", .ctlno = 12, .maxlen = 32, .help = "#233013"},
};
// clang-format on

const korv::DialogSpec kMoveMediaSpec{
    .caption = "Move media", .controls = kMoveMedia, .verb = "mov med", .ok = "Do it"};

using korv::LibvolColumn;

} // namespace

Tmovemedia_f::Tmovemedia_f(QWidget *owner)
    : Tblockform(owner, kMoveMediaSpec)
{
    setObjectName(QStringLiteral("movemedia_f"));
}

// Registration reads the control table through this function, and the constructor builds the form
// from the same table by way of kMoveMediaSpec, so a control added there reaches both.
std::span<const korv::DialogControl> Tmovemedia_f::controls()
{
    return kMoveMedia;
}

// The volume handed to the dialog goes into the name field, where the user can still change it.
// The pool combo is set to no entry after filling, because a combo box selects its first item by
// itself and a pool nobody chose would then stand in the form.
void Tmovemedia_f::picklists()
{
    edit("name")->setText(mydata);
    korv::fillcombo(combo("stg"),
                    [this](QStringList &l) { return liststgpools(l, QString(), mytcol, mytserv); });
    combo("stg")->setCurrentIndex(-1);
}

// The name is read from the field again and checked here, since the user may have edited it after
// picklists filled it. A refused name shows its error and gives an empty command. No blank is put
// between the name and cmdarg, so cmdarg has to bring its own.
QString Tmovemedia_f::command() const
{
    // One volume: a name with a blank would become two words of the command.
    const korv::Quoted vol = korv::ispname(u"Volume name", edit("name")->text());
    if (!vol) {
        plat::showMessage(QStringLiteral("Error"), vol.error);
        return {};
    }
    return QStringLiteral("mov med ") + vol.text + cmdarg;
}

Tlibvol_f::Tlibvol_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("libvol_f"));
    setWindowTitle(QStringLiteral("Volumes in library"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const auto c = [](const char *caption, int code, const char *select, bool text = true, int place = 0) {
        return ListColumn(QLatin1String(caption), 80, code, QLatin1String(select), 0, text, true, place);
    };
    const QString n;
    // The column order must follow LibvolColumn, because cells are read and written by those
    // indexes. Server is column 0, so library_name lands on kLvLibrary = 1, and the second status
    // column lands on kLvRawstatus = 10. A column inserted in between needs the enum changed with
    // it.
    list = new korv::ListBlock(
        this,
        {c("Server", -1, ""), c("Library", -1001, "library_name"), c("Volume", -1001, "volume_name"),
         c("Status", -101, "status"), c("Last use", -1, "last_use"),
         c("Home element", -1, "home_element", false), c("Owner", -1101, "owner"),
         c("Cleanings", -1, "cleanings_left", true, 5), c("Device type", -1, "devtype", true, 5),
         c("Media type", -1, "mediatype", true, 5), c("Raw status", -1, "status", true, 5)},
        {ListAction(QStringLiteral("Change volume status to private"), QStringLiteral("statpriv"), 0, 1, n,
                    [this] { setstatus(true); }),
         ListAction(QStringLiteral("Change volume status to scratch"), QStringLiteral("statscr"), 0, 1, n,
                    [this] { setstatus(false); }),
         ListAction(QStringLiteral("Check out volume and place in I/O station"), QStringLiteral("checkoutio"),
                    0, 1, n, [this] { checkout(true); }),
         ListAction(QStringLiteral("Check out volume, but leave in library"), QStringLiteral("checkoutleave"),
                    0, 1, n, [this] { checkout(false); }),
         ListAction(QStringLiteral("Move media"), QStringLiteral("movemedia"), 0, 0, n,
                    [this] { movemedia(); }),
         ListAction(
             QStringLiteral("Show volume history for this volume"), QStringLiteral("showhistory"), 0, 0, n,
             [this] { korv::services().startwindow(92, mytserv(), hg->cell(korv::kLvVolume), mytcol()); }),
         {},
         ListAction(
             QStringLiteral("Find volume ..."), QStringLiteral("findvol"), 0, -1, QStringLiteral("F3"),
             [this] { hg->locate(korv::kLvVolume, QStringLiteral("Enter volume to search for :")); })});
    hg = list->hg;
    // Several rows can be selected at once, which is why setstatus and adjustcaptions ask
    // multiselect() and the captions have a plural form.
    hg->setrangeselect(true);

    auto *filters = new QHBoxLayout;
    const auto label = [this, filters](const char *text) {
        filters->addWidget(new QLabel(QLatin1String(text), this));
    };
    librcombo = new QComboBox(this);
    librcombo->setObjectName(QStringLiteral("librcombo"));
    librcombo->setToolTip(QStringLiteral("#007002"));
    statcombo = new QComboBox(this);
    statcombo->setObjectName(QStringLiteral("statcombo"));
    statcombo->setToolTip(QStringLiteral("#007003"));
    // "All states" must stay first: libvolwhere takes index 0 as no filter and uses the text of
    // the others in the condition.
    statcombo->addItems({QStringLiteral("All states"), QStringLiteral("Private"), QStringLiteral("Scratch"),
                         QStringLiteral("Cleaner")});
    ownercombo = new QComboBox(this);
    ownercombo->setObjectName(QStringLiteral("ownercombo"));
    ownercombo->setEditable(true);
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    // A click while the window is still busy is dropped, so a second select does not start on rows
    // that are being built.
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            showcontent();
    });
    label("Library :");
    filters->addWidget(librcombo);
    label("Status :");
    filters->addWidget(statcombo);
    label("Owner :");
    filters->addWidget(ownercombo);
    filters->addWidget(gobut);
    filters->addStretch(1);
    // Index 1 puts the filter row second in the list block's layout, while the count strip below
    // is appended at the end.
    list->layout->insertLayout(1, filters);

    StatusBar = new QWidget(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    m_panels = new QHBoxLayout(StatusBar);
    m_panels->setContentsMargins(0, 0, 0, 0);
    list->layout->addWidget(StatusBar);
    connect(list, &korv::ListBlock::adjusted, this, &Tlibvol_f::adjustcaptions);
    Loaded();
}

// The library and owner choices come from the servers and are read anew here, whereas the status
// choices are fixed in the constructor. All three filters go back to index 0, which means no
// filter. No list is started from here.
void Tlibvol_f::localformshow()
{
    QStringList libs, owners;
    // Choices that could not be read are told; the lists keep their "All" entries.
    tellreadfailure(mylist_library(libs, QStringLiteral("All libraries")));
    tellreadfailure(mylist_owners(owners, QStringLiteral("All owners")));
    librcombo->clear();
    librcombo->addItems(libs);
    ownercombo->clear();
    ownercombo->addItems(owners);
    librcombo->setCurrentIndex(0);
    statcombo->setCurrentIndex(0);
    ownercombo->setCurrentIndex(0);
}

// Selects again with whatever the filters say now. setstatus calls it after a change to one
// volume, and movemedia after its dialog. While the window is busy the call does nothing and is
// not made up for later.
void Tlibvol_f::updatecontent()
{
    if (!busy())
        showcontent();
}

void Tlibvol_f::showcontent()
{
    // The owner combo is editable: its first entry, or nothing typed, lists every owner.
    const QString owner = ownercombo->currentText().trimmed();
    // The text is compared, not the index, because typing into an editable combo box leaves its
    // current index where it was. An owner typed while index 0 is current would otherwise count as
    // all owners.
    const bool allowners = owner.isEmpty() || (ownercombo->count() > 0 && owner == ownercombo->itemText(0));
    const korv::Quoted where =
        korv::libvolwhere(librcombo->currentIndex(), librcombo->currentText(), statcombo->currentIndex(),
                          statcombo->currentText(), allowners ? QString() : owner);
    // A refused filter returns before the build scope opens, so the rows and counts of the
    // previous list stay as they are.
    if (!where) {
        plat::showMessage(QStringLiteral("Error"), where.error);
        return;
    }
    korv::BuildScope scope(*this);
    // The filters make each list another one: its rows widen the columns they need (an owner
    // first met after a list of cleaners without owners).
    hg->fitnextrows();
    const korv::RequestResult read = list->select(scope, QStringLiteral(" from libvolumes") + where.text);
    // Volumes that could not be read are not counted as none.
    plat::StringGrid &rows = hg->buildgrid();
    // The condition is "complete, or at least one row", as || binds tighter than the question
    // mark. If one server fails and others deliver rows, the rows that came are counted. "(not
    // read)" appears only when the read was incomplete and brought nothing.
    const QStringList panels = read.complete() || rows.tag() > 0
                                   ? korv::libvolprepare(rows)
                                   : QStringList{QStringLiteral("Total : (not read)")};
    setpanels(panels);
    list->show();
}

void Tlibvol_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->newrows();
    // The counts go together with the rows, as they would otherwise describe volumes that are no
    // longer listed.
    setpanels({});
    list->show();
}

void Tlibvol_f::setpanels(const QStringList &panels)
{
    // takeAt hands over the layout item but does not delete the label it holds, so both are
    // deleted here. The stretch at the end has no widget, and deleting a null pointer does
    // nothing. On an empty layout takeAt gives null and the loop ends.
    while (QLayoutItem *item = m_panels->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < panels.size(); ++i) {
        auto *p = new QLabel(panels.at(i), StatusBar);
        p->setObjectName(QStringLiteral("panel%1").arg(i));
        p->setAlignment(Qt::AlignCenter);
        p->setFrameShape(QFrame::StyledPanel);
        // 150 pixels a key and 80 the total, wider where a text needs more to show whole.
        p->setFixedWidth(std::max(i + 1 < panels.size() ? 150 : 80, p->sizeHint().width()));
        m_panels->addWidget(p);
    }
    // The stretch takes up the spare width and so keeps the panels at the left. It is an item of
    // the layout too, and the loop above removes it at the next call.
    m_panels->addStretch(1);
}

// Runs on the list block's adjusted signal and fits the menu to the selection. Actions are looked
// up by the names given in the constructor, and a name that is not found is passed over silently,
// so a renamed action would just keep its first caption.
void Tlibvol_f::adjustcaptions()
{
    const bool many = hg->multiselect();
    // Move media takes one volume. This line can only take the enabled state away: an action
    // already disabled for another reason stays disabled.
    if (QAction *a = list->action(QStringLiteral("movemedia")))
        a->setEnabled(a->isEnabled() && !many);
    const auto caption = [this](const char *name, const char *one, const char *several, bool m) {
        if (QAction *a = list->action(QLatin1String(name)))
            a->setText(QLatin1String(m ? several : one));
    };
    caption("statpriv", "Change volume status to private", "Change all selected volumes status to private",
            many);
    caption("statscr", "Change volume status to scratch", "Change all selected volumes status to scratch",
            many);
    caption("checkoutio", "Checkout volume and place in I/O station",
            "Checkout all selected volumes and place in I/O station", many);
}

void Tlibvol_f::setstatus(bool priv)
{
    // Taken before the command goes out, because the callback may run later, when the selection
    // has changed.
    const bool many = hg->multiselect();
    // The window may be closed before the callback runs. The guarded pointer is then null and the
    // refresh is skipped, where a plain this would dangle.
    QPointer<Tlibvol_f> self(this);
    if (hg->docommand(priv ? QStringLiteral("upd libv %s %s stat=priv")
                           : QStringLiteral("upd libv %s %s stat=scr"),
                      korv::kLvLibrary, korv::kLvVolume, [self, many] {
                          // One volume: the list shows its new status; many go on in the background.
                          if (self && !many)
                              self->updatecontent();
                      }))
        list->message(QStringLiteral("Status change has been started"));
}

// Both forms differ only in rem=: b for the I/O station, no to leave the volume in the library.
// The two %s take the library and volume columns, as in setstatus. No callback is passed, so this
// method asks for no refresh.
void Tlibvol_f::checkout(bool remove)
{
    if (hg->docommand(remove ? QStringLiteral("checkout libv %s %s rem=b checkl=n")
                             : QStringLiteral("checkout libv %s %s rem=no checkl=n"),
                      korv::kLvLibrary, korv::kLvVolume))
        list->message(QStringLiteral("Checkout has been started for all selected volumes"));
}

// The dialog is made through the registry by its class name, so it must be registered under
// exactly that name; otherwise, or with no rows, nothing happens. The list is selected again
// afterwards whether or not a command was sent.
void Tlibvol_f::movemedia()
{
    const auto create = korv::dialogcreator(QStringLiteral("Tmovemedia_f"));
    if (!create || hg->rowcount() == 0)
        return;
    rundialog(create(this), hg->cell(korv::kLvVolume));
    updatecontent();
}
