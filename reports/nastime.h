#pragma once
// Window 165, "NAS backup timing": the NAS backup, restore and SnapMirror runs of a period as
// Gantt bars per NAS node, green while processing and red while waiting for media.

#include "display/jtform.h"

class QPushButton;
class Tmygant_f;
class Tperselect_f;
namespace korv {
class ListBlock;
}

class Tnastime_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 165;
    Tnastime_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *period = nullptr;
    QPushButton *gobut = nullptr;
    Tmygant_f *mg = nullptr;

    void buildcontent() override;
    // The detail lines of the run of a bar.
    QStringList bardetails(int row) const;
    void barselect(int row);
    void print() override;
};
