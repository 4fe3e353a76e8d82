#pragma once
// Window 89, "Administrators": the ISP administrators of one or many servers with their
// privilege classes, lock state and password data, and every administrator operation.

#include "display/jtform.h"

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// The admins select for a server of at least 8.1.2 (with SSL and session security) or older.
QString adminsselect(bool v812);
// The window's columns for a server of at least 8.1.2 (16, the last two SSL and session
// security) or older (14).
int admincolumns(bool v812);
// The reply rows (server, then the select's columns) in the window's column order, as many
// columns as admincolumns gives. A privilege shows "Y" unless its value is "no" in any letter
// case.
void mapadminrows(const plat::StringGrid &reply, plat::StringGrid &out, bool v812);
} // namespace korv

class Tadmins_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 89;

    Tadmins_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;

    // The selected administrator (column 1 of the selected row).
    QString selectedadmin() const;

    void changepwClick();
    void deleteClick(bool sync);
    void rowcommand(const QString &cmd, const QString &message);
    void renameClick(bool sync);
    void dialogClick(const QString &cls, bool withname, bool rebuild);

private:
    plat::StringGrid *localgrid1 = nullptr;
};
