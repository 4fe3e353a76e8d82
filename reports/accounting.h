#pragma once
// Window 194, "Accounting": the collector's accounting of a month per node, the occupancy and
// cost of its data in active-data, primary and copy pools, with the summed average and maximum
// cost per pool type.

#include "display/jtform.h"

#include <QDate>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class Tnodesel_f;
namespace korv {
class ListBlock;

// The columns summed: 2 to 15.
using AccountSums = std::array<double, 14>;
// The sums of columns 2 to 15 over the first rows rows of a reply; cells that are no number
// count 0.
AccountSums accountingsums(const plat::StringGrid &grid, int rows);
// "Active data pool, avg. cost=<a>  max. cost=<b>", then primary, copy and total; without sums
// (a reply that was not read) each cost reads "(not read)".
QStringList accountinglabels(const std::optional<AccountSums> &sums);
// "<Month>-<year>" for the month of today and the eleven before it.
QStringList accountingmonths(const QDate &today);

} // namespace korv

class Taccounting_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 194;
    Taccounting_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QComboBox *monthlist = nullptr;
    Tnodesel_f *ns = nullptr;
    QPushButton *gobut = nullptr;
    std::array<QLabel *, 4> labels{};

    void localformshow() override;
    void buildcontent() override;
    int32_t gethgcolor(int col, int row, int32_t org) override;
    QString getprinthead() const override;
    void print() override;
};
