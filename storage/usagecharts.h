#pragma once
// Chart windows over the history the collector keeps for one server: window 13 "Log usage" and
// window 15 "Disk pool usage" over the fourteen days of quarter-hour samples, window 185 "File
// device class history" over two years of daily rings of a FILE device class.

#include "display/jgform.h"
#include "wire/history.h"
#include "wire/quarterhour.h"

#include <array>

class QListWidget;
class QRadioButton;
class Thistdisp_f;
class Tmyline_f;
namespace korv {
class LineData;

// The log usage of every written sample, oldest first, as the line "Log usage".
void logusagedata(const QuarterHourBlock &block, LineData &data);
// One line per named pool slot, in slot order, of every written sample oldest first: the first
// pool array (percent migratable) or the second (percent utilized). A pool without samples gets
// a line without points.
void poolusagedata(const QuarterHourBlock &block, bool migratable, LineData &data);
// The points of a day ring in date order, days of value 0 (or none) left out; divided by 1024
// and truncated when divide is set.
std::vector<std::pair<double, int32_t>> ringpoints(const trec365 &ring, bool divide);
} // namespace korv

class Tloguse_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 13;
    Tloguse_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Tmyline_f *ml = nullptr;
    void buildcontent() override;
};

class Tstguse_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 15;
    Tstguse_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Tmyline_f *ml = nullptr;
    QRadioButton *migrselect = nullptr, *utilselect = nullptr;
    korv::QuarterHourBlock block;

    void localformshow() override;
    void buildcontent() override;
    // Draws from the block already fetched.
    void showdata();

private:
    bool m_firstpass = true;
};

class Tdevclass365_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 185;
    Tdevclass365_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QListWidget *itemlist = nullptr;
    std::array<Tmyline_f *, 3> minic{};
    Thistdisp_f *hd = nullptr;
    std::array<trec365, 3> q365;
    QString item;
    int lastcha = 0;

    void localformshow() override;
    // Refresh and "Update now" draw again from the rings fetched; a click in the list fetches.
    void buildcontent() override {}
    void showcontent();
    // Shows ring i (0 to 2) in the large chart.
    void showlarge(int i);
    QString getprinthead() const override;
};
