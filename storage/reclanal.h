#pragma once
// Window 65, "Volumes eligible for reclamation": the filling and full volumes of one sequential
// pool at or above the reclamation threshold a slider sets, and the threshold set from it.

#include "display/jtform.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class Ttopbar_f;
namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// The slider position for a pool's reclaim value: the value as a whole number from 1 to 100,
// 50 when it is none.
int reclaimposition(const QString &reclaim);
// The volumes (volume, status, % reclaimable, % utilized, access) whose % reclaimable is at
// least threshold, in reply order.
void reclaimfilter(const plat::StringGrid &volumes, int threshold, plat::StringGrid &out);
} // namespace korv

class Treclanal_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 65;

    Treclanal_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;
    QComboBox *stgcombo = nullptr;
    QSlider *slider = nullptr;
    QLabel *lab1 = nullptr;
    QPushButton *setreclbut = nullptr;

    void localformshow() override;
    // Fetches the chosen pool's volumes again, then filters.
    void updatecontent() override;
    // Filters the volumes already fetched.
    void buildcontent() override;
    void stgcomboClick();
    void setreclbutClick();
    void movedata(bool reconstruct);
    void opendialog(const QString &cls);
    QString pool() const;

private:
    void getvolumes();
    plat::StringGrid *localgrid1 = nullptr, *localgrid2 = nullptr;
    // The read of the pools, and the read the list shows (the pool's volumes, or the pools while
    // no pool is chosen): a list that could not be read says so rather than showing none.
    korv::RequestResult m_poolsread, m_read;
};
