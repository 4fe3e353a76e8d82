#pragma once
// Window 203, "VM 30 day backup history": the collector's grid of the virtual machines of a
// server, one column per day of the last 30, green where the machine had a good backup.

#include "display/jtform.h"
#include "platform/stringgrid.h"

#include <cstdint>

namespace korv {
class ListBlock;
// The colour ($BBGGRR) of a day cell: green for a good backup ("1..."), white otherwise.
uint32_t vmdaycolour(const QString &cell);
} // namespace korv

class Tvmev30day_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 203;
    Tvmev30day_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    // The collector's grid: row 0 the dates, column 0 the machines.
    plat::StringGrid localgrid;

    void buildcontent() override;
    void print() override;
    int32_t gethgcolor(int col, int row, int32_t org) override;
};
