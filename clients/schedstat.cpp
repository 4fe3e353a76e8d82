/*
 * Shows the schedule events of the last days in a grid, coloured by status, with a pie of how they
 * ended. buildcontent turns the controls into a query with schedstatcommand, fills the grid from
 * the reply, and passes the status column through schedstatcount, schedstatpie and schedstatchart.
 * A doubleclick lets eventclick decide by status between nothing, the node's window and the
 * event's messages; for the messages, the scheduled start is read back from the grid in the
 * collector's date format and put into a new query. The command builders return an empty string
 * for refused input, and their callers must test for it before sending.
 */
#include "clients/schedstat.h"
#include "wire/consolekey.h"

#include "clients/schedstatdetail.h"
#include "core/palette.h"
#include "core/typedrequests.h"
#include "display/chart.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "platform/byterecord.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/catalogue.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace korv {

namespace {

// Grid columns of the event fields behind the server column.
constexpr int kColNode = 3;
// Positions count from 0 in the column list of the constructor: Server is 0, Node name 3,
// Scheduled start 4, Status 7. Moving or adding a column there means changing these and the column
// count in buildcontent.
constexpr int kColStart = 4;
constexpr int kColStatus = 7;

// Compares the whole text without regard to case: "COMPLETED" matches "Completed", but a status
// with a trailing blank does not.
bool is(const QString &status, const char16_t *text)
{
    return status.compare(QStringView(text), Qt::CaseInsensitive) == 0;
}

} // namespace

// Starts from a query for all schedules and appends one filter at a time. One day back with
// exceptions only gives "q ev * * f=d begint=now endd=today begind=-1 ex=y"; 0 days leaves begind
// out. A specific node left blank is taken as all nodes, while a name that ispname refuses returns
// an empty command, with the reason in error unless that is null.
QString schedstatcommand(const SchedstatOptions &o, QString *error)
{
    QString cmd = QStringLiteral("q ev * * f=d begint=now endd=today");
    if (o.days > 0)
        cmd += QStringLiteral(" begind=-") + QString::number(o.days);
    if (o.specnode && !o.node.trimmed().isEmpty()) {
        const Quoted node = ispname(u"Specific node", o.node, true);
        if (!node) {
            if (error)
                *error = node.error;
            return {};
        }
        cmd += QStringLiteral(" nodes=") + node.text;
    }
    if (o.exceptions)
        cmd += QStringLiteral(" ex=y");
    return cmd;
}

// Severed events count as failed. A status not named here, such as Future or Started, is in no
// class, so the pie's shares refer to the counted events and not to all rows.
SchedstatCounts schedstatcount(const plat::StringGrid &rows, int col)
{
    SchedstatCounts c;
    for (int r = 0; r < rows.tag(); ++r) {
        const QString s = rows.cell(col, r);
        if (is(s, u"Completed"))
            ++c.completed;
        else if (is(s, u"Failed") || is(s, u"Severed"))
            ++c.failed;
        else if (is(s, u"Missed"))
            ++c.missed;
    }
    return c;
}

std::vector<PieSlice> schedstatpie(const SchedstatCounts &c)
{
    const std::array<int, 3> counts{c.completed, c.failed, c.missed};
    static const char16_t *const kNames[] = {u"Completed ", u"Failed ", u"Missed "};
    static const uint32_t kColours[] = {0x00FF00, 0x0000FF, 0x00FFFF};
    // Adding as doubles keeps large counts from overflowing an int. The result is the number of
    // events that make one percent, and 0 when there are none, which must leave before the
    // divisions below.
    const double hundredth = (double(counts[0]) + counts[1] + counts[2]) / 100;
    std::vector<PieSlice> out;
    if (hundredth <= 0)
        return out;
    // Each share truncated; what is missing to 100 goes to "Completed", or to the first class
    // with events when nothing completed, so that a class without events never has a slice.
    std::array<int, 3> pct{};
    int sum = 0;
    for (size_t i = 0; i < 3; ++i) {
        pct[i] = int(counts[i] / hundredth);
        sum += pct[i];
    }
    // Counts of 2 completed, 1 failed and 0 missed truncate to 66, 33 and 0, a sum of 99; the
    // missing 1 makes Completed 67. With nothing completed, 2 failed and 1 missed become 67 and
    // 33. The search always finds a class, because a total of 0 has already returned.
    const size_t rest =
        size_t(std::find_if(counts.begin(), counts.end(), [](int n) { return n > 0; }) - counts.begin());
    if (sum < 100)
        pct[rest] += 100 - sum;
    // A class with events can still truncate to 0 and get no slice: 1 failed beside 999 completed
    // shows as "Completed 100 %".
    for (size_t i = 0; i < 3; ++i)
        if (pct[i] > 0)
            out.push_back({QString::fromUtf16(kNames[i]) + QString::number(pct[i]) + QStringLiteral(" %"),
                           kColours[i], pct[i]});
    return out;
}

ChartModel schedstatchart(const std::vector<PieSlice> &slices)
{
    ChartModel model;
    ChartSeries pie;
    pie.kind = ChartKind::Pie;
    for (size_t i = 0; i < slices.size(); ++i)
        pie.points.push_back({double(i), double(slices[i].percent), slices[i].colour, slices[i].label});
    model.series.push_back(std::move(pie));
    return model;
}

uint32_t schedstatrowcolour(const QString &status)
{
    if (is(status, u"Completed"))
        return palette::kGreen;
    if (is(status, u"Missed"))
        return palette::kYellow;
    if (is(status, u"Failed"))
        return palette::kRed;
    if (is(status, u"Started") || is(status, u"In Progress"))
        return palette::kBlue;
    return 0xFFFFFF;
}

// Statuses not named here, "In Progress" and an empty text among them, lead to the details, so a
// new status needs a line only if it should behave differently.
EventClick eventclick(const QString &status)
{
    if (is(status, u"Future") || is(status, u"Pending") || is(status, u"Started"))
        return EventClick::Nothing;
    if (is(status, u"Missed"))
        return EventClick::NodeAccess;
    return EventClick::Details;
}

// The collector's format goes first because the same digits can mean two dates: 03/04 is March 4
// or April 3 depending on the order. Only text that does not fit that format goes to decodedate.
// The caller takes a result of 0 or less as no date.
double decodeincollector(const QString &text, const FormatLocale &collector)
{
    if (const std::optional<double> v = parsedatetime(QStringView(text).trimmed(), collector))
        return *v;
    return decodedate(text);
}

QString eventactcommand(const QString &scheduledstart, const QString &node, const FormatLocale &collector,
                        QString *error)
{
    const double when = decodeincollector(scheduledstart, collector);
    if (when <= 0) {
        if (error)
            *error = QStringLiteral("The scheduled start \"%1\" is not a date").arg(scheduledstart);
        return {};
    }
    const Quoted n = ispname(u"Node name", node);
    if (!n) {
        if (error)
            *error = n.error;
        return {};
    }
    const DateParts d = splitdatetime(when);
    // The numbers are padded with zeros, month first: 5 March 2024, 7:08:09 gives
    // begind=03/05/2024 begint=07:08:09. The node is added after the last arg call, so a percent
    // sign in its name cannot be taken for a placeholder.
    return QStringLiteral("q act begind=%1/%2/%3 begint=%4:%5:%6 or=cl node=")
               .arg(d.month, 2, 10, QLatin1Char('0'))
               .arg(d.day, 2, 10, QLatin1Char('0'))
               .arg(d.year, 4, 10, QLatin1Char('0'))
               .arg(d.hour, 2, 10, QLatin1Char('0'))
               .arg(d.minute, 2, 10, QLatin1Char('0'))
               .arg(d.second, 2, 10, QLatin1Char('0')) +
           n.text;
}

} // namespace korv

using namespace korv;

Tschedstat_f::Tschedstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("schedstat_f"));
    setWindowTitle(QStringLiteral("Client schedule status"));
    capsave = windowTitle();
    // clang-format off
    list = new ListBlock(this,
        {{QStringLiteral("Server"), 80, -1, {}, 0, true, true},
         {QStringLiteral("Domain"), 100, -1001, {}, 0, true, true},
         {QStringLiteral("Schedule name"), 100, -1001, {}, 0, true, true},
         {QStringLiteral("Node name"), 100, -1001, {}, 0, true, true},
         {QStringLiteral("Scheduled start"), 130, -1, {}, 0, true, true},
         {QStringLiteral("Actual start"), 130, -1, {}, 0, true, true},
         {QStringLiteral("Completed"), 130, -1, {}, 0, true, true},
         {QStringLiteral("Status"), 80, -1, {}, 0, true, true},
         {QStringLiteral("RC"), 30, -1, {}, 0, false, true},
         {QStringLiteral("Reason"), 50, -1, {}, 0, true, true}},
        {{QStringLiteral("Show node log files"), QStringLiteral("Shownodelogfiles1"), 0, 0, {},
          [this] { Shownodelogfiles1Click(); }},
         {QStringLiteral("Show messages"), QStringLiteral("Showmessages1"), 0, 0, {},
          [this] { localgridDblClick(); }}});
    // clang-format on
    hg = list->hg;

    numdays = new QSpinBox(this);
    numdays->setObjectName(QStringLiteral("numdays"));
    // 0 is a valid choice, for which schedstatcommand sends no begind.
    numdays->setRange(0, 100);
    numdays->setValue(1);
    exceptions = new QCheckBox(QStringLiteral("Only show exceptions"), this);
    exceptions->setObjectName(QStringLiteral("exceptions"));
    allnodes = new QRadioButton(QStringLiteral("All nodes"), this);
    allnodes->setObjectName(QStringLiteral("allnodes"));
    // Radio buttons with the same parent exclude each other in Qt, so checking specnode in
    // localformshow clears this one. Both must keep the same parent for that.
    allnodes->setChecked(true);
    specnode = new QRadioButton(QStringLiteral("Specific node :"), this);
    specnode->setObjectName(QStringLiteral("specnode"));
    nodename = new QLineEdit(this);
    nodename->setObjectName(QStringLiteral("nodename"));
    updatebut = new QPushButton(QStringLiteral("Update now"), this);
    updatebut->setObjectName(QStringLiteral("updatebut"));
    connect(updatebut, &QPushButton::clicked, this, [this] {
        if (!busy())
            buildcontent();
    });
    // The help entries of the bottom panel's controls.
    numdays->setToolTip(QStringLiteral("#006001"));
    exceptions->setToolTip(QStringLiteral("#006002"));
    allnodes->setToolTip(QStringLiteral("#006003"));
    specnode->setToolTip(QStringLiteral("#006004"));
    nodename->setToolTip(QStringLiteral("#006005"));
    updatebut->setToolTip(QStringLiteral("#006007"));
    Chart1 = new ChartWidget(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setFixedSize(220, 160);

    auto *days = new QLabel(QStringLiteral("Number of days to look backwards :"), this);
    days->setBuddy(numdays);
    auto *note = new QLabel(QStringLiteral("Doubleclick a schedule to see details"), this);
    auto *controls = new QVBoxLayout;
    auto *row1 = new QHBoxLayout;
    row1->addWidget(days);
    row1->addWidget(numdays);
    row1->addWidget(exceptions);
    row1->addStretch(1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(allnodes);
    row2->addWidget(specnode);
    row2->addWidget(nodename);
    row2->addWidget(updatebut);
    row2->addStretch(1);
    controls->addLayout(row1);
    controls->addLayout(row2);
    controls->addWidget(note);
    controls->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(controls, 1);
    bottom->addWidget(Chart1);
    list->layout->addLayout(bottom);

    connect(hg->localgrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!busy())
            localgridDblClick();
    });
    Loaded();
}

void Tschedstat_f::localformshow()
{
    // Without a stored value the checkbox keeps its initial state. localclosequery writes the same
    // key, so the choice carries over to the next window.
    const QVariant exc = korv::consolekey().value(QString::fromUtf16(kSchedstatExc));
    if (exc.isValid())
        exceptions->setChecked(exc.toBool());
    // A window opened for a node starts with that node as its filter; the radio button must be
    // checked too, since schedstatcommand ignores the name without it.
    if (!initselect.isEmpty()) {
        specnode->setChecked(true);
        nodename->setText(initselect);
    }
}

bool Tschedstat_f::localclosequery()
{
    QSettings reg = korv::consolekey();
    reg.setValue(QString::fromUtf16(kSchedstatExc), exceptions->isChecked());
    return true;
}

void Tschedstat_f::buildcontent()
{
    BuildScope scope(*this);
    hg->sortcol = kColStart;
    hg->sortorder = true;
    plat::StringGrid &g = list->newrows();
    QString error;
    const QString cmd = schedstatcommand(
        {numdays->value(), specnode->isChecked(), nodename->text(), exceptions->isChecked()}, &error);
    // Only a refused node name gives an empty command. The build is marked as failed and nothing
    // is sent.
    if (cmd.isEmpty()) {
        scope.fail();
        plat::showMessage(QStringLiteral("Error"), error);
        list->show();
        return;
    }
    list->report(scope, mydomulticmd(u'C', cmd, {}, {}, {}, g, 0));
    // Sets the width to the ten columns of the constructor whatever the reply left, so that the
    // status column exists when it is counted below.
    g.setColCount(10);
    hg->sortcol = kColStart;
    pieser = schedstatpie(schedstatcount(g, kColStatus));
    Chart1->setmodel(schedstatchart(pieser));
    list->show();
}

int32_t Tschedstat_f::gethgrowcolor(int row, int32_t org)
{
    (void)org;
    return int32_t(schedstatrowcolour(hg->cellat(kColStatus, row)));
}

// Gives the date format of the collector the window currently points at, read by a request and
// kept for further calls. The reference is to a member that a later call may overwrite, so it
// should be used at once.
const FormatLocale &Tschedstat_f::collectorlocale()
{
    const int col = mytcol();
    if (col != m_collocalecol) {
        m_collocale = consolelocale();
        const RecordResult r = readRecord('W', proto::rawsize::kLocale, col, QString(), {}, {}, this);
        plat::ByteRecord record(proto::rawsize::kLocale);
        // If the record cannot be read, taken or decoded, the console's own format is returned
        // instead. The collector is noted only on success, so its next call asks again.
        if (!r.complete() || !record.assign(r.bytes) || !setdatelocale(record, m_collocale))
            m_collocale = consolelocale();
        else
            m_collocalecol = col;
    }
    return m_collocale;
}

void Tschedstat_f::opennodeaccess(const QString &node)
{
    services().startwindow(64, mytserv(), node, mytcol());
}

// Also behind the "Show messages" menu entry. An empty grid has no row to read and returns first.
// The collector's locale is fetched only after the switch, so events that need no message query
// cost no request for it.
void Tschedstat_f::localgridDblClick()
{
    if (hg->rowcount() == 0)
        return;
    const QString node = hg->cell(kColNode);
    switch (eventclick(hg->cell(kColStatus))) {
    case EventClick::Nothing:
        return;
    case EventClick::NodeAccess:
        opennodeaccess(node);
        return;
    case EventClick::Details:
        break;
    }
    QString error;
    const QString cmd = eventactcommand(hg->cell(kColStart), node, collectorlocale(), &error);
    if (cmd.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    // filldetails can return null, in which case there is no window to fill.
    if (Tschedstatdetail_f *detail = filldetails(*this, cmd))
        detail->showdata(node);
}

// Unlike the doubleclick, this opens the node's window whatever the status of the event.
void Tschedstat_f::Shownodelogfiles1Click()
{
    if (hg->rowcount() > 0)
        opennodeaccess(hg->cell(kColNode));
}
