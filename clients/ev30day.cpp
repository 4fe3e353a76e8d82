/*
 * Shows 30 days of schedule events as a grid of coloured squares, with a row for each schedule and
 * node pair and a last column for comment marks. The build reads the whole event grid once into
 * localgrid1. Later choices of domain, node, schedule or pattern go through applyfilter, which
 * rereads the comment index, copies the matching rows into localgrid and has showgrid draw them.
 * Clicks and printing work on localgrid too, so they follow the rows on screen. The grid's tag
 * holds the number of rows in use, header included.
 */
#include "clients/ev30day.h"

#include "clients/schedstatdetail.h"
#include "core/picklists.h"
#include "core/topbar.h"
#include "display/gridmodel.h"
#include "display/pageengine.h"
#include "display/tcolor.h"
#include "platform/uiport.h"
#include "wire/quoting.h"
#include "wire/utils.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

namespace {

constexpr int kDays = 30;
// Column 0 holds the label and columns 1 to 30 the days, so the marks come right after them.
constexpr int kCommentCol = 31;
constexpr uint32_t kSilver = 0xC0C0C0;

// These head the combo boxes at index 0. The code recognises them by that index and not by their
// text.
const QString kAllSchedules = QStringLiteral(" All schedules");
const QString kAllNodes = QStringLiteral(" All nodes");
const QString kAllDomains = QStringLiteral(" All domains");

// A label is the schedule, a blank and the node: "NIGHTLY NODE1" gives "NODE1". A label without a
// blank has no node and gives an empty string.
QString labelnode(const QString &label)
{
    const qsizetype blank = label.indexOf(u' ');
    return blank < 0 ? QString() : label.mid(blank + 1);
}

// The counterpart of labelnode: "NIGHTLY NODE1" gives "NIGHTLY", and a label without a blank
// counts as a schedule name in full.
QString labelschedule(const QString &label)
{
    const qsizetype blank = label.indexOf(u' ');
    return blank < 0 ? label : label.left(blank);
}

// The legend and the printed boxes: name and colour.
struct StatusName
{
    const char16_t *name;
    uint32_t colour;
};
// Colours carry red in the lowest byte, so 0x0000FF is red and 0x00FFFF yellow. They must agree
// with ev30colour, which paints the squares these entries explain.
constexpr StatusName kPrintStatuses[] = {{u"Complete", 0x00FF00}, {u"Failed", 0x0000FF},
                                         {u"Missed", 0x00FFFF},   {u"Started", 0xFF0000},
                                         {u"Pending", 0xFFFF00},  {u"?", 0xFFFFFF}};
constexpr StatusName kLegend[] = {{u"Completed", 0x00FF00}, {u"Missed", 0x00FFFF}, {u"Failed", 0x0000FF},
                                  {u"Running", 0xFF0000},   {u"?", 0xFFFFFF},      {u"Pending", 0xFFFF00}};

} // namespace

// Rebuilds out from the header and the rows of collector that pass the schedule, node and pattern
// tests together. An empty schedule or pattern lets everything through. Without commented the
// comment cells stay blank, which showgrid shows as no mark at all.
void ev30filter(const plat::StringGrid &collector, const Ev30Filter &f,
                const std::optional<QStringList> &commented, plat::StringGrid &out)
{
    out.reset();
    out.setColCount(kCommentCol + 1);
    out.setRowCount(1);
    for (int c = 0; c <= kDays; ++c)
        out.setCell(c, 0, collector.cell(c, 0));
    out.setCell(kCommentCol, 0, QStringLiteral("Comment"));
    // n is the next free row of out. Row 0 is the header, so with no match the tag ends as 1.
    int n = 1;
    for (int r = 1; r < collector.rowCount(); ++r) {
        const QString label = collector.cell(0, r);
        const QString node = labelnode(label), schedule = labelschedule(label);
        if (!f.schedule.isEmpty() && schedule != f.schedule)
            continue;
        // Even "all nodes" is a test against the list, because the list holds just the nodes of
        // the chosen domain while collector was read without a domain. An empty list therefore
        // passes no row.
        if (f.allnodes ? !f.nodes.contains(node) : node != f.node)
            continue;
        // The pattern is held against the whole label, schedule and node together, so a pattern
        // for a node has to allow for the schedule name and the blank before it.
        if (!f.pattern.isEmpty() && !wildmatch(f.pattern, label))
            continue;
        out.setRowCount(n + 1);
        for (int c = 0; c <= kDays; ++c)
            out.setCell(c, n, collector.cell(c, r));
        if (commented)
            out.setCell(kCommentCol, n,
                        commented->contains(node) ? QStringLiteral("2") : QStringLiteral("1"));
        ++n;
    }
    out.setTag(n);
}

// Collects the distinct schedule names in sorted order. The "all" entry is put in front after the
// sort, so it is sure to be index 0, which applyfilter takes as no schedule filter.
QStringList ev30schedules(const plat::StringGrid &collector)
{
    QStringList names;
    // Row 0 is the header row: its label names no schedule.
    for (int r = 1; r < collector.rowCount(); ++r) {
        const QString s = labelschedule(collector.cell(0, r));
        if (!s.isEmpty() && !names.contains(s))
            names << s;
    }
    names.sort();
    names.prepend(kAllSchedules);
    return names;
}

// The first letter of a cell decides its colour. An empty cell is switched on as 0 and falls to
// white, as does a letter not listed here.
uint32_t ev30colour(const QString &cell)
{
    switch (cell.isEmpty() ? 0 : cell.at(0).unicode()) {
    case u'C':
        return 0x00FF00;
    case u'F':
        return 0x0000FF;
    case u'I':
    case u'S':
        return 0xFF0000;
    case u'M':
        return 0x00FFFF;
    case u'P':
        return 0xFFFF00;
    default:
        return 0xFFFFFF;
    }
}

// Builds the activity log query for one day square, covering that day from 00:00 to 23:59. If the
// node name is refused by ispname, the result is empty and error, when given, holds the reason.
QString ev30actcommand(int col, const QString &label, QString *error)
{
    const Quoted node = ispname(u"Node name", labelnode(label).left(50));
    if (!node) {
        if (error)
            *error = node.error;
        return {};
    }
    // The rightmost day is yesterday: column 30 gives 31 - 30 = 1, so begind=-1, and column 1
    // gives begind=-30.
    const QString d = QString::number(31 - col);
    return QStringLiteral("q act begind=-%1 endd=-%1 begint=00:00 endt=23:59 or=cl node=").arg(d) + node.text;
}

// Prints the legend and then the first rows of grid as boxes, scaled so that the label column and
// 30 days fill the line between the margins. The comment column is not printed. Does nothing
// without a print canvas.
void printdaygrid(const plat::StringGrid &grid, int rows, const std::vector<DayLegend> &legend,
                  int legendslots, const std::function<uint32_t(const QString &)> &colour)
{
    if (!printcanvas)
        return;
    PageCanvas &pc = *printcanvas;
    // The width of 100000 keeps the sample letter from wrapping, so this is 1.4 times the height
    // of one text line.
    const int line = int(1.4 * pc.wrappedheight(100000, QStringLiteral("M")));
    const int inset = int(0.2 * line);
    const int mwidth = int(pc.textwidth(QStringLiteral("M")));
    // The label column is as wide as the longest label plus one letter of space, and at least 100
    // dots.
    int label = 100;
    for (int r = 0; r < rows; ++r)
        label = std::max(label, int(pc.textwidth(grid.cell(0, r) + u'M')));
    // The page's printable line, as its header rule: from the left to the right margin.
    const int left = leftmarginx();
    const int page = rightmarginx() - left;
    // The days share what the labels leave: a line of 4800 dots with labels of 1800 gives (4800 -
    // 1800) / 30 = 100 dots a day. It stays a fraction so that rounding does not add up over 30
    // boxes.
    const double day = double(page - label) / kDays;
    const int offset = int((day - mwidth) / 2);
    // The legend: its entries spread over the page, legendslots to a page width.
    int y = getypos();
    for (size_t i = 0; i < legend.size(); ++i) {
        // The lower bound of 1 keeps a slot count of zero from dividing by zero. With 6 slots the
        // last entry, i = 5, starts at five sixths of the line.
        const double x = left + double(i) * page / std::max(1, legendslots);
        pc.setPen(QPen(Qt::black));
        pc.setBrush(tcolor(legend[i].colour));
        pc.drawRect(QRectF(x, y, day, line));
        pc.drawText(QPointF(x + day + inset, y + inset), legend[i].name);
    }
    setypos(y + 2 * line);
    for (int r = 0; r < rows; ++r) {
        // A row moves to a new page unless it leaves one text line free at the bottom. When
        // newpage refuses, the rest of the grid is dropped.
        if (getypos() + line > pageheightdots() - lineheight()) {
            if (!newpage())
                return;
        }
        // Read again here, since a new page has moved the position.
        y = getypos();
        for (int c = 0; c <= kDays; ++c) {
            const QRectF box =
                c == 0 ? QRectF(left, y, label, line) : QRectF(left + label + (c - 1) * day, y, day, line);
            const bool head = r == 0 || c == 0;
            pc.setPen(QPen(Qt::black, 2));
            pc.setBrush(tcolor(head ? kSilver : colour(grid.cell(c, r))));
            pc.drawRect(box);
            // Status boxes carry colour alone; just the header row and the label column get text.
            if (!head)
                continue;
            // A text never runs into the next box, which would paint over it: a date wider than
            // its day prints as its day of the month, as the screen shows it.
            const QRectF room = box.adjusted(c == 0 ? inset : offset, inset, 0, 0);
            QString text = grid.cell(c, r);
            if (c > 0 && pc.textwidth(text) > room.width())
                text = text.section(u'/', -1);
            pc.drawText(room, Qt::AlignLeft | Qt::AlignTop, text);
        }
        setypos(y + line);
    }
}

} // namespace korv

using namespace korv;

Tev30day_f::Tev30day_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("ev30day_f"));
    setWindowTitle(QStringLiteral("30 day event history"));
    capsave = windowTitle();
    tb = new Ttopbar_f(this);
    tb->setObjectName(QStringLiteral("topbar"));
    const auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    domcombo = combo("domcombo");
    nodecombo = combo("nodecombo");
    schcombo = combo("schcombo");
    pattern = new QLineEdit(this);
    pattern->setObjectName(QStringLiteral("pattern"));
    filterbut = new QPushButton(QStringLiteral("Go"), this);
    filterbut->setObjectName(QStringLiteral("filterbut"));
    view = new QTableWidget(this);
    view->setObjectName(QStringLiteral("localgrid"));
    view->setToolTip(QStringLiteral("#062001"));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setDefaultSectionSize(20);
    // Day columns narrower than a header section would be by the style.
    view->horizontalHeader()->setMinimumSectionSize(1);
    grid = view;
    // A second view on the same model, laid over column 0 of the grid, so the labels stay in place
    // while the days scroll sideways. As a child of view it is positioned in view's coordinates by
    // placelabels.
    labels = new QTableView(view);
    labels->setObjectName(QStringLiteral("labels"));
    labels->setModel(view->model());
    labels->setFocusPolicy(Qt::NoFocus);
    labels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    labels->setSelectionMode(QAbstractItemView::NoSelection);
    labels->horizontalHeader()->hide();
    labels->horizontalHeader()->setMinimumSectionSize(1);
    labels->verticalHeader()->hide();
    // Row height and scroll mode have to equal those of the grid; otherwise the same scroll bar
    // value would show different rows in the two views.
    labels->verticalHeader()->setDefaultSectionSize(view->verticalHeader()->defaultSectionSize());
    labels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    labels->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    labels->setVerticalScrollMode(view->verticalScrollMode());
    labels->setFrameShape(QFrame::NoFrame);
    labels->viewport()->installEventFilter(this);
    // Without this order the grid's viewport could cover the labels.
    view->viewport()->stackUnder(labels);
    // eventFilter compares against both view and labels, so the filters go in once both exist.
    view->viewport()->installEventFilter(this);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, labels->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) {
        if (col == 0)
            placelabels();
    });

    auto *filters = new QHBoxLayout;
    const auto labelled = [&](const char *text, QWidget *w) {
        auto *l = new QLabel(QLatin1String(text), this);
        l->setBuddy(w);
        filters->addWidget(l);
        filters->addWidget(w);
    };
    labelled("Domains :", domcombo);
    labelled("Nodes :", nodecombo);
    labelled("Schedules :", schcombo);
    labelled("Filter :", pattern);
    filters->addWidget(filterbut);
    filters->addStretch(1);
    auto *legend = new QHBoxLayout;
    for (const StatusName &s : kLegend) {
        auto *box = new QLabel(this);
        box->setFixedSize(14, 14);
        box->setStyleSheet(
            QStringLiteral("background:%1;border:1px solid black").arg(tcolor(s.colour).name()));
        legend->addWidget(box);
        legend->addWidget(new QLabel(QString::fromUtf16(s.name), this));
    }
    legend->addSpacing(20);
    legend->addWidget(new QLabel(
        QStringLiteral(
            "Click a green or red square to see details, click a yellow square to see the schedule log"),
        this));
    legend->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tb);
    layout->addLayout(filters);
    layout->addWidget(view, 1);
    layout->addLayout(legend);

    // activated fires on a user's choice and not on setCurrentIndex, so filling the combos from
    // code does not start a filter run. Choices made while busy() holds are dropped here and in
    // the handlers below.
    connect(domcombo, &QComboBox::activated, this, [this] {
        if (!busy())
            domcomboChange();
    });
    for (QComboBox *c : {nodecombo, schcombo})
        connect(c, &QComboBox::activated, this, [this] {
            if (!busy())
                applyfilter();
        });
    connect(filterbut, &QPushButton::clicked, this, [this] {
        if (!busy())
            applyfilter();
    });
    connect(pattern, &QLineEdit::returnPressed, this, [this] {
        if (!busy())
            applyfilter();
    });
    connect(view, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (!busy())
            localgridSelectCell(col, row);
    });
    Loaded();
}

void Tev30day_f::localformshow()
{
    m_presetnode = initselect;
}

// Fills the domain and node lists, reads the event grid, derives the schedule list from it and
// then filters once. m_filling holds back the filter run in domcomboChange, which would otherwise
// work on a localgrid1 not yet read.
void Tev30day_f::buildcontent()
{
    BuildScope scope(*this);
    m_filling = true;
    fillcombo(domcombo, [this](QStringList &l) { return listdomains(l, kAllDomains, mytcol(), mytserv()); });
    domcombo->setCurrentIndex(0);
    domcomboChange();
    cleargrid(localgrid1);
    const RequestResult grid =
        scope.take(mydocmd(u'N', QStringLiteral("A"), {}, {}, {}, Receiver::of(localgrid1)));
    // A cancelled read is not kept as a failure. The text stays in m_gridfailure because
    // applyfilter needs it again on later runs.
    m_gridfailure = grid.complete() || grid.cancelled ? QString() : notanswered(grid.failed, false);
    // ev30filter walks rowCount, so it is brought down to the rows in use, with at least the
    // header row left after an empty read.
    localgrid1.setRowCount(std::max(1, localgrid1.tag()));
    schcombo->clear();
    schcombo->addItems(ev30schedules(localgrid1));
    schcombo->setCurrentIndex(0);
    // The rows below the header in label order.
    if (localgrid1.rowCount() > 2)
        sortgrid(localgrid1, 0, true, 1);
    m_filling = false;
    applyfilter();
}

// Refills the node list for the chosen domain, with an empty domain standing for all. The preset
// node is looked up again after each refill, so it is chosen again whenever the new list has it.
void Tev30day_f::domcomboChange()
{
    const QString domain = domcombo->currentIndex() > 0 ? domcombo->currentText() : QString();
    fillcombo(nodecombo,
              [&](QStringList &l) { return listnodes(l, kAllNodes, domain, mytcol(), mytserv()); });
    const int preset = m_presetnode.isEmpty() ? -1 : nodecombo->findText(m_presetnode);
    // A preset node that the list lacks leaves no node chosen: every node of the list passes.
    nodecombo->setCurrentIndex(m_presetnode.isEmpty() ? 0 : preset);
    if (!m_filling)
        applyfilter();
}

// Reads the comment index, reports failed reads, gathers the filter from the controls and redraws.
// The event grid itself is not read again.
void Tev30day_f::applyfilter()
{
    cleargrid(localgrid2);
    // The marks come from the comment index: one that could not be read marks no row ("New"
    // would say a node has no comment), and the top bar names what is missing, until a filter
    // reads the index again.
    const RequestResult read = mydocmd(u'Q', QStringLiteral("L"), {}, {}, {}, Receiver::of(localgrid2));
    // A grid that could not be read stays told through every filter over it: its empty rows
    // are no days without events.
    QStringList told;
    if (!m_gridfailure.isEmpty())
        told << m_gridfailure;
    if (!read.complete() && !read.cancelled)
        told << QStringLiteral("The comment marks could not be read: ") + notanswered(read.failed, false);
    const QString failure = told.join(QStringLiteral("   "));
    // An empty failure is passed on just when the top bar still shows the text set by an earlier
    // run, which clears it. A message from elsewhere is left standing.
    if (!failure.isEmpty() || (!m_failuretold.isEmpty() && tb->msglabel->text() == m_failuretold))
        tellbuildfailure(failure);
    m_failuretold = failure;
    std::optional<QStringList> commented;
    if (read.complete()) {
        // A complete read with no rows still yields a list, an empty one, so that rows get "New"
        // instead of no mark.
        commented.emplace();
        for (int r = 0; r < localgrid2.tag(); ++r)
            *commented << localgrid2.cell(0, r);
    }
    Ev30Filter f;
    f.schedule = schcombo->currentIndex() > 0 ? schcombo->currentText() : QString();
    // Index -1, a preset node missing from the list, counts as all nodes as well as index 0.
    f.allnodes = nodecombo->currentIndex() <= 0;
    f.node = nodecombo->currentText();
    // Starts at 1 to leave out the "All nodes" entry.
    for (int i = 1; i < nodecombo->count(); ++i)
        f.nodes << nodecombo->itemText(i);
    f.pattern = pattern->text().trimmed();
    ev30filter(localgrid1, f, commented, localgrid);
    if (!m_gridfailure.isEmpty())
        localgrid.setCell(0, 0, QStringLiteral("(not read)"));
    showgrid();
}

// Rebuilds the items of the visible table from localgrid, then fits the column widths and day
// captions and realigns the label overlay.
void Tev30day_f::showgrid()
{
    view->clear();
    view->setColumnCount(kCommentCol + 1);
    view->setRowCount(localgrid.tag());
    const QFontMetrics fm(view->font());
    int widest = 100;
    for (int r = 0; r < localgrid.tag(); ++r) {
        widest = std::max(widest, fm.horizontalAdvance(localgrid.cell(0, r)));
        for (int c = 0; c <= kCommentCol; ++c) {
            const QString text = localgrid.cell(c, r);
            auto *item = new QTableWidgetItem;
            uint32_t back = 0xFFFFFF;
            if (r == 0 || c == 0) {
                back = kSilver;
                item->setText(text);
                item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                              : Qt::Alignment(Qt::AlignCenter));
            } else if (c == kCommentCol) {
                back = kSilver;
                // The marks come from ev30filter: "2" for a node in the comment index, "1" for one
                // that is not, empty when the index was not read.
                item->setText(text.isEmpty()          ? QString()
                              : text.startsWith(u'2') ? QStringLiteral("Show/Edit")
                                                      : QStringLiteral("New"));
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                // Days show their status by colour only; saving keeps the letter.
                back = ev30colour(text);
                item->setData(HeadgridModel::RawRole, text);
            }
            item->setBackground(tcolor(back));
            item->setForeground(Qt::black);
            view->setItem(r, c, item);
        }
    }
    view->setColumnWidth(0, widest + 10);
    for (int c = 1; c <= kDays; ++c)
        view->setColumnWidth(c, 20);
    // The room of a text: its column less the grid line and a margin on either side.
    const int margins = (view->showGrid() ? 1 : 0) +
                        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // The comments take 50 pixels, more where "Comment" or "Show/Edit" needs it: all of the
    // column in the grid's font, "Show/Edit" as large as "New".
    int comments = 50;
    for (int r = 0; r < view->rowCount(); ++r)
        comments = std::max(comments, fm.horizontalAdvance(view->item(r, kCommentCol)->text()) + margins);
    view->setColumnWidth(kCommentCol, comments);
    // A day caption wider than its column shows in a smaller font, by its day of the month, its
    // whole date as the tip.
    const auto fitted = [&](QTableWidgetItem *item, int col) {
        const int room = view->columnWidth(col) - margins;
        QFont font = view->font();
        // Shrinks by half a point at a time and stops at about 6 points, even if the text is still
        // too wide. A font sized in pixels reports -1 points and so is left as it is.
        while (QFontMetrics(font).horizontalAdvance(item->text()) > room && font.pointSizeF() > 6)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        if (font != view->font())
            item->setFont(font);
    };
    for (int c = 1; c <= kDays && view->rowCount() > 0; ++c) {
        QTableWidgetItem *item = view->item(0, c);
        // The tip has to be taken before the next line shortens the text: a caption ending in
        // "/17" becomes "17", and one without a slash stays whole.
        item->setToolTip(item->text());
        item->setText(item->text().section(u'/', -1));
        fitted(item, c);
    }
    // The overlay shares the model and so has all its columns; hiding the rest leaves just the
    // labels. It runs after setColumnCount, when the columns exist.
    for (int c = 1; c < view->columnCount(); ++c)
        labels->setColumnHidden(c, true);
    placelabels();
}

// Lays the overlay exactly over column 0 of the grid's viewport and takes over its vertical
// position. Needed after each change of that column's width or of the viewport's size.
void Tev30day_f::placelabels()
{
    labels->setColumnWidth(0, view->columnWidth(0));
    const QRect port = view->viewport()->geometry();
    labels->setGeometry(port.left(), port.top(), view->columnWidth(0), port.height());
    labels->verticalScrollBar()->setValue(view->verticalScrollBar()->value());
}

// Acts on a click by column and status letter: comment, schedule log for M, activity log details
// for C and F. The header, the label column and other statuses do nothing. Columns of localgrid
// match those on screen, so col serves directly as the day number.
void Tev30day_f::localgridSelectCell(int col, int row)
{
    if (row < 1 || row >= localgrid.tag() || col < 1)
        return;
    const QString label = localgrid.cell(0, row);
    const QString node = labelnode(label).left(50);
    if (col == kCommentCol) {
        // Filtering again rereads the comment index, so the mark can turn from "New" to
        // "Show/Edit" or back.
        if (do_comment(node))
            applyfilter();
        return;
    }
    const QString cell = localgrid.cell(col, row);
    if (cell.startsWith(u'M')) {
        services().startwindow(64, mytserv(), node, mytcol());
        return;
    }
    if (!cell.startsWith(u'C') && !cell.startsWith(u'F'))
        return;
    QString error;
    const QString cmd = ev30actcommand(col, label, &error);
    if (cmd.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    Tschedstatdetail_f *detail = filldetails(*this, cmd);
    if (!detail)
        return;
    // A result without a second column or without rows has nothing to show, so a message takes the
    // place of the detail window.
    if (detail->localgrid.colCount() < 2 || detail->localgrid.tag() == 0)
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("No data is available"));
    else
        detail->showdata(node);
}

bool Tev30day_f::eventFilter(QObject *watched, QEvent *event)
{
    // The grid does not scroll by the wheel.
    if ((watched == view->viewport() || watched == labels->viewport()) && event->type() == QEvent::Wheel)
        return true;
    // The resize is noted and still passed on, unlike the wheel event, which ends above.
    if (watched == view->viewport() && event->type() == QEvent::Resize)
        placelabels();
    return Tjtform::eventFilter(watched, event);
}

// Prints the rows last filtered, in the order on screen, with the status letters turned into the
// same colours.
void Tev30day_f::print()
{
    std::vector<DayLegend> legend;
    for (const StatusName &s : kPrintStatuses)
        legend.push_back({QString::fromUtf16(s.name), s.colour});
    // Six entries a sixth of the page apart: a fifth would put the last one at the page's right
    // edge, off the printed line.
    printdaygrid(localgrid, localgrid.tag(), legend, int(std::size(kPrintStatuses)), ev30colour);
}
