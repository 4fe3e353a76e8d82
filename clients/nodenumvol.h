#pragma once
// Window 26, "Number of volumes used by nodes": for every node and file space the number of
// volumes it uses in each storage pool, with the volume lists as details.

#include "display/jtform.h"

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;
}

class Tnodenumvol_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 26;
    Tnodenumvol_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;

private:
    plat::StringGrid *localgrid1 = nullptr;
};
