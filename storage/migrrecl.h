#pragma once
// Window 54, "Migration / Reclaim status": the migration and reclamation settings and state of
// every storage pool of one or many servers, with one-click presets for the thresholds.

#include "display/jtform.h"

#include <cstdint>

class Ttopbar_f;
namespace korv {
class ListBlock;

// The colour ($BBGGRR) of a cell: the highlight passes through; the migration columns 2 to 6
// green and the reclamation columns 7 to 11, darker on even rows; other columns as given.
int32_t migrreclcolour(int col, int row, int32_t org);
} // namespace korv

class Tmigrrecl_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 54;

    Tmigrrecl_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    int32_t gethgcolor(int col, int row, int32_t org) override;
    // "upd stg <pool> <keyword>=<value>" for the current row's pool; the top bar tells okmsg
    // on success, and the list is built again whatever the outcome.
    void preset(const QString &keyword, int value, const QString &okmsg);
    void opendialog(const QString &cls);
};
