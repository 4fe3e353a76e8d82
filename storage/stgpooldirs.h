#pragma once
// Window 207, "Storage pool directories", and window 208, "Containers": the directories and
// containers of directory-container and cloud pools on servers of 7.1.3 and later.

#include "display/jtform.h"

class Ttopbar_f;
namespace korv {
class ListBlock;

// The row template of "Move container": "move container %s " and, for a directory chosen,
// " stgpooldirectory=" with the directory as a template literal (a "%s" in its name stays
// there); empty, with the reason, for a directory that cannot be sent.
QString movecontainertemplate(const QString &dir, QString *error);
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
