#pragma once
// Window 19, "BA client activity": the end-of-session statistics of backup-archive clients in
// a period, per session on the tabs "Backup", "Restore", "Archive" and "Retrieve", with the
// bytes transferred per tab.

#include "display/jtform.h"
#include "reports/activity.h"

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class Tperselect_f;
namespace korv {
class ListBlock;
}

class Tbaactivity_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 19;
    Tbaactivity_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QComboBox *nodecombo = nullptr;
    Tperselect_f *period = nullptr;
    QPushButton *gobut = nullptr;
    QTabWidget *pages = nullptr;
    std::array<korv::ListBlock *, 4> blocks{};
    std::array<QLabel *, 4> sums{};

    void localformshow() override;
    // The opening's build: localbuildcontent. An update builds nothing.
    void buildcontent() override;
    // Reads the sessions of the period once "Go" was pressed (or the window was opened for a
    // node); until then the grids stay empty.
    void localbuildcontent();
    void print() override;
    // "Go": builds.
    void goClick();

private:
    bool m_asked = false;
};
