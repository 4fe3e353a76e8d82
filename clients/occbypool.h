#pragma once
// Window 212, "Node occupancy by storage pool": one row per node of one or many servers, one
// column per storage pool, the node's total at the end and a totals row on top.

#include "display/jtform.h"

#include <QString>

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;
class OccTypeRadios;
struct Pivot;
} // namespace korv

class Toccbypool_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 212;
    Toccbypool_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    korv::OccTypeRadios *radios = nullptr;
    QString occtype = QStringLiteral("physical_mb");

    void buildcontent() override;
    QString occselect() const;
    // Server, domain, node, a column per pool of the pivot, "Total".
    void setpoolcolumns(const korv::Pivot &p);

private:
    plat::StringGrid *localgrid1 = nullptr;
};
