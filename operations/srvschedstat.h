#pragma once
// Window 17, "Server schedule status": the administrative schedule events of the last 24 hours
// on one or many ISP servers, each row coloured by its status.

#include "display/jtform.h"

#include <cstdint>

namespace korv {
class ListBlock;

// The row colour ($BBGGRR) of an event status, compared without regard to case: Completed
// green, Future yellow, Failed red, Started blue; org for any other.
int32_t schedstatuscolour(const QString &status, int32_t org);
} // namespace korv

class Tsrvschedstat_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 17;

    Tsrvschedstat_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    int32_t gethgrowcolor(int row, int32_t org) override;
};
