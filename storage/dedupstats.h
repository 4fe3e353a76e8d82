#pragma once
// Window 209, "Dedup statistics": the deduplication statistics of one server, all of them or
// only the newest of each pool, node and file space.

#include "display/jtform.h"

class QComboBox;
class QRadioButton;
class Ttopbar_f;
namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// Copies the rows (sorted by pool, node, file space id and newest first) into out, with
// onlylast only the first row of each pool, node and file space id.
void dedupdisplay(const plat::StringGrid &rows, plat::StringGrid &out, bool onlylast);
} // namespace korv

class Tdedupstats_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 209;

    Tdedupstats_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;
    QComboBox *nodecombo = nullptr;
    QRadioButton *allstats = nullptr, *laststats = nullptr;

    void localformshow() override;
    void buildcontent() override;
    void builddisplay();

private:
    plat::StringGrid *localgrid1 = nullptr;
};
