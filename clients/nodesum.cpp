/*
 * Shows one node's definition, file spaces, occupancy, schedules and comment in one window and
 * runs commands on them. Opening the window fills the node combo; choosing a node leads to
 * buildcontent, which sends its selects in parallel, reads the definition text meanwhile, waits,
 * and hands each outcome to the list concerned. It also sets node and domain: the delete, rename
 * and association commands name that node, not the combo's current text. After such a command has
 * worked the whole node is read again. The rename dialog at the end gets node, id and present name
 * from renfiClick.
 */
#include "clients/nodesum.h"

#include "clients/clisched.h"
#include "clients/clischeddlg.h"
#include "clients/updnode.h"
#include "core/choicesread.h"
#include "core/cmdrun.h"
#include "core/picklists.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "core/winservices.h"
#include "display/gengrid.h"
#include "display/getselgrid.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "display/tcolor.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"
#include "wire/protocol.h"
#include "wire/quoting.h"
#include "wire/utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace korv {

QStringList nodesumlines(const QByteArray &raw)
{
    QStringList lines = plat::cp1252::decode(raw).split(u'\n');
    // From the end backwards, so that removing a line does not shift the ones still to be looked
    // at.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QString &l = lines[i];
        // Split at the line feed, a line that ended in CR LF still has its carriage return.
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.trimmed().isEmpty() || l.contains(QLatin1String("ANS800")))
            lines.removeAt(i);
    }
    return lines;
}

// The first colon divides the line, so a time in the value stays whole: "Last access: 10:15" gives
// "Last access:" and " 10:15", the colon with the label and the blank with the value. The value is
// cut at 255 characters; a line without a colon comes back whole in value.
NodesumLine nodesumsplit(const QString &line)
{
    const qsizetype at = line.indexOf(u':');
    if (at < 0)
        return {false, {}, line};
    return {true, line.left(at + 1), line.mid(at + 1).left(255)};
}

// An SQL sum over no rows has no value, so a blank counts as 0 and a node that stores nothing
// shows zeros rather than gaps. Both figures are formatted for the console's locale.
QString nodesumtotals(const QString &files, const QString &mb)
{
    const FormatLocale &loc = consolelocale();
    const QString f = files.trimmed().isEmpty() ? QStringLiteral("0") : files.trimmed();
    const QString m = mb.trimmed().isEmpty() ? QStringLiteral("0") : mb.trimmed();
    return QStringLiteral("Total files : ") + groupdigits(f, loc) + QStringLiteral("   Total occupancy : ") +
           formatmb(m, true, loc);
}

// Node, id and new name are checked in that order and the first one refused sets error, which must
// not be null; on success error is left untouched. With force and id 3 the command ends in "3 <new
// name> namet=fsid force=yes".
std::optional<QString> renfilespacecommand(const QString &node, const QString &id, const QString &newname,
                                           bool force, QString *error)
{
    const Quoted n = ispname(u"Node", node);
    const Quoted i = ispnumber(u"Filespace id", id, 0, 2147483647);
    const Quoted name = ispvalue(u"New name", newname);
    for (const Quoted *q : {&n, &i, &name})
        if (!*q) {
            *error = q->error;
            return std::nullopt;
        }
    // All three go in with one arg call: in a chain of calls a "%2" inside the node name would be
    // replaced by the next value.
    return QStringLiteral("ren fi %1 %2 %3 namet=fsid").arg(n.text, i.text, name.text) +
           (force ? QStringLiteral(" force=yes") : QString());
}

} // namespace korv

namespace {

constexpr int kFsIdCol = 5;
// The names of the stored heights of the four panels from top to bottom and, at the same index,
// the heights used when nothing is stored.
const char *const kHeights[] = {"nodesum_1", "nodesum_2", "nodesum_3", "nodesum_4"};
const int kDesigned[] = {220, 120, 120, 120};

// A definition line: on the selection colour, the label right-aligned in the left half and the
// value from the middle plus 5 pixels; a line without ":" whole from the left.
class DefinitionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        // The base class paint is not called, so a selected line looks like the others.
        painter->fillRect(option.rect, korv::tcolor(korv::palette::kYellow));
        painter->setPen(Qt::black);
        const QRect r = option.rect;
        const korv::NodesumLine l = korv::nodesumsplit(index.data().toString());
        if (l.split) {
            // The middle of the list box, whatever the width of the line's text.
            const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget);
            // In a box 400 pixels wide the label ends at 200 and the value begins at 205, so the
            // values of all lines start in one column.
            const int mid = view ? view->viewport()->width() / 2 : r.left() + r.width() / 2;
            painter->drawText(QRect(r.left(), r.top(), mid - r.left(), r.height()),
                              Qt::AlignRight | Qt::AlignVCenter, l.label);
            painter->drawText(QRect(mid + 5, r.top(), r.right() - mid - 5, r.height()), Qt::AlignVCenter,
                              l.value);
        } else {
            painter->drawText(r, Qt::AlignVCenter, l.value);
        }
        painter->restore();
    }
    // An item is as wide as the list box: a line longer than the box is cut at its right edge
    // rather than widening every item.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

} // namespace

Tnodesum_f::Tnodesum_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodesum_f"));
    setWindowTitle(QStringLiteral("Single node summary"));
    capsave = windowTitle();
    using korv::ListAction;
    using C = korv::ListColumn;
    const QString n;
    auto *col = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Node :"), this));
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    nodecombo->setMinimumWidth(200);
    row->addWidget(nodecombo);
    row->addStretch(1);
    col->addLayout(row);

    // The lists become the left side of this splitter and the buttons with the comment the right
    // one. localformshow and localclosequery rely on that order: index 1 is the width that is
    // stored.
    sides = new QSplitter(Qt::Horizontal, this);
    sides->setObjectName(QStringLiteral("sides"));
    col->addWidget(sides, 1);
    panels = new QSplitter(Qt::Vertical, sides);
    panels->setObjectName(QStringLiteral("panels"));
    datalist = new QListWidget(panels);
    datalist->setObjectName(QStringLiteral("datalist"));
    datalist->setItemDelegate(new DefinitionDelegate(datalist));
    auto *fihost = new QWidget(panels);
    auto *ochost = new QWidget(panels);
    auto *schost = new QWidget(panels);
    for (QWidget *w : {static_cast<QWidget *>(datalist), fihost, ochost, schost})
        panels->addWidget(w);

    // The %1 takes a word with its leading blank: " archive" gives "delete all archive data", an
    // empty one "delete all data".
    const QString ask = QStringLiteral("Are you sure you want to delete all%1 data from this filespace ?");
    // clang-format off
    hgfi = new korv::ListBlock(this, fihost, QStringLiteral("hgfi"), 1,
        {C(QStringLiteral("Filespace"), 120, -1001, QStringLiteral("filespace_name")),
         C(QStringLiteral("Type"), 80, -1, QStringLiteral("filespace_type")),
         C(QStringLiteral("Capacity"), 70, -3, QStringLiteral("capacity"), 0, false),
         C(QStringLiteral("% Utilized"), 70, -1, QStringLiteral("pct_util"), 0, false),
         C(QStringLiteral("Last backup"), 150, -8, QStringLiteral("backup_end")),
         C(QStringLiteral("ID"), 30, -1, QStringLiteral("filespace_id"), 0, false)},
        {ListAction(QStringLiteral("Delete all data from the filespace"), QStringLiteral("delfiall"), 0, 0, n,
                    [this, ask] { delfiClick(ask.arg(QString()), QString()); }),
         ListAction(QStringLiteral("Delete archive data from the filespace"), QStringLiteral("delfiarch"), 0, 0, n,
                    [this, ask] { delfiClick(ask.arg(QStringLiteral(" archive")), QStringLiteral(" t=ar")); }),
         ListAction(QStringLiteral("Delete backup data from the filespace"), QStringLiteral("delfiback"), 0, 0, n,
                    [this, ask] { delfiClick(ask.arg(QStringLiteral(" backup")), QStringLiteral(" t=ba")); }),
         ListAction(QStringLiteral("Rename filespace"), QStringLiteral("renfi"), 0, 0, n, [this] { renfiClick(); })});
    // The number after a block's name is its grid tag, by which getquery recognises the file space
    // grid (1). The columns follow the order of the occupancy select, and the last one carries
    // 610, the version buildcontent tests before it asks for reporting_mb.
    hgoc = new korv::ListBlock(this, ochost, QStringLiteral("hgoc"), 4,
        {C(QStringLiteral("Type"), 60, -1, QStringLiteral("type")),
         C(QStringLiteral("Filespace"), 120, -1, QStringLiteral("filespace_name")),
         C(QStringLiteral("Storage pool"), 120, -1001, QStringLiteral("stgpool_name")),
         C(QStringLiteral("# of files"), 60, -1, QStringLiteral("num_files"), 0, false),
         C(QStringLiteral("Phy. Occ."), 100, -3, QStringLiteral("physical_mb"), 0, false),
         C(QStringLiteral("Log. Occ."), 100, -3, QStringLiteral("logical_mb"), 0, false),
         C(QStringLiteral("Rep. Occ."), 100, -3, QStringLiteral("reporting_mb"), 610, false)});
    hgsc = new korv::ListBlock(this, schost, QStringLiteral("hgsc"), 3,
        {C(QStringLiteral("Domain"), 100, -1001, QStringLiteral("domain_name")),
         C(QStringLiteral("Schedule name"), 140, -1001, QStringLiteral("schedule_name")),
         C(QStringLiteral("Action"), 100, -1, QStringLiteral("action")),
         C(QStringLiteral("Start time"), 80, -1, QStringLiteral("starttime")),
         C(QStringLiteral("Period"), 60, -1, QStringLiteral("period")),
         C(QStringLiteral("Unit"), 60, -1, QStringLiteral("perunits")),
         C(QStringLiteral("Day of week"), 80, -1, QStringLiteral("dayofweek"))},
        {ListAction(QStringLiteral("Define association(s)"), QStringLiteral("defassoc"), 0, -1, n, [this] { defassocClick(); }),
         ListAction(QStringLiteral("Delete association"), QStringLiteral("delassoc"), 0, 0, n, [this] { delassocClick(); }),
         ListAction(QStringLiteral("Define onetime client action..."), QStringLiteral("cliaction"), 0, -1, n, [this] { cliactionClick(); }),
         ListAction(QStringLiteral("Run this schedule now"), QStringLiteral("runnow"), 0, 0, n, [this] { runnowClick(); })});
    // clang-format on
    occsum = new QLabel(ochost);
    occsum->setObjectName(QStringLiteral("occsum"));
    hgoc->layout->insertWidget(0, occsum);

    // The right-hand panel: the node's windows, then its comment.
    auto *right = new QWidget(sides);
    right->setObjectName(QStringLiteral("Panel6"));
    auto *rcol = new QVBoxLayout(right);
    auto button = [this, right, rcol](const char *caption, const char *name) {
        auto *b = new QPushButton(QLatin1String(caption), right);
        b->setObjectName(QLatin1String(name));
        rcol->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    updnodebut = button("Update node", "updnodebut");
    connect(updnodebut, &QPushButton::clicked, this, &Tnodesum_f::updnodeClick);
    // win is the number given to startwindow; 0 stands for the replication status, which openClick
    // shows in another way. repl marks the entries that need server version 6.3.
    const struct
    {
        const char *caption, *name;
        int win;
        bool repl;
    } opens[] = {
        {"Occupancy detail", "occdetbut", 186, false},     {"Session summary", "sessumbut", 40, false},
        {"Node access", "nodeaccbut", 64, false},          {"2 year history", "hist2but", 23, false},
        {"BA client activity", "baactbut", 19, false},     {"Schedule status", "schedstatbut", 6, false},
        {"Files not backed up", "notbackbut", 108, false}, {"30 day event history", "ev30but", 62, false},
        {"Replication status", "replstatbut", 0, true},    {"Replication history", "replhistbut", 192, true}};
    // The lambda copies win and repl, because the array is gone by the time a button is clicked.
    for (const auto &o : opens)
        connect(button(o.caption, o.name), &QPushButton::clicked, this,
                [this, win = o.win, repl = o.repl] { openClick(win, repl); });
    butexp1 = button("Expand/collapse", "butexp1");
    connect(butexp1, &QPushButton::clicked, this, &Tnodesum_f::butexp1Click);
    rcol->addWidget(new QLabel(QStringLiteral("Comment :"), right));
    comment = new QPlainTextEdit(right);
    comment->setObjectName(QStringLiteral("comment"));
    rcol->addWidget(comment, 1);
    auto *combuttons = new QHBoxLayout;
    combuttons->setObjectName(QStringLiteral("Panel8"));
    for (const auto &[caption, name] :
         {std::pair{"Save", "savecombut"}, std::pair{"Full edit", "fulleditbut"}}) {
        auto *b = new QPushButton(QLatin1String(caption), right);
        b->setObjectName(QLatin1String(name));
        combuttons->addWidget(b);
        if (QLatin1String(name) == u"savecombut")
            connect(b, &QPushButton::clicked, this, [this] { savecommentClick(); });
        else
            connect(b, &QPushButton::clicked, this, &Tnodesum_f::fulleditClick);
    }
    rcol->addLayout(combuttons);
    sides->addWidget(panels);
    sides->addWidget(right);
    // When the window grows the left side takes the extra width and the right one keeps its own.
    sides->setStretchFactor(0, 1);

    // activated comes from a choice by the user and not from setCurrentIndex, so localformshow can
    // preselect a node without starting a read here.
    connect(nodecombo, &QComboBox::activated, this, [this] { nodecomboClick(); });
    resize(1100, 800);
    Loaded();
}

void Tnodesum_f::localformshow()
{
    QList<int> heights;
    for (int i = 0; i < 4; ++i)
        heights << readregint(QLatin1String(kHeights[i]), kDesigned[i]);
    panels->setSizes(heights);
    const int rightwidth = readregint(QStringLiteral("nodesum_6"), -1);
    if (rightwidth > 0) {
        // In a window 1100 wide with a handle of 5 and a stored width of 300 the left side gets
        // 795. A stored width that would leave it less than 50 gives it 60, so that the lists do
        // not vanish. With nothing stored (-1) the splitter divides the width itself.
        int left = width() - sides->handleWidth() - rightwidth;
        if (left < 50)
            left = 60;
        sides->setSizes({left, rightwidth});
    }
    collapsed = false;
    korv::fillcombo(nodecombo, [this](QStringList &l) {
        return listnodes(l, QStringLiteral(" "), QString(), mytcol(), mytserv());
    });
    // A preselected node that is not in the list falls back to index 0, which the rest of the
    // class treats as no node chosen.
    const int at = initselect.isEmpty() ? -1 : nodecombo->findText(initselect);
    nodecombo->setCurrentIndex(at >= 0 ? at : 0);
    datalist->clear();
    // Without the list of nodes there is no node to show: the lists were not read.
    const bool listed = korv::choicesread(nodecombo);
    // The lists are emptied and shown at once, so that no rows of an earlier node stay; when the
    // nodes could not be read they are marked as not read, which differs from merely empty.
    for (korv::ListBlock *b : {hgfi, hgoc, hgsc}) {
        b->newrows();
        b->show();
        b->hg->setnotread(!listed);
    }
}

void Tnodesum_f::nodecomboClick()
{
    if (busy())
        return;
    updatecontent();
    updnodebut->setFocus();
}

void Tnodesum_f::buildcontent()
{
    if (nodecombo->currentIndex() <= 0)
        return;
    korv::BuildScope scope(*this);
    node = nodecombo->currentText().trimmed();
    datalist->clear();
    occsum->clear();
    // The name is needed in two forms: as a string literal for the selects and as a command
    // argument for the definition query. If either is refused the build fails here, before the
    // grids get new rows.
    const korv::Quoted lit = korv::sqlstring(u"Node", node);
    const korv::Quoted name = korv::ispname(u"Node", node);
    if (!lit || !name) {
        plat::showMessage(QStringLiteral("Error"), !lit ? lit.error : name.error);
        scope.fail();
        return;
    }
    // Below version 6.1 reporting_mb is left out of the occupancy select and the total is summed
    // over physical_mb instead.
    const bool reporting = checkvers(610);
    const QString where = QStringLiteral(" where node_name=") + lit.text;
    plat::StringGrid &fi = hgfi->newrows();
    plat::StringGrid &oc = hgoc->newrows();
    plat::StringGrid &sc = hgsc->newrows();
    // The selects write into these grids while they run, so the grids must live until
    // waitformydoparcmd has returned.
    plat::StringGrid dom, sums;
    // Each select's slot; one that found no free parallel slot was not sent.
    const auto parallel = [&](const QString &select, plat::StringGrid &into) {
        return mydoparcmd(u'S', select, {}, {}, {}, into).slot;
    };
    const int domslot = parallel(QStringLiteral("select domain_name from nodes") + where, dom);
    const int fislot = parallel(QStringLiteral("select ") + buildselcols(hgfi->selcols()) +
                                    QStringLiteral(" from filespaces") + where,
                                fi);
    const int ocslot =
        parallel(QStringLiteral("select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb") +
                     (reporting ? QStringLiteral(",reporting_mb") : QString()) +
                     QStringLiteral(" from occupancy") + where,
                 oc);
    const int sumslot =
        parallel(QStringLiteral("select sum(num_files),sum(%1) from occupancy")
                         .arg(reporting ? QStringLiteral("reporting_mb") : QStringLiteral("physical_mb")) +
                     where,
                 sums);
    // %1 stands twice and arg replaces both, so each subselect is limited to this node.
    const int scslot = parallel(
        QStringLiteral("select domain_name,schedule_name,action,starttime,period,perunits,dayofweek from "
                       "client_schedules where domain_name in (select domain_name from associations%1) and "
                       "schedule_name in (select schedule_name from associations%1)")
            .arg(where),
        sc);
    // The definition text comes whole, however long, while the selects run.
    QByteArray raw;
    const korv::RequestResult text =
        mydocmd(u'X', QStringLiteral("B"), QStringLiteral("-displ=list q no %1 T=any f=d").arg(name.text), {},
                {}, korv::Receiver::of(raw, proto::kMaxReplyLen));
    const korv::RequestResult par = waitformydoparcmd();
    // Each select's outcome goes to the list it fills, so that a list whose read failed says so
    // and the others keep what they read.
    const auto outcome = [&](int slot) {
        korv::RequestResult r;
        r.asked = 1;
        r.cancelled = par.cancelled;
        const int rc = slot < 0 ? proto::kRcRefused : parthreadrc[size_t(slot)];
        if (!par.cancelled || rc != proto::kRcNoReply)
            r.record(mytserv(), mytcol(), rc);
        return r;
    };
    // Collapsed, the lists and their status lines are hidden: the top bar tells what they could
    // not read.
    const auto report = [&](korv::ListBlock *b, const korv::RequestResult &r) {
        b->report(scope, r);
        if (collapsed)
            scope.take(r);
        return r.complete();
    };
    report(hgfi, outcome(fislot));
    // The definition list is a plain list widget without a status line, so a failure to read its
    // text is told by the file space list next to it.
    report(hgfi, text);
    report(hgoc, outcome(ocslot));
    const bool sumread = report(hgoc, outcome(sumslot));
    // Associations are defined in the node's domain: one not read leaves none to define.
    const bool domread = report(hgsc, outcome(domslot));
    report(hgsc, outcome(scslot));
    if (text.rc == 0)
        datalist->addItems(korv::nodesumlines(raw));
    // A domain that was not read or not found empties the member, so that defassocClick cannot go
    // on with the domain of the node shown before.
    domain = domread && dom.rowCount() > 0 && dom.tag() > 0 ? dom.cell(0, 0).trimmed() : QString();
    for (korv::ListBlock *b : {hgfi, hgoc, hgsc})
        b->show();
    // A sum that was read but gave no row ends in zeros; a failed one says "(not read)", since
    // zeros would look like a node without data.
    const bool sum = sums.tag() > 0 && sums.rowCount() > 0;
    occsum->setText(
        sumread ? korv::nodesumtotals(sum ? sums.cell(0, 0) : QString(), sum ? sums.cell(1, 0) : QString())
                : QStringLiteral("Total files : (not read)   Total occupancy : (not read)"));
    getcomment();
}

// commentread remembers whether the box holds the stored comment. After a failed read it does not,
// and savecommentClick asks maystore before it sends anything, so that text which was never loaded
// does not replace the comment on the server. A read that gives no row means there is no comment
// and empties the box.
void Tnodesum_f::getcomment()
{
    plat::StringGrid g;
    const korv::RequestResult r =
        mydocmd(u'O', QStringLiteral("U"), korv::commentfile(node), {}, {}, korv::Receiver::of(g));
    commentread.setwhat(QStringLiteral("The comment for ") + node);
    commentread.setread(r.rc == 0);
    korv::shownotread(comment, !commentread.isread());
    if (commentread.isread())
        comment->setPlainText(g.rowCount() > 0 && g.tag() > 0 ? g.cell(0, 0) : QString());
}

bool Tnodesum_f::savecommentClick()
{
    if (nodecombo->currentIndex() <= 0 || node.isEmpty() || busy() || !commentread.maystore())
        return false;
    const QString file = korv::commentfile(node);
    const QString text = comment->toPlainText();
    // A box with only blanks in it means delete, anything else is stored. The two requests take
    // the file name in different places: as the third argument when storing, as the fourth when
    // deleting.
    const bool keep = !text.trimmed().isEmpty();
    int rc = 0;
    if (keep)
        testcmd(u'P', QStringLiteral("N"), file, text, {}, mytserv(), {}, mytcol(), rc, this, 0);
    else
        testcmd(u'Y', QStringLiteral("C"), {}, file, {}, mytserv(), {}, mytcol(), rc, this, 0);
    // The text stays in the box whatever the answer, to be saved again.
    return korv::reportstored(rc,
                              QStringLiteral("The comment for %1 was not %2")
                                  .arg(node, keep ? QStringLiteral("saved") : QStringLiteral("deleted")),
                              mytcol());
}

void Tnodesum_f::fulleditClick()
{
    if (nodecombo->currentIndex() <= 0 || node.isEmpty())
        return;
    if (do_comment(node))
        getcomment();
}

bool Tnodesum_f::localclosequery()
{
    // While collapsed the three lower panels are hidden and the splitter gives 0 for them; saving
    // that would lose their heights, so the values stored earlier are kept.
    if (!collapsed) {
        const QList<int> heights = panels->sizes();
        for (int i = 0; i < 4 && i < heights.size(); ++i)
            writeregint(QLatin1String(kHeights[i]), heights.at(i));
        if (sides->sizes().size() > 1)
            writeregint(QStringLiteral("nodesum_6"), sides->sizes().at(1));
    }
    return true;
}

// Folds the three lists away so that the definition has the whole height, and unfolds them with
// the heights they had. The sizes are taken before anything is hidden or shown, because the
// splitter deals out the space anew at each such step.
void Tnodesum_f::butexp1Click()
{
    QList<int> sizes = panels->sizes();
    if (!collapsed) {
        m_saved = sizes.mid(1);
        for (int i = 1; i < panels->count(); ++i)
            panels->widget(i)->hide();
    } else {
        for (int i = 1; i < panels->count(); ++i)
            panels->widget(i)->show();
        // The definition panel gives back what the lists take: at 580 with 120, 120 and 120 saved
        // it becomes 220, and the splitter is set to 220, 120, 120, 120.
        sizes = {sizes.value(0) - [this] {
            int s = 0;
            for (int h : m_saved)
                s += h;
            return s;
        }()};
        sizes += m_saved;
        panels->setSizes(sizes);
    }
    collapsed = !collapsed;
}

void Tnodesum_f::openClick(int win, bool replication)
{
    if (replication && !checkvers(630)) {
        plat::ui().messageBox(QStringLiteral("Info"),
                              QStringLiteral("You need at least ISP version 6.3 for this function"),
                              plat::Buttons::Ok);
        return;
    }
    // The buttons follow the combo, not the node of the last build. Window 0 needs the name as a
    // command argument and does nothing when that is refused; the numbered windows get the plain
    // name, empty when no node is chosen.
    const QString n = nodecombo->currentIndex() > 0 ? nodecombo->currentText().trimmed() : QString();
    if (win == 0) {
        const korv::Quoted name = korv::ispname(u"Node", n);
        if (name)
            gengrid_f()->display(5, name.text, mytserv(), mytcol());
        return;
    }
    services().startwindow(win, mytserv(), n, mytcol());
}

void Tnodesum_f::updnodeClick()
{
    if (nodecombo->currentIndex() <= 0)
        return;
    rundialog(new Tupdnode_f(this), nodecombo->currentText().trimmed());
    // Read again whatever the dialog's outcome, as its result is not looked at.
    updatecontent();
}

// typeparm is put right behind the id and so brings its own blank: " t=ar" with id 3 gives "3 t=ar
// namet=fsid", while an empty one puts no limit on the type of data. The file space is named by
// its number, and the question is asked only once a row with an id is known to be selected.
void Tnodesum_f::delfiClick(const QString &question, const QString &typeparm)
{
    const QString id = hgfi->hg->cell(kFsIdCol);
    if (hgfi->hg->rowcount() == 0 || id.isEmpty() || !askyesno(question))
        return;
    const korv::Quoted n = korv::ispname(u"Node", node);
    const korv::Quoted i = korv::ispnumber(u"ID", id, 0, 2147483647);
    if (!n || !i) {
        plat::showMessage(QStringLiteral("Error"), !n ? n.error : i.error);
        return;
    }
    if (myperformcmd(QStringLiteral("del fi %1 %2%3 namet=fsid").arg(n.text, i.text, typeparm), QString())) {
        hgfi->message(QStringLiteral("Deletion job has been started"));
        updatecontent();
    }
}

void Tnodesum_f::renfiClick()
{
    if (hgfi->hg->rowcount() == 0)
        return;
    // The three values reach the dialog as mydata, mydata2 and mydata3: node, id and present name.
    if (rundialog(new Trenfilespace_f(this), node, hgfi->hg->cell(kFsIdCol), hgfi->hg->cell(0)) ==
        kDialogOk) {
        hgfi->message(QStringLiteral("Filespace has been renamed"));
        updatecontent();
    }
}

void Tnodesum_f::defassocClick()
{
    if (node.isEmpty() || domain.isEmpty())
        return;
    const QString chosen = selectgriditems(this, 1, domain, mytserv(), mytcol());
    const korv::Quoted d = korv::ispname(u"Domain", domain), n = korv::ispname(u"Node", node);
    if (chosen.isEmpty() || !d || !n)
        return;
    // A schedule name that is refused is told and skipped, and the others are still sent. The new
    // read waits until the loop is done, so it happens once and not for each association.
    for (const QString &s : chosen.split(u',', Qt::SkipEmptyParts)) {
        const korv::Quoted q = korv::ispname(u"Schedule", s);
        if (!q) {
            plat::showMessage(QStringLiteral("Error"), q.error);
            continue;
        }
        if (myperformcmd(QStringLiteral("def assoc %1 %2 %3").arg(d.text, q.text, n.text), QString()))
            hgsc->message(QStringLiteral("Association created"));
    }
    updatecontent();
}

void Tnodesum_f::delassocClick()
{
    if (hgsc->hg->rowcount() == 0 ||
        !askyesno(QStringLiteral("Are you sure you want to delete this association ?")))
        return;
    // Domain and schedule come from the selected row, the node from the last build, as the grid
    // has no node column.
    const korv::Quoted d = korv::ispname(u"Domain", hgsc->hg->cell(0));
    const korv::Quoted s = korv::ispname(u"Schedule", hgsc->hg->cell(1));
    const korv::Quoted n = korv::ispname(u"Node", node);
    for (const korv::Quoted *q : {&d, &s, &n})
        if (!*q) {
            plat::showMessage(QStringLiteral("Error"), q->error);
            return;
        }
    if (myperformcmd(QStringLiteral("del assoc %1 %2 %3").arg(d.text, s.text, n.text), QString())) {
        hgsc->message(QStringLiteral("Association was deleted"));
        updatecontent();
    }
}

void Tnodesum_f::cliactionClick()
{
    rundialog(new Tdefcliaction_f(this), node);
    updatecontent();
}

void Tnodesum_f::runnowClick()
{
    if (hgsc->hg->rowcount() == 0 || node.isEmpty())
        return;
    const QString dom = hgsc->hg->cell(0), sched = hgsc->hg->cell(1);
    // These names go into a select, so they are quoted as string literals and not as command
    // arguments.
    const korv::Quoted d = korv::sqlstring(u"Domain", dom), s = korv::sqlstring(u"Schedule", sched);
    if (!d || !s) {
        plat::showMessage(QStringLiteral("Error"), !d ? d.error : s.error);
        return;
    }
    plat::StringGrid g;
    // The grid shows only the action, so options, objects and subaction are fetched here, which
    // also picks up a change made to the schedule since the last build.
    const korv::RequestResult read =
        mydocmd(u'S',
                QStringLiteral(
                    "select action,options,objects,subaction from client_schedules where domain_name=%1 and "
                    "schedule_name=%2")
                    .arg(d.text, s.text),
                {}, {}, {}, korv::Receiver::of(g));
    // Nothing runs that was built from a schedule that could not be read.
    if (!read.complete()) {
        tellreadfailure(read);
        return;
    }
    // The read went through but brought no schedule, for instance because it was deleted since the
    // list was filled: nothing is run.
    if (read.rc != 0 || g.tag() <= 0 || g.rowCount() == 0)
        return;
    QString error;
    // The four cells follow the order of the select: action, options, objects, subaction.
    const korv::RunNow r{node,
                         dom,
                         g.cell(0, 0).trimmed(),
                         g.cell(1, 0).trimmed(),
                         g.cell(2, 0).trimmed(),
                         g.cell(3, 0).trimmed(),
                         checkvers(600)};
    const std::optional<QString> cmd = korv::runnowcommand(r, &error);
    if (!cmd) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    if (myperformcmd(*cmd, QString()))
        hgsc->message(QStringLiteral("Schedule created"));
}

// Only the name column of the file space grid has a detail query, built from the selected row:
// with id 3 it is "q fi <node> 3 nametype=fsid f=d". Any other grid or column, an empty grid or a
// refused value gives an empty text.
QString Tnodesum_f::getquery(int gridtag, int col)
{
    if (gridtag != 1 || col != 0 || hgfi->hg->rowcount() == 0)
        return {};
    const korv::Quoted n = korv::ispname(u"Node", node);
    const korv::Quoted i = korv::ispnumber(u"ID", hgfi->hg->cell(kFsIdCol), 0, 2147483647);
    if (!n || !i)
        return {};
    return QStringLiteral("q fi %1 %2 nametype=fsid f=d").arg(n.text, i.text);
}

// Prints what the controls hold at the moment and reads nothing from the server, so a comment
// typed but not yet saved is printed too. The comment comes first and is left out when blank, then
// the definition lines, then the three lists, the occupancy with its totals above it.
void Tnodesum_f::print()
{
    const QString text = comment->toPlainText();
    const int w = pagewidthmm();
    if (!text.trimmed().isEmpty()) {
        for (const QString &l : text.split(u'\n'))
            printwrappedlines(0, w, l, u'N');
        newline(1);
    }
    for (int i = 0; i < datalist->count(); ++i) {
        const korv::NodesumLine l = korv::nodesumsplit(datalist->item(i)->text());
        if (l.split) {
            // As on screen the halves meet in the middle: at a page width of 190 the label is set
            // against 95 and the value starts at 96.
            printright(w / 2, l.label, u'n');
            printat(w / 2 + 1, l.value, u'n');
        } else {
            printcentered(l.value, u'n');
        }
        newline(1);
    }
    const struct
    {
        const char *heading;
        korv::ListBlock *block;
    } parts[] = {{"File spaces", hgfi}, {"Occupancy", hgoc}, {"Schedules", hgsc}};
    for (const auto &p : parts) {
        newline(1);
        printcentered(QLatin1String(p.heading), u'B');
        newline(1);
        newline(1);
        if (p.block == hgoc) {
            printat(0, occsum->text(), u'N');
            newline(1);
        }
        printdata(p.block->hg->header, p.block->hg->localgrid);
    }
}

// --- rename file space ----------------------------------------------------------------------

namespace {
using enum korv::Ctl;
// clang-format off
const korv::DialogControl kRenControls[] = {
    {.name = "newnameed", .label = "New name:", .maxlen = 1024, .required = true},
    {.name = "force", .label = "Force :", .kind = Check},
};
// clang-format on
const korv::DialogSpec kRenSpec{.caption = "Rename filespace",
                                .controls = kRenControls,
                                .ok = "&Ok",
                                .cancel = "&Cancel",
                                .helppanel = false};
} // namespace

Trenfilespace_f::Trenfilespace_f(QWidget *owner)
    : Tblockform(owner, kRenSpec)
{
    setObjectName(QStringLiteral("renfilespace_f"));
}

std::span<const Teditformrec> Trenfilespace_f::table()
{
    // Built once and kept, because the span that is returned only points into the vector.
    static const std::vector<Teditformrec> rows = korv::editrows(kRenControls);
    return rows;
}

void Trenfilespace_f::filled()
{
    // The present name is offered for editing, so that a small change need not be typed in full.
    edit("newnameed")->setText(mydata3);
}

// Sends the rename and closes the dialog only when it succeeded; a refused name or a failed
// command leaves it open with the text as typed. A click while a command is running is ignored.
// The name is not trimmed, so blanks around it are passed on to the command builder.
void Trenfilespace_f::okbutClick()
{
    if (running())
        return;
    const QString name = edit("newnameed")->text();
    if (name.isEmpty())
        return;
    QString error;
    const std::optional<QString> cmd =
        korv::renfilespacecommand(mydata, mydata2, name, check("force")->isChecked(), &error);
    if (!cmd) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    if (performcmd(*cmd, QString(), mytcol, mytserv))
        accept();
}
