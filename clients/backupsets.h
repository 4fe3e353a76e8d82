#pragma once
// The backup sets of one or several servers: the list (window 95), the overviews by node and
// month of a year (window 115) and by node and day of a month (window 116), and the dialogs
// that define an existing backup set and generate a set's table of contents.

#include "core/dialogblock.h"
#include "display/jtform.h"

#include <vector>

class QComboBox;
class QPushButton;

namespace plat {
class StringGrid;
}

namespace korv {
class ListBlock;

// One cell of an overview: the retention of its one backup set, "*" for several, empty for
// none; setrow is the row (of the fetched sets) of the last set put into it, -1 for none.
struct BacksetCell
{
    QString text;
    int setrow = -1;
};
// One overview row: a node of a server (and its collector).
struct BacksetOverviewRow
{
    QString server;
    int col = -1;
    QString node;
    std::vector<BacksetCell> cells; // a month (12) or a day of the month each
};
// The fetched backup sets (column 0 the server with its collector as object, 1 the set, 2 the
// node, 3 the date, 4 the retention) grouped by server and node for a year (month 0) or one
// month of it. A set whose date cannot be read is left out.
std::vector<BacksetOverviewRow> backsetoverview(const plat::StringGrid &sets, int year, int month);
// The fetched sets whose date cannot be read, which no overview places, each as "<set> of
// <node> (<server>)".
QStringList backsetundated(const plat::StringGrid &sets);
// The first and last day of a month as commands take them: mm/dd/yyyy.
QString backsetfirstday(int year, int month);
QString backsetlastday(int year, int month);

} // namespace korv

class Tbackupset_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 95;

    Tbackupset_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    void Defineexistingbackupset1Click();
    void Deletebackupset1Click();
    void GeneratebackupsetTOC1Click();
    void Generatebackupset1Click();
    void Updateretentionperiod1Click();
};

// The two overviews: a grid of nodes by month or by day over the fetched backup sets.
class Tbacksetgrid_f : public Tjtform
{
    Q_OBJECT

public:
    Tbacksetgrid_f(QWidget *owner, bool crosscap, int winnum, bool month);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QComboBox *yearcombo = nullptr;
    QComboBox *monthcombo = nullptr; // the month overview only
    QPushButton *gobut = nullptr;
    // The fetched backup sets.
    plat::StringGrid *localgrid1 = nullptr;
    int res = 0;

    void localformshow() override;
    void buildcontent() override { buildcontentlocal(true); }
    // request: fetch the backup sets again, else regroup those fetched.
    void buildcontentlocal(bool request);
    void gobutClick();
    QString getquery(int gridtag, int col) override;

    // The backup set behind the current cell: false (nothing to do) for an empty cell, and for
    // a cell of several sets after telling the user.
    bool cellset(QString &node, QString &set, QString &server, int &col);

    void Defineexistingbackupset1Click();
    void Deletebackupset1Click();
    void GeneratebackupsetTOC1Click();
    void Generatebackupset1Click();
    void Updateretentionperiod1Click();

private:
    bool m_month;
    int chosenyear() const;
    int chosenmonth() const;
};

class Tbacksetyear_f : public Tbacksetgrid_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 115;
    Tbacksetyear_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum)
        : Tbacksetgrid_f(owner, crosscap, winnum, false)
    {}
};

class Tbacksetmonth_f : public Tbacksetgrid_f
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 116;
    Tbacksetmonth_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum)
        : Tbacksetgrid_f(owner, crosscap, winnum, true)
    {}
};

// "Define an existing backupset".
class Tdefbackupset_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefbackupset_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    void filled() override;
    QString command() const override;
};

// "Generate a backupset TOC" (texts: the set, the node).
class Tgenbackupsettoc_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tgenbackupsettoc_f(QWidget *owner);
    static std::span<const Teditformrec> table();
    void okbutClick() override;

protected:
    void picklists() override;
    void filled() override;
    QString command() const override;
};
