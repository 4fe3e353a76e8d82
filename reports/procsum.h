#pragma once
// Window 85, "Process summary": every server process of a period on the target servers with its
// elapsed time and rates, and the totals of the process families in the status bar. The
// "Process detail" dialog shows the activity-log messages of one process.

#include "display/jtform.h"
#include "reports/activity.h"

#include <array>

class QLabel;
class QPushButton;
class Tperselect_f;
namespace korv {
class ListBlock;
}

class Tprocsum_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 85;
    Tprocsum_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *period = nullptr;
    QPushButton *gobut = nullptr;
    // The seven panels of the family totals, in one row where their texts fit, else in two.
    QWidget *StatusBar = nullptr;
    std::array<QLabel *, korv::kFamilies> panels{};

    void buildcontent() override;
    // Opens the process detail of the selected row.
    void showdetails();
};

class Tprocsumdetail_f : public Tjtform
{
    Q_OBJECT

public:
    explicit Tprocsumdetail_f(QWidget *owner);

    korv::ListBlock *list = nullptr;
    QPushButton *copybut = nullptr;
    // The row's process: its server and collector, number, start and stop.
    QString serv, start, stop, number;
    int col = -1;

    void buildcontent() override;
    int32_t gethgcolor(int col, int row, int32_t org) override;
    // Every row as the time, two blanks and the message, one line each.
    QString alltext() const;
    void copybutClick();
};
