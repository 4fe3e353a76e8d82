/*
 * Builds history reports and delivers them. startjob() reads the definition, buildreports() makes
 * a report per server or one for totals, with serverrows() finding the rows and fetch() filling in
 * their values, and output() stores a finished report in m_report and hands it to the preview, a
 * file or the grid. Printing and saving work from m_report, so output() has to come before them.
 * buildreports() and cancelrun() share m_cancelled and m_fetch, which is how a cancel reaches a
 * build that is still waiting.
 */
#include "repgen1.h"

#include "core/request.h"
#include "core/waitloop.h"
#include "display/export.h"
#include "display/gridsource.h"
#include "display/jtform.h"
#include "display/pageengine.h"
#include "display/preview.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "reports/repcatalogue.h"
#include "reports/repfetch.h"
#include "wire/clock.h"
#include "wire/formatters.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

namespace {

// Holds the replacement for the preview window. It starts out empty, and output() opens the real
// preview as long as it stays so.
RepPreview &previewseam()
{
    static RepPreview seam;
    return seam;
}

struct ChartPaint final : Paintable
{
    ChartModel model;
    void paintto(QPainter &painter, const QRectF &area) const override { paintchart(painter, area, model); }
    QSizeF naturalsize() const override { return {400, 300}; }
};

// Shows the wait cursor for as long as the object lives. Qt stacks override cursors, so each set
// needs its own restore, and the destructor gives it on early returns too.
struct Cursor
{
    Cursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
};

// True for rows whose catalogue unit is '1' in formatted output (format 0). A cat without a
// catalogue entry counts as not in gigabytes.
bool gigabytes(const RepReport &report, const RepRow &row)
{
    const RepCatalogueRow *c = repcatalogue(row.cat);
    return report.def.format == 0 && c && c->unit == '1';
}

} // namespace

QStringList RepReport::failedrows() const
{
    QStringList out;
    // Page-break rows (cat -1) are passed over first, as they have no ring that could fail.
    for (const RepRow &r : rows)
        if (r.cat != -1 && r.failed)
            out.append(repdatatitle(r, def.format));
    return out;
}

void setreppreview(RepPreview preview)
{
    previewseam() = std::move(preview);
}

// --- the grid --------------------------------------------------------------------------------

void RepDataModel::setreport(const RepReport *report)
{
    // The reset brackets the change of pointer so that an attached view drops its old indexes and
    // asks for the row and column counts again. The model keeps only the pointer, so the report
    // must stay alive and unchanged until the next call.
    beginResetModel();
    m_report = report;
    endResetModel();
}

int RepDataModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_report ? 0 : int(m_report->rows.size());
}

int RepDataModel::columnCount(const QModelIndex &parent) const
{
    // One column more than there are values, because column 0 holds the row titles.
    return parent.isValid() || !m_report ? 0 : m_report->range.datacount + 1;
}

QVariant RepDataModel::data(const QModelIndex &index, int role) const
{
    if (!m_report || role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() ||
        index.column() >= columnCount())
        return {};
    const RepRow &r = m_report->rows[size_t(index.row())];
    if (r.cat == -1)
        return QString();
    if (index.column() == 0)
        return repdatatitle(r, m_report->def.format);
    // Grid column 1 shows values[0]. A row with fewer values than the report has columns gives
    // empty cells at its end instead of reading past the vector.
    const size_t c = size_t(index.column() - 1);
    return c < r.values.size() ? repformatvalue(r.values[c], r.cat, m_report->def.format, consolelocale())
                               : QString();
}

QVariant RepDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_report || role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Value columns count from 1 in repheader, which is also their section number, so no shift is
    // needed here as it is in data().
    return section == 0 ? QString() : repheader(m_report->range, section, consolelocale());
}

// --- texts, files and charts -----------------------------------------------------------------

std::vector<QStringList> repgridrows(const RepReport &report)
{
    // A page-break row becomes an empty list rather than being dropped, so report row i is found
    // at index i + 1, after the headers.
    std::vector<QStringList> out;
    out.reserve(report.rows.size() + 1);
    QStringList head{QString()};
    for (int n = 1; n <= report.range.datacount; ++n)
        head.append(repheader(report.range, n, consolelocale()));
    out.push_back(head);
    for (const RepRow &r : report.rows) {
        QStringList cells;
        if (r.cat != -1) {
            cells.append(repdatatitle(r, report.def.format));
            for (int32_t v : r.values)
                cells.append(repformatvalue(v, r.cat, report.def.format, consolelocale()));
        }
        out.push_back(cells);
    }
    return out;
}

bool repwritecsv(const RepReport &report, const QString &path, QString *error)
{
    // A short write makes the callback return false, which reports the whole file as failed
    // instead of leaving out lines unnoticed.
    return writeatomically(
        path,
        [&report](QIODevice &device) {
            for (const QStringList &row : repgridrows(report)) {
                const QByteArray line = plat::cp1252::encode(repcsvline(row)) + "\r\n";
                if (device.write(line) != line.size())
                    return false;
            }
            return true;
        },
        error);
}

bool repwriteworkbook(const RepReport &report, const QString &path, QString *error)
{
    const auto sheets = repsheets(report.range.datacount);
    const FormatLocale &loc = consolelocale();
    auto name = [&](int k) {
        return repheader(report.range, sheets[size_t(k)].first, loc) + QStringLiteral(" to ") +
               repheader(report.range, sheets[size_t(k)].second, loc);
    };
    // Makes the rows of sheet k. first and last are column numbers counted from 1 and both
    // inclusive, so a sheet for columns 251 to 300 reads values[250] to values[299]. The title
    // column is repeated on each sheet.
    auto rows = [&](int k) {
        const auto [first, last] = sheets[size_t(k)];
        std::vector<WorkbookRow> out;
        WorkbookRow head{QString()};
        for (int n = first; n <= last; ++n)
            head.emplace_back(repworkbookheader(report.range, n, loc));
        out.push_back(std::move(head));
        for (const RepRow &r : report.rows) {
            WorkbookRow cells;
            if (r.cat != -1) {
                cells.emplace_back(repdatatitle(r, report.def.format));
                for (int n = first; n <= last; ++n) {
                    const int32_t v = size_t(n - 1) < r.values.size() ? r.values[size_t(n - 1)] : -1;
                    // A negative value means no data and gives a blank cell, not a zero. Format 1
                    // is written as a number that a workbook can calculate with, other formats as
                    // the same text the grid shows.
                    if (v < 0)
                        cells.emplace_back(std::monostate{});
                    else if (report.def.format == 1)
                        cells.emplace_back(double(v));
                    else
                        cells.emplace_back(repformatvalue(v, r.cat, report.def.format, loc));
                }
            }
            out.push_back(std::move(cells));
        }
        return out;
    };
    // Titles in a column 30 characters wide, every value centred.
    return writeworkbooksheets(int(sheets.size()), name, rows, path, error, SheetLayout{30, true});
}

// Builds a line chart with the column dates on the x axis and the values on the y axis. The caller
// passes now, so charts printed together change colour at the same moment.
ChartModel repchart(const RepReport &report, const RepRow &row, const ChartAppearance &look, double now)
{
    ChartModel m;
    m.title = repdatatitle(row, report.def.format);
    m.legend = false;
    m.verticallabels = true;
    m.background = look.gradient ? look.gradstart : look.backcol;
    m.gradient = look.gradient;
    m.gradientend = look.gradend;
    m.threed = look.threed;
    m.ymin = 0;
    ChartSeries s;
    s.kind = ChartKind::Line;
    s.colour = look.linecol;
    s.penwidth = look.linewidth;
    s.pointcolours = true;
    s.inlegend = false;
    const bool gb = gigabytes(report, row);
    double largest = 0;
    for (size_t i = 0; i < row.values.size(); ++i) {
        const int n = int(i) + 1;
        const double x = repcolumndate(report.range, n);
        const int32_t v = row.values[i];
        // A column without data adds no point, so it cannot be mistaken for a measured zero and
        // does not count towards the scale.
        if (v < 0)
            continue;
        // In gigabytes a stored 2048 is plotted as 2.0. The largest value is taken after this
        // division, so the axis is in the same unit as the points.
        const double y = gb ? double(v) / 1024.0 : double(v);
        largest = std::max(largest, y);
        const QString label = report.range.monthly
                                  ? QStringLiteral("    ") + formatdatetime(u"mm-yy", x, consolelocale())
                                  : QStringLiteral("       ") + formatdatetime(u"d mmm", x, consolelocale());
        s.points.push_back({x, y, x <= now ? look.linecol : 0x008000u, label});
    }
    // Leaves a tenth of headroom above the highest point: a largest value of 200 gives an axis up
    // to 220. With only zeros or no points the axis ends at 0.1, so its range is never empty.
    m.ymax = largest * 1.1 > 0 ? largest * 1.1 : largest + 0.1;
    m.series.push_back(std::move(s));
    return m;
}

} // namespace korv

using namespace korv;

// --- the window ------------------------------------------------------------------------------

Trepgen1_f::Trepgen1_f(QWidget *owner)
    : Tjform(owner, false, 0)
{
    setObjectName(QStringLiteral("repgen1_f"));
    setWindowTitle(QStringLiteral("Report data"));
    capsave = windowTitle();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    localgrid = new QTableView(this);
    localgrid->setObjectName(QStringLiteral("localgrid"));
    m_model = new RepDataModel(localgrid);
    localgrid->setModel(m_model);
    // A value column holds the widest text of the megabyte formatter on one line.
    localgrid->horizontalHeader()->setDefaultSectionSize(
        localgrid->fontMetrics().horizontalAdvance(QStringLiteral("1023.99 MB")) + 12);
    layout->addWidget(localgrid);
}

// Asks the server for the objects the definition selects and turns them into report rows, by a way
// that depends on the first letter. The two empty results differ for buildreports(): nullopt means
// the read failed, and the server is skipped without a further message, while an empty vector
// leads to the "No data was found" message.
std::optional<std::vector<RepRow>> Trepgen1_f::serverrows(const ReportDefinition &def, const QString &server)
{
    const QChar letter = repfirstletter(def);
    std::vector<RepEntity> entities;
    int rc = 0;
    if (letter == u'N' || letter == u'C') {
        QList<tlistitem> items;
        rc = selfilespaces(def.node, items, server);
        std::vector<std::pair<QString, QStringList>> nodes;
        // The list is flat: an item with object 1 opens a node and the object 2 items after it
        // belong to that node. One that comes before any node is skipped, as there is no back() to
        // add it to. Of its text only the part after the first '#' is kept, so "3#/home" becomes
        // "/home".
        for (const tlistitem &it : items) {
            if (it.object == 1)
                nodes.emplace_back(it.text, QStringList());
            else if (it.object == 2 && !nodes.empty())
                nodes.back().second.append(it.text.section(u'#', 1));
        }
        entities = repentitiesfromnodes(nodes);
    } else if (letter == u'P' || letter == u'V') {
        plat::StringGrid grid;
        testcmd(u'U', QStringLiteral("I"), QStringLiteral("A"), repkeyprefix(letter), {}, server,
                Receiver::of(grid), -1, rc, this, 0);
        // The keys are taken from the first cell alone. After a failed command an empty string is
        // passed instead, and the check of rc further down ends the method.
        entities = repentitiesfromkeys(letter, rc == 0 ? grid.cell(0, 0) : QString());
    } else {
        const QString select = repentityselect(letter, def);
        // With an empty select nothing is sent, rc stays 0 and the rows are made from an empty
        // entity list.
        if (!select.isEmpty()) {
            plat::StringGrid grid;
            const int n = testcmd(u'S', select, {}, {}, {}, server, Receiver::of(grid), -1, rc, this, 0);
            QList<QStringList> rows;
            for (int r = 0; rc == 0 && r < n; ++r)
                rows.append({grid.cell(0, r), grid.cell(1, r)});
            entities = repentitiesfromrows(letter, rows);
        }
    }
    // Objects that could not be read are told, not reported as no data.
    if (!reportread(rc, QStringLiteral("The objects of the report on ") + server))
        return std::nullopt;
    return repserverrows(def, server, entities);
}

// Fetches the rings for all rows of the report and returns once every request has ended or been
// broken off. Progress is shown behind the label's own text, for example "Building report for A (3
// of 12)".
void Trepgen1_f::fetch(RepReport &report, QLabel *progress)
{
    // A cancel that came before m_fetch was set could only raise the flag, so it is picked up here
    // before anything is sent.
    if (m_cancelled)
        return;
    std::vector<PreparedRequest> requests;
    requests.reserve(report.rows.size());
    // Page breaks get an empty request so that requests[i] keeps matching rows[i]. RepFetch relies
    // on equal positions and leaves the empty ones out itself.
    for (const RepRow &r : report.rows)
        requests.push_back(r.cat == -1
                               ? PreparedRequest{}
                               : preparerequest(u'X', QStringLiteral("D"), r.key, {}, {}, r.server, -1));
    RepFetch fetch(report.rows, report.range, std::move(requests));
    // Lets cancelrun() reach this local object while the loop below waits. It is cleared again
    // before the object goes out of scope.
    m_fetch = &fetch;
    WaitLoop loop;
    fetch.start([&loop] { loop.finish(); });
    const QString text = progress ? progress->text() : QString();
    QPointer<QLabel> label(progress);
    loop.exec([&](int) {
        if (label)
            label->setText(QStringLiteral("%1 (%2 of %3)").arg(text).arg(fetch.ended()).arg(fetch.total()));
        return true;
    });
    // The callback that ends the loop runs on a fetching thread. The join makes sure it has
    // returned before loop, which is destroyed before fetch, goes away, and that the rows are no
    // longer written to.
    fetch.join();
    m_fetch = nullptr;
    if (label)
        label->setText(text);
}

// Builds without output, so a caller can use the reports directly. The result is empty when
// another build is running, when nothing was found or read, or when the definition has no first
// letter.
std::vector<RepReport> Trepgen1_f::buildreports(const ReportDefinition &def, QLabel *progress)
{
    std::vector<RepReport> out;
    // One run at a time: a second start while the rings come in is refused.
    if (m_building)
        return out;
    m_building = true;
    // Clears the flag on every way out, since a flag left set would refuse all later builds.
    const auto done = qScopeGuard([this] { m_building = false; });
    m_cancelled = false;
    // The window that shows the progress may be closed while the rings come in.
    const QPointer<QLabel> label(progress);
    Cursor cursor;
    if (label)
        label->show();
    // Taken once, so the reports of all servers cover the same range even when the build runs past
    // midnight.
    const QDateTime now = korv::clock().now();
    auto start = [&](const QString &server, bool totals) {
        RepReport r;
        r.def = def;
        r.server = server;
        r.totals = totals;
        r.now = now;
        r.range = reprange(def, now);
        return r;
    };
    // Totals make a single report over all servers. It carries the first server of the definition,
    // or an empty name when there is none, and its rows come from the definition without asking
    // for objects.
    if (repfirstletter(def) == u'T') {
        if (label)
            label->setText(QStringLiteral("Building report ..."));
        RepReport r = start(def.serv.value(0), true);
        r.rows = reptotalsrows(def);
        if (!r.rows.empty()) {
            fetch(r, label);
            if (!m_cancelled)
                out.push_back(std::move(r));
        }
    } else if (!repfirstletter(def).isNull()) {
        for (const QString &server : def.serv) {
            if (m_cancelled)
                break;
            if (label)
                label->setText(QStringLiteral("Building report for ") + server);
            RepReport r = start(server, false);
            std::optional<std::vector<RepRow>> rows = serverrows(def, server);
            if (!rows)
                continue;
            r.rows = std::move(*rows);
            if (r.rows.empty()) {
                plat::showMessage(QStringLiteral("Info"),
                                  QStringLiteral("No data was found for server ") + server);
                continue;
            }
            fetch(r, label);
            // The report being fetched is dropped here because some of its rows would be empty,
            // while those finished earlier stay in out.
            if (m_cancelled)
                break;
            out.push_back(std::move(r));
        }
    }
    if (label)
        label->hide();
    return out;
}

// Only asks for the end and does not wait for it. The flag stays set until the next build begins,
// so startjob() can still see it after buildreports() has returned.
void Trepgen1_f::cancelrun()
{
    m_cancelled = true;
    // The fetch ends once its running requests are broken off; its wait then leaves.
    if (m_fetch)
        m_fetch->cancel();
}

void Trepgen1_f::startjob(const QStringList &job, QLabel *progress)
{
    const ReportDefinition def = ReportDefinition::fromlines(job);
    std::vector<RepReport> reports = buildreports(def, progress);
    // The flag is checked besides the list, because a cancelled build may still return the servers
    // it had finished.
    if (m_cancelled || reports.empty())
        return;
    for (RepReport &r : reports)
        output(r);
}

void Trepgen1_f::output(const RepReport &report)
{
    // The model points at m_report itself, so it is detached before the assignment replaces the
    // rows it would read, and attached again afterwards.
    m_model->setreport(nullptr);
    m_report = report;
    m_model->setreport(&m_report);
    // The row titles have a wide column of their own; the model's reset gave every column the
    // width of a value.
    localgrid->setColumnWidth(0, 350);
    const int dest = report.def.dest;
    if (dest >= kDestPrinterCharts && dest <= kDestRtfText) {
        // Reduces six destinations to the three preview targets: chart codes are used as they are,
        // text codes count from kDestPrinterText, which itself becomes 0, the printer. The target
        // no longer tells charts from text, so print() looks at def.dest for that.
        const int target = dest >= kDestPrinterText ? dest - kDestPrinterText : dest;
        const int font = report.def.pofontsize > 0 ? report.def.pofontsize : 10;
        if (previewseam()) {
            previewseam()(*this, target, report.def.poorient, font);
        } else {
            Tpreview_f preview(this, this);
            preview.settarget(target);
            preview.setoption(0, report.def.poorient, QString());
            preview.setoption(1, font, QString());
            preview.exec();
        }
    } else if (dest == kDestCsv) {
        save_as_comma();
    } else if (dest == kDestXlsx) {
        save_as_excel();
    } else if (dest == kDestScreen) {
        showdata();
    }
    // Told after the output, in one message for the whole report, so a few unreadable rows do not
    // hold back the others.
    const QStringList failed = m_report.failedrows();
    if (!failed.isEmpty())
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The history of these rows could not be read, they are empty:\n") +
                              failed.join(u'\n'));
}

// Saves without asking for a name: it is made from the report's heading and the current time. A
// failure is shown here, and the empty result tells the caller.
QString Trepgen1_f::save_as_comma()
{
    const QString path =
        savefolder() + repfilebase(m_report.printhead(), korv::clock().now()) + QStringLiteral(".csv");
    QString error;
    if (!repwritecsv(m_report, path, &error)) {
        showsaveerror(error);
        return QString();
    }
    plat::showMessage(QStringLiteral("Info"), QStringLiteral("File was saved to ") + path);
    return path;
}

QString Trepgen1_f::save_as_excel()
{
    const QString path =
        savefolder() + repfilebase(m_report.printhead(), korv::clock().now()) + QStringLiteral(".xlsx");
    QString error;
    if (!repwriteworkbook(m_report, path, &error)) {
        showsaveerror(error);
        return QString();
    }
    plat::showMessage(QStringLiteral("Info"), QStringLiteral("File was saved as ") + path);
    return path;
}

void Trepgen1_f::showdata()
{
    setWindowTitle(m_report.printhead());
    // m_kept is invalid until the window has been closed once at normal size, so the first showing
    // keeps the default place.
    if (m_kept.isValid())
        setGeometry(m_kept);
    show();
    raise();
}

QString Trepgen1_f::getprinthead() const
{
    return m_report.printhead();
}

// Hides the window and refuses the close, so the grid and m_report survive for the next showing. A
// maximized or minimized geometry is not kept, as it would come back as the normal size.
bool Trepgen1_f::localclosequery()
{
    if (!isMaximized() && !isMinimized())
        m_kept = geometry();
    hide();
    return false;
}

// Prints m_report as a table for the text destinations and as one chart per row slot for the
// others.
void Trepgen1_f::print()
{
    const int dest = m_report.def.dest;
    if (dest >= kDestPrinterText && dest <= kDestRtfText) {
        std::vector<QStringList> rows = repgridrows(m_report);
        std::vector<TableColumn> cols;
        const QStringList head = rows.empty() ? QStringList() : rows.front();
        for (qsizetype c = 0; c < head.size(); ++c)
            cols.push_back({head[c], c == 0 ? 350 : 70, -1, true});
        // The header texts are now the column titles, so their row is removed or it would be
        // printed again as data.
        if (!rows.empty())
            rows.erase(rows.begin());
        printgrid(TableSource(std::move(cols), std::move(rows)));
        return;
    }
    Cursor cursor;
    const ChartAppearance look = applychartstring(m_report.def.chart);
    const double now = plat::toTDateTime(korv::clock().now());
    const auto slots = repchartslots(m_report.rows, pagewidthdots(), pageheightdots(), getypos(),
                                     m_report.def.pographs, m_report.def.poorient == 1);
    int page = 1;
    // Slot i belongs to report row i. A new page starts when the slot's page number rises, so
    // pages 1, 1, 2 give one newpage() before the third slot. This is checked before slots without
    // a chart are skipped, so those can move the page on as well.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].page > page) {
            page = slots[i].page;
            newpage();
        }
        if (!slots[i].chart)
            continue;
        ChartPaint chart;
        chart.model = repchart(m_report, m_report.rows[i], look, now);
        printbarchart(chart, slots[i].rect);
    }
}

// The QPointer turns null if the window is destroyed, and the next call then makes a new one
// instead of returning a dangling pointer.
Trepgen1_f *repgen1()
{
    static QPointer<Trepgen1_f> window;
    if (!window)
        window = new Trepgen1_f(nullptr);
    return window;
}
