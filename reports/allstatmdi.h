#pragma once
// "Operational status for all servers" (window 81): a one-line bar that opens one narrow panel
// per server of the collector, each holding the sections of the operational status
// (reports/allstat.h) that the "Show :" check list picks, tiled or cascaded below the bar
// (reports/allstatlayout.h), and rebuilds them all every 60 seconds while "Timer" is down.
//
// A round gathers every open panel's server at once, at most ten at a time, and lays out each
// panel as its server's replies arrive; a tick that comes while a round runs is skipped. Where
// the window system places windows itself (Wayland) one container window holds the panels.

#include "core/jform.h"
#include "reports/allstatdata.h"
#include "reports/allstatlayout.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class Tallstatchild;
class Tallstat_mdiparent_f;
class Tcomboframe_f;

namespace korv {
class Ticker;
}

namespace korv::allstat {

struct ServerTarget
{
    Target target;
    int col = -1;
};
// Gathers the status of every target through the fan-out engine (at most ten servers at once,
// each server's requests one after another on its command thread); ready(i, status) runs on
// the GUI thread as each server's gathering ends, while the caller waits.
void gatherall(const std::vector<ServerTarget> &targets, const std::function<void(int, OpStatus)> &ready);

} // namespace korv::allstat

class Tallstat_mdi_f : public QWidget
{
    Q_OBJECT

public:
    Tallstat_mdi_f(Tallstat_mdiparent_f *bar, QWidget *parent, int servnum, const QString &server);
    ~Tallstat_mdi_f() override;

    int myservnum = -1;
    QString myserv;
    QScrollArea *dockhome = nullptr;
    QList<Tallstatchild *> docks;
    int wheight = 0;
    korv::allstat::OpStatus status;

    // Lays out the sections of status that flags pick.
    void build(const korv::allstat::OpStatus &st, const korv::allstat::Flags &flags);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void docksection_mdi(Tallstatchild *section);
    QPointer<Tallstat_mdiparent_f> m_bar;
    QWidget *m_home = nullptr;
};

class Tallstat_mdiparent_f : public Tjform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 81;
    Tallstat_mdiparent_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);
    ~Tallstat_mdiparent_f() override;

    QPushButton *closeallbut = nullptr;
    QPushButton *openalltiledbut = nullptr;
    QPushButton *openallcascadedbut = nullptr;
    QPushButton *openonebut = nullptr;
    QComboBox *servselect = nullptr;
    QPushButton *cascadebut = nullptr;
    QPushButton *tilebut = nullptr;
    Tcomboframe_f *optselect = nullptr;
    QToolButton *timerbut = nullptr;
    QLabel *msglab = nullptr;

    // The panels by slot, and their servers.
    std::array<QPointer<Tallstat_mdi_f>, korv::allstat::kMaxPanels> panels;
    std::array<QString, korv::allstat::kMaxPanels> names;
    korv::allstat::Flags flags{};
    korv::allstat::PanelLayout layout;
    bool tiled = true;
    int tcount = 60;
    // Rounds of gathering started (a tick during a round starts none).
    int rounds = 0;
    // The container of the panels where the window system does not let a program place its
    // windows; nullptr where the panels are windows of their own.
    QPointer<QWidget> container;

    void localformshow() override;
    void buildcontent() override;
    bool localclosequery() override;
    void openall(bool tiledpanels);
    void openonebutClick();
    void closeallbutClick();
    void arrangebutClick(bool tiledpanels);
    void timerbutClick();
    void timerupdateTimer();
    void notifyofclose(Tallstat_mdi_f *panel);
    void mybringtofront() override;
    // The flags of the check items (0 to 6), bytes 7 to 9 as read.
    void readchecks();
    bool gathering() const { return m_gathering; }
    // The servers whose panels open: in use and neither manually nor temporarily offline.
    QList<int> onlineservers() const;
    // Where panels go: the screen's work area, or the container's area.
    void initpos();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Lays the bar along the top of the free area, by its outer edges as far as they are known.
    void placebar();
    Tallstat_mdi_f *makepanel(int slot, int servnum);
    void placepanel(Tallstat_mdi_f *panel);
    // Gathers the status of the panels in targets, each built as its status comes; what the
    // servers did not answer, or answered only in part.
    [[nodiscard]] korv::RequestResult gather(const std::vector<korv::allstat::ServerTarget> &targets,
                                             const std::vector<QPointer<Tallstat_mdi_f>> &open);
    [[nodiscard]] korv::RequestResult gatherround();
    // Shows on the bar's message line what a gathering could not read; clears it otherwise.
    void tellgathered(const korv::RequestResult &result);
    std::unique_ptr<korv::Ticker> m_timer;
    bool m_gathering = false;
    // The bar was placed knowing the frame around it.
    bool m_framed = false;
};
