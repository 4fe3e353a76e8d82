#pragma once
// Window 92, "Volume history": the volume history of one or many servers, filtered by entry
// type, volume and period; built on "Go", or at once when opened with a volume.

#include "display/jtform.h"
#include "wire/quoting.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Tperselect_f;
namespace korv {
class ListBlock;

// The conditions of the select: the entry type ("All": none), the volume (upper-cased, empty:
// none) and, when period is not empty, "date_time" and the period's condition. Refused when
// the volume cannot be an SQL string.
Quoted volhistwhere(const QString &type, const QString &volume, const QString &period);
} // namespace korv

class Tvolhist_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 92;

    Tvolhist_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QComboBox *typecombo = nullptr;
    QLineEdit *edvol = nullptr;
    QCheckBox *inclpselect = nullptr;
    Tperselect_f *pselect = nullptr;
    QPushButton *gobut = nullptr;

    void localformshow() override;
    void buildcontent() override;
    // Only "Go" asks: neither "Update now", the top bar's update and countdown nor the main
    // window's automatic update repeats a search.
    void updatecontent() override {}
    // "Go": the search the controls describe.
    void builddata();
};
