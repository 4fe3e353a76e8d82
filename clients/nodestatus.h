#pragma once
// Window 213, "Node status": locks, password and decommission state of the nodes of one or many
// servers, filtered to all, locked or decommissioned nodes, with comment marks and the lock
// actions.

#include "display/jtform.h"

class QRadioButton;

namespace korv {
class ListBlock;
// The where clause of the filter: 1 all, 2 locked, 3 decommissioned.
QString nodestatusfilter(int tag);
// The command of a new password expiration period for node; empty, with error set, when the
// period is not a whole number of days the server takes.
QString passexpcommand(const QString &days, QString &error);
} // namespace korv

class Tnodestatus_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 213;

    Tnodestatus_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QRadioButton *allrad = nullptr;
    QRadioButton *lockedrad = nullptr;
    QRadioButton *decomrad = nullptr;
    QString nodeselect;

    void buildcontent() override;
    void updatecomments();
    void radioClick(int tag);
    void commentClick();

    // --- korv::HeadgridOwner ------------------------------------------------------------
    void hgactionclick(int col, int row) override;
    QString getcmd(int col, int row) override;
};
