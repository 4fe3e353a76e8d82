#pragma once
// Window 66, "Client schedule success rate": the daily percentage of successful events of one
// client schedule over up to two years, from the collector's history ring of the schedule.

#include "display/jgform.h"

class QListWidget;
class Ttopbar_f;
class trec365;

namespace korv {
class ChartWidget;
struct ChartSeries;
struct FormatLocale;

// The points of a ring in ring order from its next free slot: every slot with a date above 0,
// x the date, y the value, labelled "d mmm".
ChartSeries schedringseries(const trec365 &ring, const FormatLocale &loc);
} // namespace korv

class Tsched365_F : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 66;

    Tsched365_F(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Ttopbar_f *tb = nullptr;
    QListWidget *schedlist = nullptr;
    korv::ChartWidget *mychart = nullptr;

    void localformshow() override;
    void buildcontent() override;
    void schedlistClick();
};
