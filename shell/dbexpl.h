#pragma once
// The Database Explorer (window 69): the ISP server's SQL tables and their columns, all data
// of chosen columns, and selects typed on its own command line with their own history.

#include "display/jtform.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace korv {
class CmdLineBlock;
}

class Tdbexpl_f : public Tjtform
{
    Q_OBJECT

public:
    Tdbexpl_f(QWidget *owner, bool crosscap = false, int winnum = 69);

    Theadgrid_f *hg = nullptr;
    QComboBox *tabselect = nullptr;
    QListWidget *collist1 = nullptr;
    QPushButton *selallbut = nullptr;
    QPushButton *deselallbut = nullptr;
    QPushButton *getalldatabut = nullptr;
    QListWidget *rclist = nullptr;
    korv::CmdLineBlock *cmd = nullptr;

    void buildcontent() override;
    void tabselectClick(int index);
    void getalldatabutClick();
    void issueselect(const QString &select);

private:
    void showrows(const plat::StringGrid &rows, const std::vector<korv::HeadgridColumn> &columns);
    // Counts the column reads begun; one that finds a later one begun drops its reply.
    int m_columnload = 0;
};
