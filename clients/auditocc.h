#pragma once
// Window 155, "Audit occupancy": the server's licence-audit occupancy of every node, with the
// date of the last licence audit and a popup entry that starts a new one.

#include "display/jtform.h"

class QLabel;

namespace korv {
class ListBlock;
}

class Tauditocc_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 155;
    Tauditocc_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QLabel *datelabel = nullptr;

    void buildcontent() override;
    void auditClick();
};
