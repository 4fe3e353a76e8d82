#pragma once
// Window 5, "ISP servers": the ISP server definitions of the current collector. Add, edit and
// delete definitions on the collector and open the SSL certificate handling.

#include "display/jtform.h"

class QLabel;
class QPushButton;
namespace korv {
class ListBlock;
}

class Ttsmserv_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 5;

    Ttsmserv_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QPushButton *addbut = nullptr;
    QPushButton *editbut = nullptr;
    QPushButton *delbut = nullptr;
    QPushButton *sslbut = nullptr;
    QLabel *statusbar = nullptr;

    // Reads the table again, except when the window opens, and fills the grid.
    void buildcontent() override;
    // One row per in-use record of the current collector's table.
    void fillgrid();
    // The slot of the definition the selected row shows (the last in-use record of that
    // exact name); -1 when none.
    int selectedslot() const;

    void addbutClick();
    void editbutClick();
    // Deletes the selected definition on the collector after asking; a refusal is told and the
    // list shows what the collector holds.
    void delbutClick();
    void sslbutClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The list shows the current collector's table; after the user chose another collector it
    // is filled anew (and false is returned, with a word when a button was pressed), so that no
    // action reaches a collector whose definitions the list did not show.
    bool followcollector(bool pressed);
    // Reads the current collector's table again (through the main window's status pass when
    // there is one); a read that failed is kept for the grid to tell.
    void readtable();

    // The table's last read again, when it failed: the grid says so.
    korv::RequestResult m_tableunread;
    // The collector whose table the list shows.
    int m_listcol = -2;
};
