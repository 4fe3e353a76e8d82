#pragma once
// The health checks of one ISP server: a fixed table of checks, each shown as a collapsible
// panel with a status picture, its title, an "active" box and the rows it found. Thresholds
// come from the collector's global settings; which checks are active is kept per user.

#include "display/jtform.h"

#include <QString>
#include <QStringList>

#include <QFrame>

#include <array>
#include <span>

class QCheckBox;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Ttopbar_f;
class tsetrec;

namespace korv {

inline constexpr int kWarnChecks = 23;

// One check: kind 0 select, 1 select not on OS/390, 2 computed, 3 computed not on OS/390; the
// version range (bounds of 99 or less times ten); title and command with "£NN" standing for
// the settings Integer NN (a lone "£" in the title); headings, format codes and widths as
// comma texts.
struct WarnCheck
{
    int kind;
    int low, high;
    const char *title;
    const char *command;
    const char *headings;
    const char *formats;
    const char *widths;
};

std::span<const WarnCheck> warnchecks();

// The check's title and command with its threshold put in; unchanged without a "£".
struct ResolvedCheck
{
    QString title;
    QString command;
    // The threshold comes from the settings record.
    bool needssettings = false;
};
ResolvedCheck resolvecheck(const WarnCheck &check, const tsetrec &settings);
// Whether the check runs on a server of version tsmvers (os390: an OS/390 server).
bool checkapplies(const WarnCheck &check, int tsmvers, bool os390);
// The stored active flags as 23 characters: a shorter value padded with "1", a longer cut.
QString activeflags(const QString &stored);
// The height of an expanded panel with res rows (design pixels, scale applied by scaledpi).
int expandedheight(int res);
// A computed check's finding: percent above (or below) the threshold, strictly.
bool pastthreshold(double percent, int threshold, bool above);

} // namespace korv

class Twarnings_f;

class Twarnchild_f : public QFrame
{
    Q_OBJECT

public:
    explicit Twarnchild_f(Twarnings_f *owner);

    QWidget *toppanel = nullptr;
    QLabel *toplabel = nullptr;
    QLabel *status = nullptr;
    QToolButton *updownbut = nullptr;
    QCheckBox *meactive = nullptr;
    Theadgrid_f *hg = nullptr;
    int res = -1;
    bool extended = false;
    // The check could not run (its threshold was not read) or its select failed: shown with the
    // empty picture as "(not checked)", its active box keeping the stored flag so that the next
    // build runs it again.
    bool notrun = false;
    bool keepactive = false;

    void FormShow();
    void updownbutClick();
    // The width the panel needs to show the columns of its findings without a scroll bar.
    int columnswidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Expanded: the rows the check found below the top panel, and where the columns need more
    // than the panel's width, the grid's scroll bar below them, so that it covers none.
    int extendedheight() const;
};

class Twarnings_f : public Tjtform
{
    Q_OBJECT

public:
    Twarnings_f(QWidget *owner, bool crosscap = false, int winnum = 35);

    Ttopbar_f *tb = nullptr;
    QScrollArea *dockhome = nullptr;
    QString winact;
    std::array<Twarnchild_f *, korv::kWarnChecks> wins{};
    QStringList nodeexcl;

    void buildcontent() override;
    bool localclosequery() override;
    // Wide enough for the columns of every check with findings, expanded or not.
    QSize firstsizedeficit(QSize room) const override;
    void func01(int row, const QString &command, int threshold);
    void func02(int row, const QString &command, int threshold);
    void func03(int row, const QString &command);

private:
    // The rows of a select (its return code 11, no match, gives none); -1 when it failed, the
    // failure kept in m_failed for the build to tell.
    int select(const QString &command, plat::StringGrid &into);
    void keepflags();
    korv::RequestResult m_failed;
    QVBoxLayout *m_stack = nullptr;
};
