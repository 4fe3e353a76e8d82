#pragma once
// The tabbed grid frame: a header-grid frame whose window describes its columns once in a table
// of column descriptors and whose columns are spread over up to four data tabs (each showing the
// fixed columns and its own), a "Custom" tab with columns the user picks and orders, and an
// optional "History" tab that charts the collector's daily history of the selected row.
//
// The rows keep every descriptor column; a tab only chooses which columns the grid shows and in
// which order, so that switching tabs keeps the rows, their order and the selection, and the
// column numbers of the frame (cell, sortcol, clickcol, the rule tables) are descriptor indexes
// on every tab.

#include "display/headgrid.h"

#include <QColor>
#include <QTabBar>

#include <array>
#include <cstdint>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QTableView;
class Thistdisp_f;

namespace korv {

// One column descriptor.
struct tcoldesc
{
    // 0 a fixed column (every tab), 1 to 4 the data tab that shows it, 5 and more never shown.
    int place = 0;
    QString txt;
    int format = -1;
    int initwidth = 50;
    bool txtsort = true; // sorted as text and offered for filtering; else numeric
};

inline constexpr int kMaxDescriptors = 51;
inline constexpr int kDescriptorSlots = 101;
using TabColOnOff = std::array<bool, kDescriptorSlots>;
using DescriptorList = std::array<int16_t, kDescriptorSlots>;

// "_colonoff5" of a tabbed frame: one byte per descriptor. A stored value of any length is read
// (entries it lacks are shown); at least 36 bytes are written, more when there are more
// descriptors, so the first 36 keep their meaning for every reader.
TabColOnOff unpacktabcolonoff(const QByteArray &bytes);
QByteArray packtabcolonoff(const TabColOnOff &on, int descriptors);
// "_custcols": 101 Int16 descriptor indexes, -1 unused; all -1 unless the value has 202 bytes.
DescriptorList unpackcustcols(const QByteArray &bytes);

// Kinds of tabs (each tab's object).
enum TabKind { kDataTab = 0, kHistoryTab = 1, kCustomTab = 2 };

// The descriptor indexes a tab shows, in display order: a data tab (number 1 to 4) the fixed
// columns and its own, History the fixed columns, Custom the fixed columns and then the saved
// custom columns (at most colnum + 1 - fixed of them).
std::vector<int> tabcolumns(const std::vector<tcoldesc> &desc, int colnum, int fixed, TabKind kind,
                            int tabnumber, const DescriptorList &custcols);

// A history kind of the History tab.
struct HistoryKind
{
    QString prefix;
    QString caption;
    bool divide = false;
};

// The tabs drawn in their kinds' colours, the caption centred 2 pixels below the top.
class TabBar2 : public QTabBar
{
    Q_OBJECT

public:
    explicit TabBar2(QWidget *parent);
    // The colour of a tab by its kind and, for data tabs, its number.
    static QColor tabcolour(TabKind kind, int tabnumber);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korv

class Theadgrid2_f : public Theadgrid_f
{
    Q_OBJECT

public:
    explicit Theadgrid2_f(QWidget *parent, korv::HeadgridOwner *owner = nullptr);
    ~Theadgrid2_f() override;

    // --- building (the owner, in this order) ------------------------------------------
    // Clears the tabs and adds each non-empty name as a data tab, then "Custom", then
    // "History" when hist is true.
    void settabnames(bool hist, const QString &t1, const QString &t2 = {}, const QString &t3 = {},
                     const QString &t4 = {});
    // Takes descriptors 0 to n of p1 and restores widths, shown columns, custom columns and the
    // tab from the registry.
    void init(const korv::tcoldesc *p1, int n);
    // Appends a history kind (at most 21): key prefix, caption, "Y" to divide values by 1024.
    void setparms(const QString &s1, const QString &s2, const QString &s3);
    // Fills histsel with the history kinds' captions and selects the first.
    void preparehistory();
    // After the owner filled buildgrid(): sort, filter and show the tab the last init read.
    void adjustgrid();

    // --- tabs -----------------------------------------------------------------------------
    void buildtab(int tab);
    // The descriptor shown in display column index of the current tab; -1 for none.
    int mapcol(int index) const;
    const std::vector<int> &displaycolumns() const { return m_dispcols; }
    korv::TabKind tabkind(int tab) const;
    // Remembers the key of the selected row; on the History tab draws its history.
    void fillchart(const QString &keypart);

    // --- registry -------------------------------------------------------------------------
    void initcols(int parenttag) override;
    void savecolinfo(int parenttag) override;
    void colselclosebutClick() override;

    // --- widths -----------------------------------------------------------------------------
    // The descriptor's width; the widest of the data and custom tabs; every tab fitted.
    int designwidth(int i) const override;
    int widestcolumns() const override;
    void fitcolumnsto(int room) override;

    // --- custom column editor ---------------------------------------------------------
    void customeditClick();
    void addoneClick();
    void removeoneClick();
    void addallClick();
    void removeallClick();
    void moveupClick();
    void movedownClick();
    void custsaveClick();
    void custcancelClick();

    // --- fields ---------------------------------------------------------------------------
    std::vector<korv::tcoldesc> coldesc;
    int colnum = -1;
    int fixed = 0;
    int off1 = 0, off2 = 0, off3 = 0, off4 = 0;
    int dispcolnum = 0;
    korv::DescriptorList cols{};
    korv::DescriptorList custcols{};
    int curtab = 1;
    int lasttab = 0;
    int savetabstore = 1;
    QString curkey;
    // Shown flag per descriptor index (the frame's own, beside the 36 of the plain frame).
    korv::TabColOnOff colonoff{};
    std::vector<korv::HistoryKind> histkinds;

    // --- controls -------------------------------------------------------------------------
    QTableView *displaygrid = nullptr;
    korv::TabBar2 *TabControl1 = nullptr;
    QPushButton *customedit = nullptr;
    QFrame *custpan = nullptr;
    QListWidget *availlist = nullptr;
    QListWidget *custlist = nullptr;
    QFrame *histpan = nullptr;
    QComboBox *histsel = nullptr;
    Thistdisp_f *histdisp = nullptr;

protected:
    void tellclick() override;
    // Lays the tab shown out again for the owner's target.
    void followtarget() override;

private:
    // Shows the current tab's columns in its order, at their widths, and the history beside
    // the grid on the History tab.
    void layouttab();
    // The width of column c on a tab that shows it (0 for a column switched off or the server
    // column of one server).
    int tabcolumnwidth(int c) const;
    // Beside the history chart the grid keeps the width of the columns it shows.
    void fitbesidechart();
    QString regname(const char *suffix) const;
    void tabchanged(int index);
    void showcustomlist();

    std::vector<int> m_dispcols;
    bool m_settingtabs = false;
    int m_tabshown = -1; // the index of the tab shown, -1 before the first init
    bool m_built = false;  // a build has shown its rows
};
