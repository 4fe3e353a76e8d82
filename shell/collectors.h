#pragma once
// Window 2, "Defined collectors": the console's collector table with each online collector's
// version. Add, edit and delete collectors, set them offline or online; every change is saved
// to "colarr.dat" at once.

#include "display/jtform.h"

class QAction;
class QPushButton;
class Tmainform_f;
namespace korv {
class ListBlock;
}

class Tcollectors_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 2;

    Tcollectors_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QPushButton *addbut = nullptr;
    QPushButton *editbut = nullptr;
    QPushButton *delbut = nullptr;
    QAction *offlineitem = nullptr;
    QAction *onlineitem = nullptr;
    QAction *updateitem = nullptr;

    void buildcontent() override;
    void FormCloseQuery(QObject *sender, bool &canclose) override;
    // The rows: one per in-use slot 0..19 (the slot as column 0's object) with its version.
    void filllist();
    // The slot of the selected row; -1 when none.
    int selectedslot() const;

    void addbutClick();
    void editbutClick();
    void delbutClick();
    void setonline(bool online);
};

namespace korv {

// The definition windows in the window factory ("Tcollectors_f", "Ttsmserv_f") and their
// dialogs ("Tdefcol_f", "Teditserv_f").
void registerdefinitionwindows();
// The main window's "Add a data collector" at start-up when no collector is defined.
void installdefinitionhooks(Tmainform_f &mainform);

} // namespace korv
