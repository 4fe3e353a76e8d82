#pragma once
// Window 207, "Storage pool directories", and window 208, "Containers": the directories and
// containers of directory-container and cloud pools on servers of 7.1.3 and later.

#include "display/jtform.h"

class Ttopbar_f;
namespace korv {
class ListBlock;
}

class Tstgpooldirs_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 207;

    Tstgpooldirs_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    void deleteClick();
};

class Tcontainers_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 208;

    Tcontainers_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    void moveClick();
};
