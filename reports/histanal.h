#pragma once
// Window 36, "History analysis": for every node or storage pool, the first, average and last
// value of a collector history series over a period and the change between first and last,
// computed by the collector on every target server, with their totals.

#include "display/jtform.h"

#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class Tnodesel_f;
namespace korv {
class FormatLocale;
class ListBlock;

struct HistAnalysis
{
    const char *title;
    const char *prefix;
    int code; // the format code of the value columns
};
extern const std::array<HistAnalysis, 8> kHistAnalyses;
// "10 days" .. "720 days".
QStringList histanalperiods();

// Columns 2 to 5 (first, average, last, change) summed over the first rows rows; cells that
// are no number count 0.
std::array<int64_t, 4> histanaltotals(const plat::StringGrid &grid, int rows);
// The texts of status panels 1 to 5: "First : <sum>" .. "Value change : <sum>" written by the
// format code, then "Percent change : <p> %", empty when the first total is 0 or below.
QStringList histanalpanels(const std::array<int64_t, 4> &totals, int code, const FormatLocale &loc);
// The texts of panels 1 to 5 when not every server answered: no figure.
QStringList histanalunread();

} // namespace korv

class Thistanal_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 36;
    Thistanal_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QListWidget *analysislist = nullptr;
    QComboBox *period = nullptr;
    Tnodesel_f *ns = nullptr;
    QPushButton *doitbut = nullptr;
    QStatusBar *statusbar = nullptr;
    // Panels 0 ("Totals :") to 5.
    std::array<QLabel *, 6> panels{};

    void localformshow() override;
    void buildcontent() override;
    void doitbutClick();
    void print() override;

private:
    // The analysis and period of the last "Do it"; changing the lists changes nothing before.
    int m_analysis = 0;
    QString m_period;
    bool m_asked = false;
};
