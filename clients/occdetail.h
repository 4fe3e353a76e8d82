#pragma once
// Window 186, "Occupancy detail": the occupancy of one node in full or summed by storage pool,
// file space or type, with each group's monthly history over 24 months as bars and its share
// of the node's data as a pie with a legend.

#include "display/jtform.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace plat {
class StringGrid;
}
namespace korv {
class ChartWidget;
class ListBlock;

// The colours of the series and slices by row ($BBGGRR).
extern const uint32_t kOccColours[20];

// The detail select (mode 0) or a summary by pool (1), file space (2) or type (3) of node
// (already an SQL string literal); reporting adds the reporting column.
QString occdetailselect(int mode, const QString &nodelit, bool reporting);
// The history keys whose monthly averages add up to the bars of a summary row of group value
// value: "ns_<node>#<pool>"; "fbd_<node>#<fs>" and "fad_<node>#<fs>"; "n<type>occ_<node>".
QStringList occhistorykeys(int mode, const QString &node, const QString &value);
} // namespace korv

class Toccdetail_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 186;
    Toccdetail_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QComboBox *nodecombo = nullptr;
    QComboBox *modecombo = nullptr;
    QPushButton *gobut = nullptr;
    QLabel *statustext = nullptr;
    // The bar chart, the pie and the legend side by side: shown in the summary modes only.
    QWidget *charts = nullptr;
    korv::ChartWidget *barchart = nullptr;
    korv::ChartWidget *piechart = nullptr;
    QListWidget *legends = nullptr;

    void localformshow() override;
    void buildcontent() override;
    void print() override;

private:
    void fillcharts(int mode, const QString &node, const plat::StringGrid &g, int rows);
    void fillstatus(const QString &nodelit, bool reporting);
    plat::StringGrid *localgrid1 = nullptr;
};
