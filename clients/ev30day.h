#pragma once
// Window 62, "30 day event history": the collector's grid of client schedule events, one row
// per schedule and node, one column per day of the last 30, each cell coloured by the event
// status of that day; filtered by domain (through its nodes), node, schedule and a mask. A click
// on a day shows the node's activity log of that day, the schedule log or the node's comment.

#include "display/jtform.h"
#include "platform/stringgrid.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class Ttopbar_f;

namespace korv {

// The filter of the rows.
struct Ev30Filter
{
    QString schedule; // empty: every schedule
    bool allnodes = true;
    QString node;      // the chosen node when not allnodes
    QStringList nodes; // the node list (the chosen domain's, or every node)
    QString pattern;   // a wildmatch mask of the whole label; empty: none
};
// The rows of the collector's grid (row 0 its header) that pass the filter, under its header
// row, with column 31 "Comment" in the header and "2" (the node has a comment) or "1" in each
// row. commented is the comment index's node column; without it (the index could not be read)
// column 31 stays empty in every row.
void ev30filter(const plat::StringGrid &collector, const Ev30Filter &f,
                const std::optional<QStringList> &commented, plat::StringGrid &out);
// " All schedules" and every schedule named in column 0 of the rows below the header (the part
// before the first blank), sorted, each once.
QStringList ev30schedules(const plat::StringGrid &collector);
// The status colour ($BBGGRR) of a day cell by its first character; white for any other.
uint32_t ev30colour(const QString &cell);
// The activity log query of day column col (1..30, the day 31 - col back) for the node of a
// row label ("<schedule> <node>", the node cut to 50 characters); empty with error for a node
// that is no ISP node name.
QString ev30actcommand(int col, const QString &label, QString *error);

// A box of the printed legend of a 30-day grid.
struct DayLegend
{
    QString name;
    uint32_t colour; // $BBGGRR
};
// Prints the first rows of a 30-day grid (row 0 the dates, column 0 the names) on the print
// canvas: the legend, legendslots entries to the page width, then one line of boxes per row,
// the heading cells silver with their text, the day cells in colour(cell).
void printdaygrid(const plat::StringGrid &grid, int rows, const std::vector<DayLegend> &legend,
                  int legendslots, const std::function<uint32_t(const QString &)> &colour);

} // namespace korv

class Tev30day_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 62;

    Tev30day_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Ttopbar_f *tb = nullptr;
    QComboBox *domcombo = nullptr;
    QComboBox *nodecombo = nullptr;
    QComboBox *schcombo = nullptr;
    QLineEdit *pattern = nullptr;
    QPushButton *filterbut = nullptr;
    // The shown grid, and over its left edge its column 0, which stays in view when the days
    // scroll.
    QTableWidget *view = nullptr;
    QTableView *labels = nullptr;

    plat::StringGrid localgrid1; // the collector's grid
    plat::StringGrid localgrid2; // the node comment index
    plat::StringGrid localgrid;  // what the view shows

    void localformshow() override;
    void buildcontent() override;
    void print() override;

    void domcomboChange();
    void applyfilter();
    void localgridSelectCell(int col, int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showgrid();
    void placelabels();
    QString m_presetnode;
    bool m_filling = false;
    QString m_gridfailure; // why the collector's grid could not be read; empty: read
    QString m_failuretold; // what the top bar says of the grid and comment marks not read
};
