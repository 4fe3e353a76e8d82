#pragma once
// Window 94, "Libraries": the libraries of one or many servers, and window 101, the same list of
// one server for servers before 5.1. From them every library command starts: audit, define,
// delete, update (the dialog the library type calls for) and, from 6.3, a library action.

#include "display/jtform.h"

class Theadgrid_f;
namespace korv {
class ListBlock;
}

class Thwlibr_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 94;

    Thwlibr_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;

    // The library and its type of the current row; empty without one.
    QString library() const;
    QString librarytype() const;
    // The update dialog class the current row calls for; empty when none fits.
    QString updatedialog() const;
    void audit(const QString &checklabel);
    void define(const QString &cls);
    void deletelibrary();
    void libraryaction();
    void updatelibrary();

protected:
    // The single-server window of servers before 5.1.
    Thwlibr_f(QWidget *owner, bool crosscap, int winnum, bool single);

private:
    bool m_single = false;
    int col(int c94) const { return m_single ? c94 - 1 : c94; }
};

class Thwlibr42_f : public Thwlibr_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 101;

    Thwlibr42_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);
};
