#pragma once
// Window 108, "Files not backed up": the files clients could not back up in the last 24, 48 or
// 72 hours on the target servers, read from the activity log.

#include "display/jtform.h"

class QComboBox;
class QPushButton;
namespace korv {
class ListBlock;
}

class Tfailfiles_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 108;
    Tfailfiles_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QComboBox *timeselect = nullptr;
    QComboBox *nodecombo = nullptr;
    QPushButton *doitbut = nullptr;

    void localformshow() override;
    void buildcontent() override;
};
