/*
 * Edits the settings for generating backup sets (window 59) and shows and steers their progress
 * (window 60). In window 59 the controls are tied to the fields of one record by numeric tags:
 * localformshow reads the record and the node list and loads the controls, and savedata collects
 * them into a copy and stores both. Two read flags guard that path, since a store replaces the
 * collector's data as a whole. Window 60 reads its rows with one request; its popup actions send a
 * letter through action, which then refreshes the list.
 */
#include "clients/backupsetgen.h"

#include "core/palette.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "display/griddelegate.h"
#include "display/gridmodel.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace korv {

// The hundreds of a tag choose the control type and the kind of record field, the remainder is the
// field's index. Tag 325 puts rec.intv(25) into a spin box, tag 213 puts rec.bol(13) into a check
// box. A control whose class does not fit its tag is skipped.
void backupsetload(const TagBindings &bindings, const tbackupsetrec &rec)
{
    for (const TagBinding &b : bindings) {
        const int t = b.tag;
        if (t >= 101 && t <= 199) {
            if (auto *e = qobject_cast<QLineEdit *>(b.control))
                e->setText(QString::number(rec.intv(t - 100)));
        } else if (t >= 201 && t <= 299) {
            if (auto *c = qobject_cast<QCheckBox *>(b.control))
                c->setChecked(rec.bol(t - 200));
        } else if (t >= 301 && t <= 399) {
            if (auto *s = qobject_cast<QSpinBox *>(b.control))
                s->setValue(rec.intv(t - 300));
        } else if (t >= 401 && t <= 499) {
            if (auto *e = qobject_cast<QLineEdit *>(b.control))
                e->setText(rec.str(t - 400));
        } else if (t >= 501 && t <= 599) {
            if (auto *c = qobject_cast<QComboBox *>(b.control)) {
                // A stored index outside the drop-down's entries shows as no choice instead of a
                // wrong entry.
                const int v = rec.intv(t - 500);
                c->setCurrentIndex(v >= 0 && v < c->count() ? v : -1);
            }
        }
    }
}

// The reverse of backupsetload, with the same tags. It returns an empty string on success, else
// the message for the user. The text fields are checked in a pass of their own before anything is
// written, so a refusal leaves rec unchanged.
QString backupsetsave(const TagBindings &bindings, tbackupsetrec &rec)
{
    for (const TagBinding &b : bindings)
        if (b.tag >= 401 && b.tag <= 499)
            if (auto *e = qobject_cast<QLineEdit *>(b.control);
                e && plat::cp1252::firstUnencodable(e->text().left(40)) >= 0)
                return QStringLiteral("\"%1\" holds characters that cannot be sent to the collector.")
                    .arg(b.field.isEmpty() ? e->objectName() : b.field);
    for (const TagBinding &b : bindings) {
        const int t = b.tag;
        if (t >= 101 && t <= 199) {
            if (auto *e = qobject_cast<QLineEdit *>(b.control)) {
                bool ok = false;
                // Text that is not a whole number is stored as 12: an empty field gives 12, " 6 "
                // gives 6.
                const int v = e->text().trimmed().toInt(&ok);
                rec.setIntv(t - 100, ok ? v : 12);
            }
        } else if (t >= 201 && t <= 299) {
            if (auto *c = qobject_cast<QCheckBox *>(b.control))
                rec.setBol(t - 200, c->isChecked());
        } else if (t >= 301 && t <= 399) {
            if (auto *s = qobject_cast<QSpinBox *>(b.control))
                rec.setIntv(t - 300, s->value());
        } else if (t >= 401 && t <= 499) {
            // Cut to the same 40 characters that the check above looked at.
            if (auto *e = qobject_cast<QLineEdit *>(b.control))
                rec.setStr(t - 400, e->text().left(40));
        } else if (t >= 501 && t <= 599) {
            // A drop-down without a choice passes on -1, which backupsetload shows as no choice
            // again.
            if (auto *c = qobject_cast<QComboBox *>(b.control))
                rec.setIntv(t - 500, c->currentIndex());
        }
    }
    return {};
}

// Splits the names into the two lists of window 59. With known A, B, C and stored "B ", "X", "B",
// the generated list is B and the other A, C: blanks are trimmed, the duplicate is skipped and X
// is dropped because the server no longer has it. With knownread false X stays, so that saving
// after a failed read does not lose it.
BackupsetNodeLists backupsetnodelists(const QStringList &known, const QStringList &stored, bool knownread)
{
    BackupsetNodeLists out;
    for (const QString &s : stored) {
        const QString name = s.trimmed();
        if (name.isEmpty() || out.generated.contains(name))
            continue;
        // Without the server's lists nothing stored is known to be gone: the list stays whole.
        if (!knownread || known.contains(name))
            out.generated.append(name);
    }
    // A known name ends up in exactly one of the lists, even if known holds it twice.
    for (const QString &k : known)
        if (!out.generated.contains(k) && !out.notgenerated.contains(k))
            out.notgenerated.append(k);
    out.generated.sort();
    out.notgenerated.sort();
    return out;
}

} // namespace korv

namespace {

// The names of a select (column 0); false when the server did not answer it (no rows is an
// answer).
bool selectnames(Tjform *w, const QString &select, QStringList &names)
{
    // The names are appended to what the list already holds; localformshow relies on this to
    // collect nodes and node groups in one list.
    plat::StringGrid grid;
    const korv::RequestResult r = w->mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(grid));
    if (r.rc != 0 && r.rc != 11)
        return false;
    // None found: the server's "no match" message is no name.
    for (int i = 0; !r.nomatch && i < r.count; ++i)
        if (!grid.cell(0, i).isEmpty())
            names.append(grid.cell(0, i));
    return true;
}

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// takeItem gives up the ownership of the item and addItem hands it to the other list, so items are
// moved and neither copied nor leaked. The loop runs over the list selectedItems returned, which
// does not change while rows are taken out.
void moveselected(QListWidget *from, QListWidget *to)
{
    for (QListWidgetItem *item : from->selectedItems())
        to->addItem(from->takeItem(from->row(item)));
    to->sortItems();
}

// The position is what gets stored, through tags 533 and 529: n processes stand at index n - 1
// with 2 * n drives, so index 2 is "3 processes (6 drives)". Inserting or reordering entries would
// change the meaning of stored settings.
QStringList processitems()
{
    QStringList out;
    out.append(QStringLiteral("1 process       (2 drives)"));
    for (int n = 2; n <= 10; ++n)
        out.append(QStringLiteral("%1 processes (%2 drives)").arg(n).arg(2 * n));
    return out;
}

} // namespace

// --- window 59 ----------------------------------------------------------------------------------

Tbackupsetset_f::Tbackupsetset_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("backupsetset_f"));
    setWindowTitle(QStringLiteral("Backupset generation setup"));
    capsave = windowTitle();
    auto *top = new QVBoxLayout(this);
    // Registers a control for backupsetload and backupsetsave. A control that is not bound is
    // neither loaded nor saved by them, so the device class and the two node lists are handled
    // separately. The field name serves only the message about a refused text.
    const auto bind = [this](QWidget *w, int tag, const QString &field = {}) {
        bindings.push_back({w, tag, field});
        return w;
    };
    auto *active = new QCheckBox(QStringLiteral("Backupset generation active"), this);
    active->setObjectName(QStringLiteral("active"));
    bind(active, 213);
    top->addWidget(active);

    auto *body = new QHBoxLayout;
    top->addLayout(body);
    auto *ret = new QGroupBox(QStringLiteral("Retention"), this);
    auto *retgrid = new QGridLayout(ret);
    retgrid->addWidget(new QLabel(QStringLiteral("Month          Active    Months to retain"), ret), 0, 0, 1,
                       2);
    static const char *const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    // The month number is the field index of both controls: March has its check box under tag 203
    // and its months to retain under tag 103.
    for (int m = 1; m <= 12; ++m) {
        auto *box = new QCheckBox(QLatin1String(kMonths[m - 1]), ret);
        box->setObjectName(QStringLiteral("month%1").arg(m));
        auto *edit = new QLineEdit(ret);
        edit->setObjectName(QStringLiteral("retain%1").arg(m));
        retgrid->addWidget(box, m, 0);
        retgrid->addWidget(edit, m, 1);
        bind(box, 200 + m);
        bind(edit, 100 + m, QLatin1String(kMonths[m - 1]));
    }
    // The months stay under their heading; room to spare goes below them.
    retgrid->setRowStretch(13, 1);
    body->addWidget(ret);

    auto *right = new QVBoxLayout;
    body->addLayout(right);
    auto *when = new QGroupBox(QStringLiteral("When to start"), this);
    auto *whenform = new QGridLayout(when);
    // Creates a spin box and binds it. The range must be set before the value, because QSpinBox
    // clamps a value to the range in force, 0 to 99 by default. The starting value is replaced
    // when localformshow loads the record.
    const auto spin = [this, &bind](QWidget *parent, const char *name, int lo, int hi, int value, int tag) {
        auto *s = new QSpinBox(parent);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        s->setValue(value);
        bind(s, tag);
        return s;
    };
    whenform->addWidget(new QLabel(QStringLiteral("Day of month to start at the earliest :"), when), 0, 0);
    // 28 is the last day that exists in every month. A stored 0, as in a zeroed record, is clamped
    // and shows as 1.
    whenform->addWidget(spin(when, "startday", 1, 28, 1, 325), 0, 1);
    whenform->addWidget(new QLabel(QStringLiteral("Time of day to start :"), when), 1, 0);
    whenform->addWidget(spin(when, "starthour", 0, 23, 22, 326), 1, 1);
    whenform->addWidget(new QLabel(QStringLiteral("Day of week to start :"), when), 2, 0);
    auto *dow = new QComboBox(when);
    dow->setObjectName(QStringLiteral("startdow"));
    // Stored by position: "Any day" is 0, Monday 1, Sunday 7.
    dow->addItems({QStringLiteral("Any day"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                   QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                   QStringLiteral("Saturday"), QStringLiteral("Sunday")});
    bind(dow, 528);
    whenform->addWidget(dow, 2, 1);
    right->addWidget(when);

    auto *nodes = new QGroupBox(QStringLiteral("Nodes to generate"), this);
    auto *nodegrid = new QGridLayout(nodes);
    listnotgen = new QListWidget(nodes);
    listnotgen->setObjectName(QStringLiteral("listnotgen"));
    listgen = new QListWidget(nodes);
    listgen->setObjectName(QStringLiteral("listgen"));
    for (QListWidget *l : {listnotgen, listgen}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(true);
    }
    butgenerated = new QPushButton(QStringLiteral(">"), nodes);
    butgenerated->setObjectName(QStringLiteral("butgenerated"));
    butnotgenerated = new QPushButton(QStringLiteral("<"), nodes);
    butnotgenerated->setObjectName(QStringLiteral("butnotgenerated"));
    allnodes = new QCheckBox(QStringLiteral("All nodes"), nodes);
    allnodes->setObjectName(QStringLiteral("allnodes"));
    bind(allnodes, 214);
    auto *arrows = new QVBoxLayout;
    arrows->addWidget(butgenerated);
    arrows->addWidget(butnotgenerated);
    nodegrid->addWidget(new QLabel(QStringLiteral("Not generated"), nodes), 0, 0);
    nodegrid->addWidget(new QLabel(QStringLiteral("Generated"), nodes), 0, 2);
    nodegrid->addWidget(listnotgen, 1, 0);
    nodegrid->addLayout(arrows, 1, 1);
    nodegrid->addWidget(listgen, 1, 2);
    nodegrid->addWidget(allnodes, 2, 0);
    right->addWidget(nodes);

    auto *settings = new QGroupBox(QStringLiteral("Settings"), this);
    auto *setgrid = new QGridLayout(settings);
    setgrid->addWidget(new QLabel(QStringLiteral("Destination device class :"), settings), 0, 0);
    // Not bound to a tag: its entries come from the server and may change, so the choice is stored
    // by name in rec.str(1) and not by position.
    combdevclass = new QComboBox(settings);
    combdevclass->setObjectName(QStringLiteral("combdevclass"));
    setgrid->addWidget(combdevclass, 0, 1, 1, 4);
    setgrid->addWidget(new QLabel(QStringLiteral("From"), settings), 1, 0);
    setgrid->addWidget(spin(settings, "busyfrom", 0, 23, 8, 331), 1, 1);
    setgrid->addWidget(new QLabel(QStringLiteral("to"), settings), 1, 2);
    setgrid->addWidget(spin(settings, "busyto", 0, 23, 16, 332), 1, 3);
    auto *busyuse = new QComboBox(settings);
    busyuse->setObjectName(QStringLiteral("busyuse"));
    busyuse->addItems(processitems());
    bind(busyuse, 533);
    setgrid->addWidget(new QLabel(QStringLiteral("use"), settings), 1, 4);
    setgrid->addWidget(busyuse, 1, 5);
    setgrid->addWidget(new QLabel(QStringLiteral("The rest of the day use :"), settings), 2, 0);
    auto *restuse = new QComboBox(settings);
    restuse->setObjectName(QStringLiteral("restuse"));
    restuse->addItems(processitems());
    bind(restuse, 529);
    setgrid->addWidget(restuse, 2, 1, 1, 4);
    setgrid->addWidget(new QLabel(QStringLiteral("TOC generation :"), settings), 3, 0);
    auto *toc = new QComboBox(settings);
    toc->setObjectName(QStringLiteral("toc"));
    // Stored by position as well, so the order of the entries must not change.
    toc->addItems({QStringLiteral("Preferred"), QStringLiteral("Yes"), QStringLiteral("No")});
    bind(toc, 534);
    setgrid->addWidget(toc, 3, 1, 1, 4);
    right->addWidget(settings);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    butok = new QPushButton(QStringLiteral("&Ok"), this);
    butok->setObjectName(QStringLiteral("butok"));
    butcancel = new QPushButton(QStringLiteral("&Cancel"), this);
    butcancel->setObjectName(QStringLiteral("butcancel"));
    buttons->addWidget(butok);
    buttons->addWidget(butcancel);
    top->addLayout(buttons);

    connect(butok, &QPushButton::clicked, this, [this] { butokClick(); });
    connect(butcancel, &QPushButton::clicked, this, [this] { butcancelClick(); });
    connect(butgenerated, &QPushButton::clicked, this, [this] { butgeneratedClick(); });
    connect(butnotgenerated, &QPushButton::clicked, this, [this] { butnotgeneratedClick(); });
    // toggled also fires when backupsetload changes the box, but not when the box already has the
    // loaded state; localformshow therefore calls allnodesClick itself.
    connect(allnodes, &QCheckBox::toggled, this, [this] { allnodesClick(); });
    Loaded();
}

// Fills the window in a fixed order: the server's device classes and node names, then the settings
// record, then the stored node list. The device class can be chosen only after its entries exist,
// and the stored names are compared with the known ones.
void Tbackupsetset_f::localformshow()
{
    // Record and flag are reset first, so nothing from an earlier showing can be saved if the read
    // below fails.
    rec.clear();
    recordread.setread(false);
    QStringList devclasses;
    selectnames(this, QStringLiteral("select devclass_name from devclasses where devtype<>'DISK'"),
                devclasses);
    combdevclass->clear();
    combdevclass->addItems(devclasses);
    QStringList known;
    bool knownread =
        selectnames(this, QStringLiteral("select node_name from nodes where nodetype='CLIENT'"), known);
    // Node groups may be generated too, where the version check allows asking for them. The lists
    // count as read only if both selects were answered. selectnames stands left of the && so that
    // the groups are fetched even after the node select failed.
    if (checkvers(559))
        knownread =
            selectnames(this, QStringLiteral("select nodegroup_name from nodegroup"), known) && knownread;

    const korv::RecordResult r =
        korv::readRecord('M', tbackupsetrec::kSize, mytcol(), mytserv(), {}, {}, this);
    // A collector that holds no settings for the server yet answers nothing: the zeroed record
    // shows, with no drop-down chosen, and may be saved. A failed, cut or wrong-sized reply is
    // no record.
    const bool norecord = r.rc == 0 && r.bytes.isEmpty();
    recordread.setread(norecord || (r.complete() && rec.assign(r.bytes)));
    if (!recordread.isread())
        plat::showMessage(
            QStringLiteral("Error"),
            QStringLiteral("The backupset generation settings could not be read from the collector. "
                           "They cannot be saved now, so that the collector's settings are not "
                           "overwritten."));
    // This runs after a failed read too: the controls then show rec as it stands, and savedata
    // refuses to store it.
    korv::backupsetload(bindings, rec);
    // Loading the zeros of an empty record has just chosen the first entry of the bound
    // drop-downs, "Any day" for instance, as if someone had set it. Index -1 shows that nothing is
    // set yet.
    if (norecord)
        for (const korv::TagBinding &b : bindings)
            if (auto *c = qobject_cast<QComboBox *>(b.control); c && b.tag >= 501 && b.tag <= 599)
                c->setCurrentIndex(-1);
    // findText returns -1 for a class the server no longer has. Nothing is chosen then, and
    // savedata leaves the stored name as it is.
    combdevclass->setCurrentIndex(combdevclass->findText(rec.str(1)));

    plat::StringGrid text;
    const korv::RequestResult j = mydocmd(u'J', {}, {}, {}, {}, korv::Receiver::of(text));
    // This flag is separate from the one for the record. A reply with rc 0 and no rows is a valid
    // empty list and may be saved over.
    nodesread.setread(j.rc == 0);
    // The list arrives as one text in a single cell, a name per line: "A\r\nB\r\n" becomes A and
    // B. savedata sends it back joined by the same line breaks.
    const QStringList stored =
        j.rc == 0 && j.count > 0
            ? text.cell(0, 0).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)
            : QStringList();
    const korv::BackupsetNodeLists lists = korv::backupsetnodelists(known, stored, knownread);
    listnotgen->clear();
    listnotgen->addItems(lists.notgenerated);
    listgen->clear();
    listgen->addItems(lists.generated);
    for (QListWidget *l : {listnotgen, listgen})
        if (l->count() > 0)
            l->setCurrentRow(0);
    // Brings the lists and arrows in line with the "All nodes" box even if loading did not toggle
    // it.
    allnodesClick();
}

// Stores the record first and the node list second, and returns true only if both were accepted.
// If the second store fails, the settings are already saved and the window stays open; another Ok
// sends both again.
bool Tbackupsetset_f::savedata()
{
    // Both are stored whole: neither is stored unless both were read.
    if (!recordread.maystore() || !nodesread.maystore())
        return false;
    // The controls are collected into a copy, so a refused input or a failed store leaves rec as
    // it was read.
    tbackupsetrec out = rec;
    // With no class chosen the copy keeps the name that was read.
    if (combdevclass->currentIndex() >= 0 && !out.setStr(1, combdevclass->currentText().left(40))) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("The device class name cannot be stored."));
        return false;
    }
    const QString refused = korv::backupsetsave(bindings, out);
    if (!refused.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), refused);
        return false;
    }
    // A store the collector refuses is told; the window stays open with what the user set.
    if (!korv::reportstored(korv::upload('E', out.bytes(), mytcol(), mytservnum(), mytserv()),
                            QStringLiteral("The backupset generation settings were not saved"), mytcol()))
        return false;
    // From here on rec matches what the collector accepted, even if the node list below is
    // refused.
    rec = out;
    plat::StringGrid none;
    // The content of the generated list is sent even while "All nodes" has it disabled, so the
    // selection is still there when the box is cleared later.
    const korv::RequestResult k =
        mydocmd(u'K', items(listgen).join(QStringLiteral("\r\n")), {}, {}, {}, korv::Receiver::of(none));
    return korv::reportstored(k.rc, QStringLiteral("The nodes to generate were not saved"), mytcol());
}

void Tbackupsetset_f::butokClick()
{
    // A click during a running request is ignored, so a second store cannot start before the first
    // has ended.
    if (busy())
        return;
    if (savedata())
        close();
}

void Tbackupsetset_f::butcancelClick()
{
    close();
}

void Tbackupsetset_f::butgeneratedClick()
{
    moveselected(listnotgen, listgen);
}

void Tbackupsetset_f::butnotgeneratedClick()
{
    moveselected(listgen, listnotgen);
}

// Only enables or disables the lists and arrows; their content is kept and still saved.
void Tbackupsetset_f::allnodesClick()
{
    const bool on = !allnodes->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{listnotgen, listgen, butgenerated, butnotgenerated})
        w->setEnabled(on);
}

// --- window 60 ----------------------------------------------------------------------------------

namespace {

// The window paints its cells itself, each in the colour gethgcolor gives it: the column the
// rows are sorted by keeps them too, untinted.
class StatCellDelegate : public QStyledItemDelegate
{
public:
    // The frame is the delegate's parent and so deletes it, which keeps m_frame valid for as long
    // as the delegate is in use.
    explicit StatCellDelegate(Theadgrid_f *frame)
        : QStyledItemDelegate(frame)
        , m_frame(frame)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        korv::HeadgridCell cell = m_frame->cellinfo(index.column(), index.row());
        cell.sortcolumn = false;
        painter->setFont(option.font);
        korv::paintHeadgridCell(*painter, option.rect, cell);
    }

private:
    Theadgrid_f *m_frame;
};

} // namespace

Tbackupsetstat_f::Tbackupsetstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("backupsetstat_f"));
    setWindowTitle(QStringLiteral("Backupset generation status"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // The reply goes into the rows unmapped, so the columns must follow its order. redoselbutClick
    // reads the node from column 0 and gethgcolor the status from column 1; moving a column means
    // changing them too.
    list = new korv::ListBlock(
        this,
        // Every cell takes its colour from the window (gethgcolor).
        {ListColumn(QStringLiteral("Node"), 120, korv::kCodeOwnerColour, {}, 0, true, true),
         ListColumn(QStringLiteral("Status"), 120, korv::kCodeOwnerColour, {}, 0, true, true),
         ListColumn(QStringLiteral("Start time"), 120, korv::kCodeOwnerColour, {}, 0, true, true),
         ListColumn(QStringLiteral("Stop time"), 120, korv::kCodeOwnerColour, {}, 0, true, true),
         ListColumn(QStringLiteral("Elapsed time"), 80, korv::kCodeOwnerColour, {}, 0, true, true),
         // A count, sorted as a number: the filter offers text columns only.
         ListColumn(QStringLiteral("Objects"), 80, korv::kCodeOwnerColour, {}, 0, false, true)},
        {},
        {ListAction(QStringLiteral("Do all not successfull"), QStringLiteral("redofailbut"), 0, 0, n,
                    [this] { redofailbutClick(); }),
         ListAction(QStringLiteral("Do selected"), QStringLiteral("redoselbut"), 0, 0, n,
                    [this] { redoselbutClick(); }),
         ListAction(QStringLiteral("Force doing all"), QStringLiteral("redoallbut"), 0, -1, n,
                    [this] { redoallbutClick(); }),
         ListAction(QStringLiteral("Stop initiating more backupsets"), QStringLiteral("stopbut"), 0, -1, n,
                    [this] { stopbutClick(); })});
    // The view does not take ownership of a delegate; this one belongs to the frame passed to it.
    list->hg->localgrid->setItemDelegate(new StatCellDelegate(list->hg));
    Loaded();
}

// The letter "A" requests the status rows, while the other letters sent with the same request, in
// the handlers below, ask for an action.
void Tbackupsetstat_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->report(scope, mydocmd(u'W', QStringLiteral("A"), {}, {}, {}, korv::Receiver::of(list->newrows())));
    list->show();
}

// The status is compared exactly, case included, and comes before the selection colour, so a
// failed row that is selected keeps its light red status cell. Running is light blue and Success
// light green.
int32_t Tbackupsetstat_f::gethgcolor(int col, int row, int32_t org)
{
    // $BBGGRR. The cells lie on white, not on the frame's alternate rows; the selected row on
    // the selection yellow, except where a status colours its cell.
    if (col == 1) {
        const QString status = list->hg->cellat(1, row);
        if (status == u"Running")
            return 0xFF8080;
        if (status == u"Failed")
            return 0x8080FF;
        if (status == u"Success")
            return 0x80FF80;
    }
    // org serves only to recognise the selected row; any other colour the frame proposes becomes
    // white.
    return org == int32_t(korv::palette::kYellow) ? org : 0xFFFFFF;
}

// Sends one letter, with a node where the action needs it, and reports a refusal. The list is
// refreshed in either case, so it shows the collector's state and not the assumed effect.
void Tbackupsetstat_f::action(const QString &sub, const QString &node)
{
    plat::StringGrid none;
    korv::reportstored(mydocmd(u'W', sub, node, {}, {}, korv::Receiver::of(none)).rc,
                       QStringLiteral("The backup set generation was not told"), mytcol());
    updatecontent();
}

void Tbackupsetstat_f::redoallbutClick()
{
    action(QStringLiteral("T"));
}

void Tbackupsetstat_f::redoselbutClick()
{
    const QString node = list->hg->cell(0);
    // With no node in the row there is nothing to name in the request, so nothing is sent.
    if (node.isEmpty())
        return;
    action(QStringLiteral("B"), node);
}

void Tbackupsetstat_f::redofailbutClick()
{
    action(QStringLiteral("C"));
}

// Like the other handlers it does not ask first: the letter is sent as soon as the entry is
// chosen.
void Tbackupsetstat_f::stopbutClick()
{
    action(QStringLiteral("D"));
}
