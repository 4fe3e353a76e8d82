#pragma once
// The history report generator ("Report data"): builds a report from a definition for each
// server (or once for totals), fetching one history ring per row, and sends it to the preview
// (charts or a table), a comma-separated file, an Excel workbook or its own grid. One window
// for the whole run; closing it only hides it.

#include "core/jform.h"
#include "display/chart.h"
#include "display/paintable.h"
#include "reports/repcompute.h"

#include <QAbstractTableModel>

#include <functional>

class QLabel;
class QTableView;

namespace korv {

class RepFetch;

// One built report: a server's rows, or the totals rows of all servers.
struct RepReport
{
    ReportDefinition def;
    QString server;
    bool totals = false;
    RepRange range;
    std::vector<RepRow> rows;
    QDateTime now;

    QString printhead() const { return repprinthead(def, server, totals); }
    // The titles of the rows whose ring could not be fetched.
    QStringList failedrows() const;
};

// The "Report data" grid: the titles and value texts, made when a cell is shown.
class RepDataModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;
    void setreport(const RepReport *report);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const RepReport *m_report = nullptr;
};

// The chart of one report row: dates after now in green, megabyte values of formatted output
// in gigabytes.
ChartModel repchart(const RepReport &report, const RepRow &row, const ChartAppearance &look, double now);

// The display grid's text rows: row 0 the headers, then one row per report row.
std::vector<QStringList> repgridrows(const RepReport &report);
// Writes the comma-separated file; the Excel workbook with a sheet per 250 value columns.
bool repwritecsv(const RepReport &report, const QString &path, QString *error);
bool repwriteworkbook(const RepReport &report, const QString &path, QString *error);

// How a chart or text report reaches the preview (target 0 printer, 1 PDF, 2 RTF); tests
// replace it. An empty function restores the preview window.
using RepPreview = std::function<void(Tjform &source, int target, int orient, int fontsize)>;
void setreppreview(RepPreview preview);

} // namespace korv

class Trepgen1_f : public Tjform
{
    Q_OBJECT

public:
    explicit Trepgen1_f(QWidget *owner);

    QTableView *localgrid = nullptr;

    // Builds and outputs the report of the definition in job; progress shows what is built.
    // A run cancelled while it builds outputs nothing.
    void startjob(const QStringList &job, QLabel *progress);
    // Builds the reports without output: one per server, or one for totals. A cancel ends the
    // build with the reports made so far; the one being fetched is left out.
    std::vector<korv::RepReport> buildreports(const korv::ReportDefinition &def, QLabel *progress);
    // Stops the run in progress: requests not sent yet are not sent, running ones are broken
    // off.
    void cancelrun();
    bool cancelled() const { return m_cancelled; }
    // Sends a built report to its destination.
    void output(const korv::RepReport &report);

    void print() override;
    QString getprinthead() const override;
    bool localclosequery() override;

    // The comma-separated file and the workbook in the save folder; the file's path or empty.
    QString save_as_comma();
    QString save_as_excel();
    const korv::RepReport &report() const { return m_report; }

private:
    // Nothing, told, when the objects of the report could not be read.
    std::optional<std::vector<korv::RepRow>> serverrows(const korv::ReportDefinition &def,
                                                        const QString &server);
    void fetch(korv::RepReport &report, QLabel *progress);
    void showdata();

    korv::RepReport m_report;
    korv::RepDataModel *m_model = nullptr;
    bool m_cancelled = false;
    bool m_building = false;
    korv::RepFetch *m_fetch = nullptr; // the rings being fetched
    QRect m_kept;
};

// The console's one generator window, made on first use.
Trepgen1_f *repgen1();
