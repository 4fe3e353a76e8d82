#pragma once
// "Database backups" (window 11, multi-server capable): the database backups of the volume
// history, and on one server the time of the latest one in the status bar.

#include "display/jtform.h"
#include "display/listwin.h"

namespace plat {
class StringGrid;
}

namespace korv::dbbackup {
// The latest backup time among the rows' column col: the greatest time, whatever the order
// of the rows (ISP time stamps sort as text). Empty without rows.
QString latestbackup(const plat::StringGrid &rows, int count, int col);
} // namespace korv::dbbackup

class Tdbbackup_f : public Tjtform
{
    Q_OBJECT

public:
    Tdbbackup_f(QWidget *owner, bool crosscap = true, int winnum = 11);
    static constexpr int kWinnum = 11;
    korv::ListBlock *list = nullptr;
    void buildcontent() override;
};
