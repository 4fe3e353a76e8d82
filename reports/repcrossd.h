#pragma once
// Window 68, "Multi server detailed reports": the daily values of the last 30 or 729 days of
// every chosen item of every server, charted against the day dates of the window's server.

#include "reports/repcross.h"

class Trepcrossd_f : public Trepcrossbase_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 68;
    Trepcrossd_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QRadioButton *days365 = nullptr;
    QRadioButton *days30 = nullptr;

    void print() override;

protected:
    void fillfile(korv::CrossReportFile &f) const override;
    void showfile(const korv::CrossReportFile &f) override;
    int rowdays() const override;
};
