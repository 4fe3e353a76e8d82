#pragma once
// Window 217, "Storage rules", and window 220, "Storage subrules": the rules that tier, audit,
// gather deduplication statistics for and reclaim the container pools of a server, and their
// subrules; the start of their define and update dialogs and of deleting them.

#include "display/jtform.h"

class Ttopbar_f;
namespace korv {
class ListBlock;

// The update dialog class of a rule's type ("" for a type that has none).
QString stgruleupdatedialog(const QString &type);

} // namespace korv

class Tstgrules_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 217;

    Tstgrules_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    void defineClick(const QString &cls);
    void deleteClick();
    void updateClick();
};

class Tstgsubrules_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 220;

    Tstgsubrules_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    void defineClick();
    void deleteClick();
    void updateClick();
};
