#pragma once
// Window 8, "Exports": the restartable exports the servers report, with cancel, restart and
// suspend.

#include "display/jtform.h"

namespace korv {
class ListBlock;
}

class Tqexport_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 8;

    Tqexport_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    // verb ("cancel", "restart", "suspend") + " export " + the selected identifier.
    void exportcommand(const QString &verb);
};
