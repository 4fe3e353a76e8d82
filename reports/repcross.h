#pragma once
// The cross-server reports: server totals of every server whose history the collector keeps,
// over items chosen from a fixed table and kept as small report files in the user data folder.
// Window 67 "Multi server monthly average reports" (Trepcross_f) shows twelve monthly averages
// as a table and charts; window 68 (Trepcrossd_f, repcrossd.h) charts the daily values.

#include "core/jform.h"
#include "reports/repcrossdata.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// One row of a report: an item of one server.
struct CrossRow
{
    int item = 0;
    QString title; // "<server> : <data title>"
    std::array<int64_t, 12> months{};
    std::vector<int32_t> days; // per day index, 0 the newest; -1 no value
};

class Trepcrossbase_f : public Tjform
{
    Q_OBJECT

public:
    Trepcrossbase_f(QWidget *owner, bool detailed, int winnum);

    const bool detailed;
    QListWidget *replist = nullptr;
    QLineEdit *edtitle = nullptr;
    QListWidget *availlist = nullptr;
    QListWidget *sellist = nullptr;
    std::vector<CrossRow> rows;
    // The day the rows were built on: the month names printed with them follow it, also when
    // the preview is drawn again after midnight.
    QDate builtday;
    // The detailed report's day dates of all rows (korv::crossdaydates) of the "n_total" ring of
    // the window's server; empty while it could not be read.
    std::vector<double> daydates;

    void localformshow() override;
    void fillreplist();
    void selbutClick();
    void deselbutClick();
    void upbutClick();
    void downbutClick();
    void newbutClick();
    void replistClick();
    bool savebutClick();
    void deletebutClick();
    void previewbutClick();
    // The rows of the report shown: request L, then every item's ring of every server,
    // fetched together.
    void buildrows();
    // The detailed report reads its day dates; false (told) when they could not be read. The
    // monthly report has none to read.
    bool readdaydates();
    // The path of a report's file; empty for an empty title.
    QString reportpath(const QString &title) const;

protected:
    // What the window's own controls add to a report file, and show of one.
    virtual void fillfile(korv::CrossReportFile &f) const = 0;
    virtual void showfile(const korv::CrossReportFile &f) = 0;
    // The number of days whose values a row keeps; 0 for monthly values.
    virtual int rowdays() const = 0;
    // Adds the window's own options under the editor.
    void addoptions(QWidget *options);
    // Prints the charts of the rows two per chart row.
    void printcharts();

private:
    QString extension() const;
    korv::CrossReportFile current() const;
};

class Trepcross_f : public Trepcrossbase_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 67;
    Trepcross_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QRadioButton *textonly = nullptr;
    QRadioButton *graphsonly = nullptr;
    QRadioButton *both = nullptr;

    void print() override;

protected:
    void fillfile(korv::CrossReportFile &f) const override;
    void showfile(const korv::CrossReportFile &f) override;
    int rowdays() const override { return 0; }
};
