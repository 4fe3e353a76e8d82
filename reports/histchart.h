#pragma once
// The two-year history chart windows: a column of small line charts, one per history key of
// the window's table, and the large history chart of the key last clicked. Windows with an
// entity (storage pool, library, process, vault, domain, node and pool, node and file space)
// choose it in their lists first. One class builds them all from the window's configuration
// (reports/histkeys.h); each window is a named subclass of it.

#include "display/jgform.h"
#include "reports/histkeys.h"

#include <array>
#include <vector>

class QBoxLayout;
class QListWidget;
class QLabel;
class Thistdisp_f;
class Tmyline_f;
class Ttopbar_f;

class Thistchart_f : public Tjgform
{
    Q_OBJECT

public:
    Thistchart_f(QWidget *owner, bool crosscap, int winnum, const korv::HistChartConfig &config);

    const korv::HistChartConfig &config() const { return m_config; }

    // --- the Part's operations ------------------------------------------------------------
    void buildcontent() override;
    void localformshow() override;
    // Fetches the rings of entity and draws them; clears the charts for an empty entity.
    void showcontent(const QString &entity);
    void fillminichart(int row);
    void fillmaxichart(int row);
    QString getprinthead() const override;
    void print() override;
    void savetofile() override;
    bool localclosequery() override;

    // --- list clicks --------------------------------------------------------------------
    void entitylistClick();
    void processlistClick(int list);
    void nodelistClick();
    void secondlistClick();

    // --- fields ---------------------------------------------------------------------------
    std::vector<trec365> q365;
    int lastcha = 0;
    QString entity;     // the entity of the rings shown
    QString entityhead; // the entity as the page head names it

    // --- controls -------------------------------------------------------------------------
    Ttopbar_f *tb = nullptr;
    std::vector<Tmyline_f *> minic;
    Thistdisp_f *histdisp = nullptr;
    Tmyline_f *mlmax = nullptr;        // the library's volume distribution, in place of histdisp
    QListWidget *entitylist = nullptr; // pools, libraries, vaults, domains
    std::array<QListWidget *, korv::kProcessLists> proclists{};
    QListWidget *nodelist = nullptr;
    QListWidget *secondlist = nullptr; // the pools or the node's file spaces

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makelists(QWidget *panel);
    void filllists();
    void fillsecondlist();
    void clearcharts();
    void fillvolumes(Tmyline_f *chart);
    QString currententity() const;

    const korv::HistChartConfig &m_config;
    bool m_fetching = false;
    bool m_pending = false; // the lists were filled for a new target: the first build draws
};

// The ten windows (plain subclasses: each only names its configuration).
#define KORV_HISTCHART_WINDOW(cls, num)                                                                      \
    class cls : public Thistchart_f                                                                          \
    {                                                                                                        \
    public:                                                                                                  \
        static constexpr int kWinnum = num;                                                                  \
        cls(QWidget *owner, bool crosscap = false, int winnum = kWinnum)                                     \
            : Thistchart_f(owner, crosscap, winnum, *korv::histchartconfig(kWinnum))                         \
        {}                                                                                                   \
    };

KORV_HISTCHART_WINDOW(Tseqpool365_f, 28)
KORV_HISTCHART_WINDOW(Tvaulthist_f, 41)
KORV_HISTCHART_WINDOW(Tdomainhist_f, 42)
KORV_HISTCHART_WINDOW(Tserv365_f, 112)
KORV_HISTCHART_WINDOW(Tnoact365_f, 113)
KORV_HISTCHART_WINDOW(Tprocess730_f, 114)
KORV_HISTCHART_WINDOW(Tlibrary365_f, 151)
KORV_HISTCHART_WINDOW(Tfilespace730_f, 187)
KORV_HISTCHART_WINDOW(Tnodepool730_f, 189)
KORV_HISTCHART_WINDOW(Tdb365_f, 216)

#undef KORV_HISTCHART_WINDOW

namespace korv {
// The button bar of a chart window: made once, at the top of the window's outer layout.
Ttopbar_f *addtopbar(Tjform *window, QBoxLayout *outer);
// Runs fetch and waits for it on the GUI thread, fetching set meanwhile (a window then refuses
// to close and ignores clicks that would build). Rings that could not be read are told in an
// "Error" box naming their servers and why.
void waitforrings(RingFetch &fetch, bool &fetching);
// Whether the opening of a chart window read what it draws: a first build that could not read
// draws nothing (or what the other servers gave) and says "(not read)" in its caption. The
// recipes expect lines and points only then.
bool openingread(const QWidget *window);
// Registers the ten windows with their smoke recipes.
void registerhistcharts();
} // namespace korv
