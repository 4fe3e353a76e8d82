#pragma once
// The generic grid window: one shared, non-modal window that shows the result of one of five
// fixed ISP queries, or a grid handed to it, with columns defined in code. Closing it only
// hides it; the next display shows it again.

#include "display/jtform.h"

#include <vector>

class QFontMetrics;
class Ttopbar_f;

namespace korv {

// The width of a column: wid, or when wid is below 1 the width of the heading followed by
// "MMM" in font fm.
int headwidth(const QString &txt, int wid, const QFontMetrics &fm);

} // namespace korv

class Tgengrid_f : public Tjtform
{
    Q_OBJECT

public:
    explicit Tgengrid_f(QWidget *owner = nullptr);

    Theadgrid_f *hg = nullptr;

    // Removes all columns.
    void init();
    // Adds a column: heading txt, width wid (below 1: from the heading), format code dispmode,
    // nonint sorted and filtered as text.
    void addhead(const QString &txt, int wid, int dispmode, bool nonint);
    // Runs query kind disp (1 to 5) on server serv of collector col (empty and -1: the current
    // server) and shows its rows.
    void display(int disp, const QString &cmd, const QString &serv, int col);
    // Runs the last query kind again for the window's target: the top bar's update, and a
    // server chosen there.
    void buildcontent() override;
    // Shows the rows of grid with the columns of kind disp (1: volumes eligible for checkout).
    void displaygrid(int disp, const plat::StringGrid &grid);

    // The window is hidden, never released, and keeps no window slot.
    void FormCloseQuery(QObject *sender, bool &canclose) override;

private:
    // The query of the last display for the window's target; its rows shown.
    korv::RequestResult query();
    // Whether the top bar's update, timer and server choice run the query again.
    void setreread(bool on);
    void setcols();
    void showsized();

    std::vector<korv::HeadgridColumn> m_cols;
    Ttopbar_f *tb = nullptr;
    int m_disp = 0; // the kind of the last display; 0 for rows handed to the window
    QString m_cmd;
};

// The shared generic grid window, made on first use.
Tgengrid_f *gengrid_f();
