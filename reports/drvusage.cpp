/*
 * Matches tape mounts with the sessions and processes that caused them and shows how busy the
 * drives were. do_analysis runs the whole chain: fetchinputs reads the raw data, analyse builds
 * the mounts and the tree, and the bars and tree items are made from these. Choosing a tree node
 * then runs treeChange, which computes part, recolours the bars, fills the volume list and has
 * showbars draw the hourly chart. These later steps read the members analysis, start, end,
 * availhours and numdrives, so an analysis must have set them first.
 */
#include "reports/drvusage.h"

#include "core/picklists.h"
#include "display/listitem.h"
#include "display/mygant.h"
#include "display/pageengine.h"
#include "display/perselect.h"
#include "display/preview.h"
#include "display/tcolor.h"
#include "operations/file_sesanal.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace korv::drvusage;

namespace {

const QString kAllLibraries = QStringLiteral("All libraries");
const QString kVolumePrompt = QStringLiteral("Select one to see mounts");

// The rows of a reply (ANR2034 or no rows: none).
std::vector<QStringList> replyrows(const plat::StringGrid &g, int cols)
{
    std::vector<QStringList> out;
    // A query without matches is answered by an ANR2034 message in the first cell, which would
    // otherwise be taken for a row of data.
    if (g.tag() <= 0 || g.cell(0, 0).contains(u"ANR2034"))
        return out;
    for (int r = 0; r < g.tag(); ++r) {
        QStringList cells;
        // Each row gets exactly cols cells, so callers may use at() up to cols - 1 without
        // checking the length.
        for (int c = 0; c < cols; ++c)
            cells << g.cell(c, r);
        out.push_back(cells);
    }
    return out;
}

} // namespace

Tdrvusage_f::Tdrvusage_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("drvusage_f"));
    setWindowTitle(QStringLiteral("Drive usage analysis"));
    capsave = windowTitle();
    auto *top = new QHBoxLayout;
    pselect = new Tperselect_f(this);
    pselect->setObjectName(QStringLiteral("pselect"));
    libcombo = new QComboBox(this);
    libcombo->setObjectName(QStringLiteral("libcombo"));
    libcombo->setMinimumContentsLength(14);
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    printbut = new QPushButton(QStringLiteral("Print"), this);
    printbut->setObjectName(QStringLiteral("printbut"));
    // Stays disabled until showbars has drawn the bars of a first analysis.
    printbut->setEnabled(false);
    statuslabel = new QLabel(this);
    statuslabel->setObjectName(QStringLiteral("statuslabel"));
    statuslabel->hide();
    top->addWidget(pselect);
    top->addWidget(libcombo);
    top->addWidget(gobut);
    top->addWidget(printbut);
    top->addWidget(statuslabel, 1);
    mg = new Tmygant_f(this);
    mg->setObjectName(QStringLiteral("mg"));
    mg->settitle(QStringLiteral("Mounts  --  click a bar for details"));
    mg->onbarselect = [this](Tmygant_f *, int row) { barselect(row); };
    barchart = new korv::ChartWidget(this);
    barchart->setObjectName(QStringLiteral("barchart"));
    addchart(barchart);
    // Before the first analysis the chart shows its title and its percentage axis, empty.
    barchart->setmodel(barframe());
    // The stretch factors 2, 2 and 1 repeat those of the row below, which keeps each heading over
    // its own column.
    auto *heads = new QHBoxLayout;
    heads->addWidget(new QLabel(QStringLiteral("   Select the part you are interested in :"), this), 2);
    heads->addWidget(new QLabel(QStringLiteral("Summary :"), this), 2);
    heads->addWidget(new QLabel(QStringLiteral("Volumes used :"), this), 1);
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    // The chosen node on silver, every node in its own text colour.
    tree->setItemDelegate(new korv::ListItemDelegate(tree, korv::tcolor(kTreeChosen)));
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    volused = new QListWidget(this);
    volused->setObjectName(QStringLiteral("volused"));
    volused->setStyleSheet(
        QStringLiteral("QListWidget::item:selected { background: #FFFF80; color: black; }"));
    auto *bottom = new QWidget(this);
    auto *bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addLayout(heads);
    auto *row = new QHBoxLayout;
    row->addWidget(tree, 2);
    row->addWidget(memo, 2);
    row->addWidget(volused, 1);
    bl->addLayout(row);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(mg);
    split->addWidget(barchart);
    split->addWidget(bottom);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(split, 1);
    // A click during a running build is ignored; do_analysis itself does not check for one.
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            do_analysis();
    });
    connect(printbut, &QPushButton::clicked, this, [this] { showpreview(this, this); });
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { treeChange(); });
    connect(volused, &QListWidget::currentRowChanged, this, [this] { volusedClick(); });
    resize(1000, 900);
    Loaded();
}

void Tdrvusage_f::localformshow()
{
    QStringList libs;
    // Drops failures noted by earlier pick lists, so that those taken after the call belong to
    // this list.
    korv::forgetpicklistfailures();
    listlibraries(libs, kAllLibraries, mytcol(), mytserv());
    tellreadfailure(korv::takepicklistfailures());
    // The entry for all libraries is put first even when the list could not be read, since index 0
    // is selected below and must be a usable choice.
    if (libs.isEmpty() || libs.first() != kAllLibraries)
        libs.prepend(kAllLibraries);
    libcombo->clear();
    libcombo->addItems(libs);
    libcombo->setCurrentIndex(0);
}

// Prepares the same restriction in two forms: filter starts with "and", to be added to an existing
// condition, while countselect is a complete select with its own "where". For all libraries filter
// stays empty and all drives are counted. False means that the name could not be quoted and the
// user has been told; the caller must then stop.
bool Tdrvusage_f::libraryfilter(QString &filter, QString &countselect) const
{
    filter.clear();
    countselect = QStringLiteral("select count(*) from drives");
    const QString lib = libcombo->currentText().trimmed();
    if (lib.isEmpty() || lib == kAllLibraries)
        return true;
    const korv::Quoted q = korv::sqlstring(u"Library", lib);
    if (!q) {
        plat::showMessage(QStringLiteral("Error"), q.error);
        return false;
    }
    filter = QStringLiteral(" and library_name=") + q.text;
    countselect += QStringLiteral(" where library_name=") + q.text;
    return true;
}

void Tdrvusage_f::stage(int n)
{
    statuslabel->setText(QStringLiteral("Collecting data, stage %1 of 6").arg(n));
}

// Runs the requests for stages 1 to 5; do_analysis announces stage 1 before the call and stage 6
// after it. Besides the returned inputs it sets the members numdrives and countfailure.
Inputs Tdrvusage_f::fetchinputs(korv::BuildScope &scope, const QString &filter, const QString &countselect)
{
    Inputs in;
    // period is appended directly to a column name ("start_time" + period), so it must begin with
    // the comparison. periodact is the form for the "q act" command.
    const QString period = pselect->period();
    const QString periodact = pselect->periodact();

    plat::StringGrid count;
    const korv::RequestResult counted = scope.take(mydocmd(u'S', countselect, {}, {}, {}, korv::Receiver::of(count)));
    // A count that could not be read also ends as 0. countfailure keeps the reason, so that
    // showbars can tell it apart from a library without drives.
    numdrives = count.tag() > 0 ? int(getint64(count.cell(0, 0))) : 0;
    countfailure = counted.failed.isEmpty() ? QString() : korv::failurewhy(counted.failed, false);

    // The library filter applies to the drive count and to this request. The messages, sessions
    // and processes below are read for the whole server. The order by library and drive is also
    // the order in which the mounts are handed to the analysis.
    plat::StringGrid mounts;
    scope.take(
        mydocmd(u'S',
                QStringLiteral("select start_time,end_time,library_name,drive_name,volume_name from summary "
                               "where activity='TAPE MOUNT'") +
                    filter + QStringLiteral(" and start_time") + period +
                    QStringLiteral(" order by library_name,drive_name"),
                {}, {}, {}, korv::Receiver::of(mounts)));
    in.mounts = replyrows(mounts, 5);

    stage(2);
    plat::StringGrid msgs;
    scope.take(mydocmd(u'S', QStringLiteral("q act") + periodact + QStringLiteral(" msgno=8337"), {}, {}, {},
                       korv::Receiver::of(msgs)));
    // Lines that parsemountmessage cannot read are skipped. The session and sharing messages
    // further down are treated the same way.
    for (const QStringList &r : replyrows(msgs, 2))
        if (auto m = parsemountmessage(r.at(0), r.at(1)))
            in.messages.push_back(*m);

    stage(3);
    // Two sources for the same list. One row of summary_extended can name several sessions: with
    // the numbers 12 and 15 it gives two entries with the same time and entity. The activity log
    // gives at most one session per message.
    if (checkvers(700)) {
        plat::StringGrid ext;
        scope.take(
            mydocmd(u'S',
                    QStringLiteral("select entity,activity_details,start_time from summary_extended where "
                                   "activity_type='SESSION_END'  and start_time ") +
                        period,
                    {}, {}, {}, korv::Receiver::of(ext)));
        for (const QStringList &r : replyrows(ext, 3))
            for (int n : sessionnumbers(r.at(1)))
                in.nodesessions.push_back({decodedate(r.at(2).trimmed()), n, r.at(0).trimmed()});
    } else {
        plat::StringGrid starts;
        scope.take(mydocmd(u'S', QStringLiteral("q act") + periodact + QStringLiteral(" msgno=0406"), {}, {},
                           {}, korv::Receiver::of(starts)));
        for (const QStringList &r : replyrows(starts, 2))
            if (auto s = parsesessionstart(r.at(0), r.at(1), QStringLiteral("node")))
                in.nodesessions.push_back(*s);
    }

    stage(4);
    plat::StringGrid shares;
    scope.take(mydocmd(u'S', QStringLiteral("q act") + periodact + QStringLiteral(" msgno=0408"), {}, {}, {},
                       korv::Receiver::of(shares)));
    for (const QStringList &r : replyrows(shares, 2))
        if (auto s = parsesessionstart(r.at(0), r.at(1), QStringLiteral("server")))
            in.shares.push_back(*s);

    stage(5);
    // The condition on commmeth keeps only the rows without a communication method; they are
    // stored as processes.
    plat::StringGrid procs;
    scope.take(
        mydocmd(u'S',
                QStringLiteral("select activity,entity,number,bytes,start_time,end_time from summary where "
                               "start_time") +
                    period + QStringLiteral(" and commmeth is NULL"),
                {}, {}, {}, korv::Receiver::of(procs)));
    for (const QStringList &r : replyrows(procs, 6)) {
        const QString s = r.at(4).trimmed(), e = r.at(5).trimmed();
        // An empty time becomes 0 without going through decodedate, so a missing start or end can
        // be recognised by that value.
        in.processes.push_back({r.at(0).trimmed(), r.at(1).trimmed(), r.at(2).trimmed(),
                                s.isEmpty() ? 0 : decodedate(s), e.isEmpty() ? 0 : decodedate(e)});
    }
    return in;
}

void Tdrvusage_f::do_analysis()
{
    // Both checks come before anything is hidden or cleared, so a refused period or library leaves
    // the previous analysis on the screen.
    if (pselect->overmaxperiod(720))
        return;
    QString filter, countselect;
    if (!libraryfilter(filter, countselect))
        return;
    korv::BuildScope scope(*this);
    printbut->hide();
    // The buttons are away while the stages run and come back after the tree is built.
    gobut->hide();
    statuslabel->show();
    stage(1);
    // The period is copied into members here. treeChange and showbars work from these copies, so a
    // period changed in the selector has no effect on them until the next "Go".
    availhours = pselect->periodhours();
    start = plat::toTDateTime(pselect->start());
    // Dates count in days, so 1.0 / 24 is one hour. With a stop of 14:00 the axis runs to 15:00
    // and the hour that begins at 14:00 is shown in full.
    end = plat::toTDateTime(pselect->stop()) + 1.0 / 24;
    mg->clear();
    mg->init(start, end);
    const Inputs in = fetchinputs(scope, filter, countselect);

    stage(6);
    analysis = analyse(in);
    for (size_t i = 0; i < analysis.mounts.size(); ++i) {
        Mount &m = analysis.mounts[i];
        // The key that add returns replaces the one passed in, because the later calls of
        // setbarcolor must name the bar by it. The last argument is the mount's index in
        // analysis.mounts, by which barselect looks up details.
        const QString key = mg->add(m.barkey, m.start, m.end, kMountColour, int(i));
        m.barkey = key;
    }
    mg->adjustheight();

    // The tree, level-1 nodes in their colours.
    tree->blockSignals(true);
    tree->clear();
    // clear has deleted the old items, so the old pointers must go before anything uses them.
    m_items.assign(size_t(analysis.tree.size()), nullptr);
    for (int i = 0; i < analysis.tree.size(); ++i) {
        // A child is attached through m_items[n.parent], so analyse must place each parent before
        // its children.
        const TreeNode &n = analysis.tree.node(i);
        // Built apart from the view and handed to it whole: one insertion instead of thousands.
        auto *item = n.parent < 0 ? new QTreeWidgetItem(QStringList{n.text})
                                  : new QTreeWidgetItem(m_items[size_t(n.parent)], QStringList{n.text});
        // The node's index in analysis.tree; treeChange reads it back and passes it to choose.
        item->setData(0, Qt::UserRole, i);
        if (n.level == 1)
            item->setForeground(0, korv::tcolor(n.data == Process       ? kTreeProcesses
                                                : n.data == NodeSession ? kTreeNodes
                                                                        : kTreeShares));
        m_items[size_t(i)] = item;
    }
    // Only node 0 is handed to the view, so the other nodes must descend from it to be seen, and
    // the tree needs at least this one node.
    tree->addTopLevelItem(m_items[0]);
    tree->blockSignals(false);
    m_items[0]->setExpanded(true);
    // NodeSession and Process, otherwise kinds of mount, serve as node indexes here. The two
    // level-1 nodes must therefore stand at those positions in the tree.
    m_items[size_t(NodeSession)]->setExpanded(true);
    m_items[size_t(Process)]->setExpanded(true);
    tree->setCurrentItem(m_items[0]);
    // Called outright, so that the bars, volumes and chart are rebuilt for the root without
    // relying on a change signal.
    treeChange();

    printbut->show();
    gobut->show();
    statuslabel->hide();
    mg->shownow();
}

void Tdrvusage_f::treeChange()
{
    QTreeWidgetItem *item = tree->currentItem();
    // There is no current item before the first analysis or while the tree is empty.
    if (!item || analysis.tree.size() == 0)
        return;
    const int node = item->data(0, Qt::UserRole).toInt();
    // Must come before the loop, which reads the chosen mark of each mount. The part computed here
    // also supplies the volumes below and the hours and text in showbars.
    part = choose(analysis, node, start, availhours + 1, availhours, numdrives);
    // The chosen mark is tested first: a mount outside the selected node gets the outside colour
    // whatever its kind, and the kind decides only among the chosen ones.
    for (const Mount &m : analysis.mounts)
        mg->setbarcolor(m.barkey, !m.chosen               ? kOutside
                                  : m.kind == Process     ? kProcessColour
                                  : m.kind == NodeSession ? kNodeColour
                                                          : kShareColour);
    // Without the block, selecting row 0 would call volusedClick for the prompt, and that would
    // wipe out the colours just set.
    volused->blockSignals(true);
    volused->clear();
    volused->addItem(kVolumePrompt);
    for (const auto &[volume, n] : part.volumes) {
        auto *v = new QListWidgetItem(volume + QStringLiteral(" (") + QString::number(n) + u')', volused);
        // The text carries the count, as in "VOL1 (3)", so the bare name is kept beside it for the
        // comparison in volusedClick.
        v->setData(Qt::UserRole, volume);
    }
    volused->setCurrentRow(0);
    volused->blockSignals(false);
    mg->shownow();
    showbars();
}

// The part of the chart that does not depend on an analysis. The fixed axis of 0 to 100 keeps the
// bars of different tree nodes comparable; showbars adds the time range and the bars.
korv::ChartModel Tdrvusage_f::barframe()
{
    korv::ChartModel model;
    model.title = QStringLiteral("Percentage of drive capacity used per hour");
    model.xaxis = korv::ChartXAxis::Date;
    model.legend = false;
    model.ymin = 0;
    model.ymax = 100;
    return model;
}

void Tdrvusage_f::showbars()
{
    korv::ChartModel model = barframe();
    model.xfrom = start;
    model.xto = end;
    memo->clear();
    // Without drives there is no capacity to take a percentage of. The model is set without a
    // series, which removes the earlier bars, and the memo tells whether the count was 0 or could
    // not be read.
    if (numdrives <= 0) {
        // Nothing to compare the mounts with: say so rather than keep older figures.
        model.title += QStringLiteral(" (no drives counted)");
        barchart->setmodel(model);
        memo->setPlainText(QStringLiteral("Number of available drives : ") +
                           (countfailure.isEmpty() ? QStringLiteral("0")
                                                   : QStringLiteral("(not read: ") + countfailure + u')'));
        return;
    }
    korv::ChartSeries s;
    s.kind = korv::ChartKind::Bar;
    s.inlegend = false;
    for (size_t i = 0; i < part.busy.size(); ++i) {
        const int p = hourpercent(part.busy[i], numdrives);
        const uint32_t c = percentcolour(p);
        // Each bar stands in the middle of its hour and is named by the hour's start.
        const double hour = start + double(i) / 24;
        // With a start of 10:00 the entry i = 2 belongs to the hour from 12:00: its bar stands at
        // 12:30 and is labelled "12:00". A colour of 0 from percentcolour means none, and the
        // series colour is used.
        s.points.push_back({hour + 0.5 / 24, double(p), c ? c : s.colour,
                            korv::formatdatetime(u"hh:nn", hour, korv::consolelocale())});
    }
    model.series.push_back(std::move(s));
    barchart->setmodel(model);
    memo->setPlainText(part.memo.join(u'\n'));
    printbut->setEnabled(true);
}

// Marks the mounts of the selected volume among all mounts, not just those of the chosen tree
// node. The colours by kind return with the next treeChange.
void Tdrvusage_f::volusedClick()
{
    QListWidgetItem *item = volused->currentItem();
    // The prompt names no volume and matches no mount: every bar turns silver.
    const QString volume = item ? item->data(Qt::UserRole).toString() : QString();
    // The test for an empty name is needed because a mount may have no volume; it would otherwise
    // match the prompt.
    for (const Mount &m : analysis.mounts)
        mg->setbarcolor(m.barkey, !volume.isEmpty() && m.volume == volume ? kVolumeColour : kOutside);
    mg->shownow();
}

void Tdrvusage_f::barselect(int row)
{
    // row indexes analysis.mounts, so a value outside the current analysis is ignored.
    if (row < 0 || size_t(row) >= analysis.mounts.size())
        return;
    const Mount &m = analysis.mounts[size_t(row)];
    const korv::FormatLocale &loc = korv::consolelocale();
    QStringList lines{QStringLiteral("Start : ") + formatcell(-8, m.starttext, loc),
                      QStringLiteral("End : ") + formatcell(-8, m.endtext, loc),
                      QStringLiteral("Elapsed time : ") + elapsedtime(m.starttext, m.endtext)};
    // The three kinds use different fields of the mount. Whatever is neither a process nor a node
    // session is described as library sharing.
    if (m.kind == Process)
        lines << QStringLiteral("Process number : ") + m.process << QStringLiteral("Activity : ") + m.who
              << QStringLiteral("Detail : ") + m.entity;
    else if (m.kind == NodeSession)
        lines << QStringLiteral("Session number : ") + m.session << QStringLiteral("Node : ") + m.who;
    else
        lines << QStringLiteral("Library sharing for : ") + m.who;
    // A mount without a known volume gets no volume line instead of an empty one.
    if (!m.volume.isEmpty())
        lines << QStringLiteral("Volume : ") + m.volume;
    korv::showbardetails(*mg, lines);
}

// Prints the current state of the window: the bars in their present colours, the chart, the name
// of the selected tree node and the memo.
void Tdrvusage_f::print()
{
    printcentered(QStringLiteral("Drive usage ") + pselect->period(), u'N');
    newline(2);
    mg->print();
    printbarchart(*barchart, QRect(bodyrect.left(), getypos(), bodyrect.width(), 10 * lineheight()));
    // The chart was given a height of ten lines from the current position, so twelve lines move
    // past it and leave two free.
    newline(12);
    if (QTreeWidgetItem *item = tree->currentItem())
        printat(20, item->text(0), u'B');
    newline(1);
    // printat places a single line, so the memo is split and the position advanced after each
    // part.
    for (const QString &line : memo->toPlainText().split(u'\n')) {
        printat(20, line, u'N');
        newline(1);
    }
}
