/*
 * Edits, stores and prints reports that compare history items across servers, with one row for
 * each pair of chosen item and server. The base window holds the title and the ordered item list,
 * turns them into a CrossReportFile and back, and keeps one file per report in the data folder. A
 * preview runs buildrows, which fetches one history ring per row and reduces it to daily or
 * monthly values, then hands the window to the preview. Printing draws from rows, builtday and
 * daydates, so these must be filled first; the monthly window adds a table and a choice between
 * text and graphs.
 */
#include "repcross.h"

#include "core/itemchoice.h"
#include "display/chart.h"
#include "display/export.h"
#include "display/gridsource.h"
#include "display/jtform.h"
#include "display/pageengine.h"
#include "display/paintable.h"
#include "display/preview.h"
#include "platform/uiport.h"
#include "reports/histchart.h"
#include "reports/histkeys.h"
#include "reports/repui.h"
#include "wire/clock.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"
#include "wire/globmod.h"
#include "wire/preparedrequest.h"
#include "wire/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

using namespace korv;

namespace {

// Lets a chart model be handed to printbarchart as a Paintable. The rectangle used for drawing
// comes from printcharts, not from naturalsize.
struct ChartPaint final : Paintable
{
    ChartModel model;
    void paintto(QPainter &painter, const QRectF &area) const override { paintchart(painter, area, model); }
    QSizeF naturalsize() const override { return {400, 300}; }
};

} // namespace

// Builds the controls and connections both kinds of window share, but leaves the lists empty until
// localformshow fills them. A derived constructor adds its own options afterwards through
// addoptions, which needs the layout made here.
Trepcrossbase_f::Trepcrossbase_f(QWidget *owner, bool detailed, int winnum)
    : Tjform(owner, false, winnum)
    , detailed(detailed)
{
    replist = new QListWidget(this);
    replist->setObjectName(QStringLiteral("replist"));
    edtitle = new QLineEdit(this);
    edtitle->setObjectName(QStringLiteral("edtitle"));
    // QLineEdit applies this limit to setText as well, so a longer title read from a file is cut
    // to 80 characters when it is loaded.
    edtitle->setMaxLength(80);
    availlist = new QListWidget(this);
    availlist->setObjectName(QStringLiteral("availlist"));
    sellist = new QListWidget(this);
    sellist->setObjectName(QStringLiteral("sellist"));
    QPushButton *sel = repbutton(this, "selbut", ">");
    QPushButton *desel = repbutton(this, "deselbut", "<");
    QPushButton *up = repbutton(this, "upbut", "Up");
    QPushButton *down = repbutton(this, "downbut", "Down");
    QPushButton *preview = repbutton(this, "previewbut", "Preview report");
    QPushButton *save = repbutton(this, "savebut", "Save report");
    QPushButton *newrep = repbutton(this, "newbut", "New report");
    QPushButton *del = repbutton(this, "deletebut", "Delete report");
    // The help entries of the controls both windows share; the options each window adds carry
    // the entries after them.
    const std::pair<QWidget *, const char *> hints[] = {
        {replist, "#058001"}, {edtitle, "#058002"}, {availlist, "#058003"}, {sellist, "#058004"},
        {sel, "#058005"},     {desel, "#058006"},   {up, "#058007"},        {down, "#058008"},
        {preview, "#058009"}, {save, "#058010"},    {newrep, "#058011"},    {del, "#058012"}};
    for (const auto &[w, key] : hints)
        w->setToolTip(QLatin1String(key));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available reports"), this));
    left->addWidget(replist, 1);
    left->addWidget(preview);
    left->addWidget(newrep);
    left->addWidget(save);
    left->addWidget(del);
    auto *details = new QGridLayout;
    auto *t = new QHBoxLayout;
    t->addWidget(new QLabel(QStringLiteral("Title :"), this));
    t->addWidget(edtitle, 1);
    details->addLayout(t, 0, 0, 1, 3);
    details->addWidget(new QLabel(QStringLiteral("Available data"), this), 1, 0);
    details->addWidget(new QLabel(QStringLiteral("Selected data"), this), 1, 2);
    details->addWidget(availlist, 2, 0);
    auto *mid = new QVBoxLayout;
    mid->addStretch();
    for (QPushButton *b : {sel, desel, up, down})
        mid->addWidget(b);
    mid->addStretch();
    details->addLayout(mid, 2, 1);
    details->addWidget(sellist, 2, 2);
    auto *box = new QGroupBox(QStringLiteral("Report details"), this);
    box->setLayout(details);
    auto *right = new QVBoxLayout;
    right->addWidget(box, 1);
    // addoptions finds the layout by this name, so the two strings must stay equal.
    right->setObjectName(QStringLiteral("rightcolumn"));
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right, 3);

    connect(sel, &QPushButton::clicked, this, &Trepcrossbase_f::selbutClick);
    connect(desel, &QPushButton::clicked, this, &Trepcrossbase_f::deselbutClick);
    connect(up, &QPushButton::clicked, this, &Trepcrossbase_f::upbutClick);
    connect(down, &QPushButton::clicked, this, &Trepcrossbase_f::downbutClick);
    connect(newrep, &QPushButton::clicked, this, &Trepcrossbase_f::newbutClick);
    connect(save, &QPushButton::clicked, this, &Trepcrossbase_f::savebutClick);
    connect(del, &QPushButton::clicked, this, &Trepcrossbase_f::deletebutClick);
    connect(preview, &QPushButton::clicked, this, &Trepcrossbase_f::previewbutClick);
    // The index passed in is ignored because replistClick reads the current item of the list
    // itself.
    korv::onchoice(replist, [this](const QModelIndex &) { replistClick(); });
}

// Puts the options below the details box. Without a layout of the expected name nothing is added.
void Trepcrossbase_f::addoptions(QWidget *options)
{
    if (auto *right = findChild<QVBoxLayout *>(QStringLiteral("rightcolumn")))
        right->addWidget(options);
}

// The extension keeps the two kinds of report apart in their common folder: fillreplist filters by
// it, so each window lists only its own kind.
QString Trepcrossbase_f::extension() const
{
    return detailed ? QStringLiteral(".rpd") : QStringLiteral(".rpc");
}

// Gives an empty path when the title yields no file base, which savebutClick reports as a missing
// title. Titles with the same base share one path, so saving the second replaces the first.
QString Trepcrossbase_f::reportpath(const QString &title) const
{
    const QString base = crossfilebase(title);
    if (base.isEmpty())
        return QString();
    return datafolder() + base + extension();
}

// The rows of availlist must stay in the order of crossitems(detailed), since selbutClick takes
// the row number as the item number. Sorting or filtering this list would select the wrong items.
void Trepcrossbase_f::localformshow()
{
    availlist->clear();
    for (const CrossItem &i : crossitems(detailed))
        availlist->addItem(QLatin1String(i.listtitle));
    availlist->setCurrentRow(0);
    fillreplist();
    readdaydates();
}

// Fills daydates, the dates printcharts needs to place daily values on the axis. The monthly
// window needs none and succeeds at once; the detailed one returns false when the ring cannot be
// fetched or gives no dates.
bool Trepcrossbase_f::readdaydates()
{
    if (!detailed)
        return true;
    // A read of the window's data: when it fails, the caption says "(not read)" until a read
    // succeeds.
    BuildScope scope(*this);
    RingFetch fetch(
        {preparerequest(u'X', QStringLiteral("D"), QStringLiteral("n_total"), {}, {}, pmytserv, pmytcol)});
    bool fetching = false;
    waitforrings(fetch, fetching);
    // A failed read also drops dates read earlier, so previewbutClick sees an empty list and tries
    // again.
    daydates = fetch.fetched(0) ? crossdaydates(fetch.rings()[0]) : std::vector<double>();
    if (daydates.empty())
        scope.fail();
    return !daydates.empty();
}

void Trepcrossbase_f::fillreplist()
{
    replist->clear();
    const QStringList files =
        QDir(datafolder()).entryList({QLatin1Char('*') + extension()}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        auto *item = new QListWidgetItem(crosslisttitle(f), replist);
        // The list shows a title made from the file name, so the name itself is kept with the item
        // for loading and deleting.
        item->setData(Qt::UserRole, f);
    }
}

// Appends the chosen item until kCrossMaxItems is reached. The same item may be chosen more than
// once.
void Trepcrossbase_f::selbutClick()
{
    const int row = availlist->currentRow();
    if (row < 0 || row >= int(crossitems(detailed).size()) || sellist->count() >= kCrossMaxItems)
        return;
    auto *item = new QListWidgetItem(availlist->item(row)->text(), sellist);
    // The table index, not the text, is what current() collects and the report file stores.
    item->setData(Qt::UserRole, row);
    sellist->setCurrentItem(item);
}

void Trepcrossbase_f::deselbutClick()
{
    // takeItem hands over ownership, so the item must be deleted here. With no current row it
    // returns null, and deleting null does nothing.
    delete sellist->takeItem(sellist->currentRow());
}

void Trepcrossbase_f::upbutClick()
{
    const int row = sellist->currentRow();
    if (row <= 0)
        return;
    // The item is taken out before the insertion happens: with A B C and row 2, taking C leaves A
    // B, and inserting at 1 gives A C B.
    sellist->insertItem(row - 1, sellist->takeItem(row));
    sellist->setCurrentRow(row - 1);
}

void Trepcrossbase_f::downbutClick()
{
    const int row = sellist->currentRow();
    if (row < 0 || row + 1 >= sellist->count())
        return;
    // The target counts in the shortened list: with A B C and row 0, taking A leaves B C, and
    // inserting at 1 gives B A C.
    sellist->insertItem(row + 1, sellist->takeItem(row));
    sellist->setCurrentRow(row + 1);
}

void Trepcrossbase_f::newbutClick()
{
    edtitle->clear();
    sellist->clear();
    edtitle->setFocus();
}

// Reads the definition from the controls, so a preview also shows changes that were not saved. The
// order of sellist becomes the order of the items, and fillfile adds what the derived window
// holds.
CrossReportFile Trepcrossbase_f::current() const
{
    CrossReportFile f;
    f.title = edtitle->text();
    for (int i = 0; i < sellist->count(); ++i)
        f.items << sellist->item(i)->data(Qt::UserRole).toInt();
    fillfile(f);
    return f;
}

// Loads the current report into the controls. They are changed only after the file has been read
// and parsed, so a failure leaves the definition on screen as it was.
void Trepcrossbase_f::replistClick()
{
    QListWidgetItem *item = replist->currentItem();
    if (!item)
        return;
    QFile file(datafolder() + item->data(Qt::UserRole).toString());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<CrossReportFile> f = CrossReportFile::frombytes(file.readAll(), detailed);
    if (!f) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("%1 is no report file").arg(file.fileName()));
        return;
    }
    edtitle->setText(f->title);
    sellist->clear();
    const auto &items = crossitems(detailed);
    for (int i : f->items) {
        // Items the table does not have are left out.
        if (i < 0 || i >= int(items.size()))
            continue;
        auto *s = new QListWidgetItem(QLatin1String(items[size_t(i)].listtitle), sellist);
        s->setData(Qt::UserRole, i);
    }
    showfile(*f);
}

// Returns true only once the file is written. The list is then rebuilt from the folder, so that a
// new report appears in it.
bool Trepcrossbase_f::savebutClick()
{
    const QString path = reportpath(edtitle->text());
    if (path.isEmpty()) {
        plat::ui().messageBox(QStringLiteral("Error"), QStringLiteral("You must give the report a title"),
                              plat::Buttons::OkCancel);
        return false;
    }
    const QByteArray bytes = current().tobytes(detailed);
    QDir().mkpath(datafolder());
    QString error;
    // QIODevice::write returns the number of bytes taken or -1, so a short write counts as a
    // failure too.
    if (!writeatomically(
            path, [&bytes](QIODevice &d) { return d.write(bytes) == bytes.size(); }, &error)) {
        plat::showMessage(QStringLiteral("Error"), error);
        return false;
    }
    fillreplist();
    return true;
}

void Trepcrossbase_f::deletebutClick()
{
    if (QListWidgetItem *item = replist->currentItem())
        QFile::remove(datafolder() + item->data(Qt::UserRole).toString());
    fillreplist();
    edtitle->clear();
    sellist->clear();
}

// Makes the rows item by item and, within an item, server by server. Two items and three servers
// give six rows, where index 4 is the second item on the second server.
void Trepcrossbase_f::buildrows()
{
    rows.clear();
    tellbuildfailure({});
    const CrossReportFile f = current();
    plat::StringGrid grid;
    const RequestResult r = mydocmd(u'L', {}, {}, {}, {}, Receiver::of(grid));
    if (r.rc != 0) {
        // Without its servers the report has no rows: said, so that it is not taken for empty.
        tellreadfailure(r);
        return;
    }
    QStringList servers;
    // The server names lie along the first row of the grid, one a column; blank cells are skipped.
    for (int c = 0; c < grid.colCount(); ++c)
        if (!grid.cell(c, 0).trimmed().isEmpty())
            servers << grid.cell(c, 0).trimmed();
    const auto &items = crossitems(detailed);
    std::vector<PreparedRequest> requests;
    for (int item : f.items)
        for (const QString &server : servers) {
            CrossRow row;
            row.item = item;
            row.title = server + QStringLiteral(" : ") + QLatin1String(items[size_t(item)].datatitle);
            rows.push_back(row);
            // Each request is added together with its row, so ring i belongs to rows[i]. Skipping
            // one without the other would put values under the wrong title.
            requests.push_back(preparerequest(
                u'X', QStringLiteral("D"), QLatin1String(items[size_t(item)].key), {}, {}, server, mytcol()));
        }
    RingFetch fetch(std::move(requests));
    bool fetching = false;
    waitforrings(fetch, fetching);
    // The day is kept so that the month names made later for printing match the months reduced
    // here, even if the date has changed in between.
    builtday = korv::clock().now().date();
    for (size_t i = 0; i < rows.size(); ++i) {
        // A ring that could not be read leaves its row without values (waitforrings said so).
        if (!fetch.fetched(int(i)))
            continue;
        const CrossItem &item = items[size_t(rows[i].item)];
        // A positive rowdays() selects daily values, otherwise months are filled. printcharts
        // makes the same test to decide which of the two to read.
        if (rowdays() > 0)
            rows[i].days = crossdaily(fetch.rings()[i], item.averaging, rowdays());
        else
            rows[i].months = crossmonthly(fetch.rings()[i], item.averaging, builtday);
    }
}

void Trepcrossbase_f::previewbutClick()
{
    if (sellist->count() == 0)
        return;
    {
        // The block ends the wait cursor before the preview opens.
        WaitCursor cursor;
        // Without the day dates the days have no place on the charts: read them again when the
        // window's opening could not.
        if (detailed && daydates.empty() && !readdaydates())
            return;
        buildrows();
    }
    showpreview(this, this);
}

// Draws the rows two abreast, even indexes left and odd ones right. The position is tracked in y
// and given back to the page at the end.
void Trepcrossbase_f::printcharts()
{
    WaitCursor cursor;
    const auto &items = crossitems(detailed);
    const QStringList months = crossmonthnames(builtday);
    // A fifth of the space below the starting position, kept for later pages too. With a page
    // height of 6000 and a start at 1000 each chart is 1000 high, and five pairs fit. The lower
    // bound of 1 keeps the height positive when no space is left.
    const int height = std::max(1, (pageheightdots() - getypos()) / 5);
    const int left = leftmarginx();
    const int half = (rightmarginx() - left) / 2;
    int y = getypos();
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool right = i % 2 == 1;
        // Only a left chart may start a page, so a pair is never split.
        if (!right && pageheightdots() < y + height) {
            newpage();
            y = getypos();
        }
        const CrossRow &row = rows[i];
        // Values of unit '1' are drawn divided by 1024, so 2048 appears as 2.
        const double divide = items[size_t(row.item)].unit == '1' ? 1024.0 : 1.0;
        ChartPaint chart;
        chart.model.title = row.title;
        chart.model.legend = false;
        ChartSeries series;
        double top = 0;
        if (rowdays() > 0) {
            chart.model.xaxis = ChartXAxis::Date;
            for (const CrossDay &d : crossdaypoints(row.days, daydates)) {
                series.points.push_back({d.date, d.value / divide, 0, QString()});
                top = std::max(top, d.value / divide);
            }
        } else {
            for (int m = 0; m < 12; ++m) {
                series.points.push_back(
                    {double(m + 1), double(row.months[size_t(m)]) / divide, 0, months[m]});
                top = std::max(top, double(row.months[size_t(m)]) / divide);
            }
        }
        chart.model.series.push_back(series);
        chart.model.ymin = 0;
        // Leaves a tenth of headroom: a highest value of 200 gives an axis up to 220. When there
        // is nothing above 0 the axis ends at 0.1, so its range is never empty.
        chart.model.ymax = top * 1.1 > 0 ? top * 1.1 : top + 0.1;
        printbarchart(chart, QRect(right ? left + half : left, y, half, height));
        if (right)
            y += height;
    }
    // With an odd number of rows the last left chart has not yet moved y down, so its height is
    // added here. Three rows thus take up two chart heights.
    setypos(rows.size() % 2 == 1 ? y + height : y);
}

// --- window 67 -------------------------------------------------------------------------------

Trepcross_f::Trepcross_f(QWidget *owner, bool, int winnum)
    : Trepcrossbase_f(owner, false, winnum)
{
    setObjectName(QStringLiteral("repcross_f"));
    setWindowTitle(QStringLiteral("Multi server monthly average reports"));
    capsave = windowTitle();
    // Radio buttons with the same parent exclude each other, so this widget of their own keeps
    // exactly one of the three checked.
    auto *options = new QWidget(this);
    auto *l = new QHBoxLayout(options);
    textonly = new QRadioButton(QStringLiteral("Show only text"), options);
    textonly->setObjectName(QStringLiteral("textonly"));
    graphsonly = new QRadioButton(QStringLiteral("Show only graphs"), options);
    graphsonly->setObjectName(QStringLiteral("graphsonly"));
    both = new QRadioButton(QStringLiteral("Show both text and graphs"), options);
    both->setObjectName(QStringLiteral("both"));
    both->setChecked(true);
    for (QRadioButton *r : {textonly, graphsonly, both}) {
        r->setToolTip(QStringLiteral("#058013"));
        l->addWidget(r);
    }
    addoptions(options);
}

// Stores the choice as 0 for text, 1 for graphs and 2 for both; showfile must use the same
// numbers.
void Trepcross_f::fillfile(CrossReportFile &f) const
{
    f.mode = textonly->isChecked() ? 0 : graphsonly->isChecked() ? 1 : 2;
}

// Any mode other than 0 and 1 selects both. Checking one button clears the others.
void Trepcross_f::showfile(const CrossReportFile &f)
{
    (f.mode == 0 ? textonly : f.mode == 1 ? graphsonly : both)->setChecked(true);
}

// Prints the table, the charts or both from the rows already built. The buttons are read here and
// not in buildrows, since the rows are the same for each choice.
void Trepcross_f::print()
{
    if (!graphsonly->isChecked()) {
        const auto &items = crossitems(false);
        std::vector<TableColumn> cols{{QString(), 200, -1, true}};
        // The headings come from builtday, as the values do, so each month stands above its own
        // column.
        for (const QString &m : crossmonthnames(builtday))
            cols.push_back({m, 50, -1, false});
        std::vector<QStringList> cells;
        for (const CrossRow &r : rows) {
            QStringList line{r.title};
            // Unit '1' goes through formatmb from the stored number, without the division by 1024
            // that printcharts makes for its axis.
            for (int64_t v : r.months)
                line << (items[size_t(r.item)].unit == '1'
                             ? formatmb(QString::number(v), false, consolelocale())
                             : QString::number(v));
            cells.push_back(line);
        }
        printgrid(TableSource(std::move(cols), std::move(cells)));
        newline(1);
        if (textonly->isChecked())
            return;
    }
    // After a table the charts start below it, and their height is a fifth of what the table left
    // on its last page.
    printcharts();
}
