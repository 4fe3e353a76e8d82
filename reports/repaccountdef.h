#pragma once
// "Accounting scheduled reports" (window 195): node and total occupancy per pool type of a
// month, defined here and built and mailed by the collector on its schedule.

#include "reports/anadefwin.h"

class Tnodesel_f;

class Trepaccountdef_f : public Tanarepdef_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 195;
    Trepaccountdef_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QComboBox *monthlist = nullptr;
    Tnodesel_f *ns = nullptr;

protected:
    void collectsteps(korv::AnaDefinition &def) const override;
    void displaysteps(const korv::AnaDefinition &def) override;
    void targetchanged() override;
};
