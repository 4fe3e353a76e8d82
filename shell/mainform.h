#pragma once
// The main window: a strip across the top of the screen with one status button per ISP server
// of the current collector, the collector combo, the attention panel and the tray icon.
//
// Its status side is the status pass (statusupdate): every 60 seconds, after a change of
// collector and after every action on a server, it asks every online collector for its server
// table (all at once, off the GUI thread), applies what came back in one step and shows the
// states as button colours, hints, flashing, tray icon, balloons and alert sounds. One pass runs
// at a time; a pass asked for while one runs returns at once.
//
// Its first show runs the console's start-up: the welcome window on the first run, the
// collector selection (hello, locale record, server table), the logon, the caption, the
// first status pass, the monitor, the window configuration of the start and the automatic
// update.
//
// A change of server may take every open window along. The automatic update rebuilds the open
// windows at the interval chosen. Window configurations save and reopen the open windows.
// Each of these passes runs over a snapshot of the open windows held through QPointer, leaves
// alone a window that is getting data, and runs once at a time; the main window closes only
// after a running pass has ended.

#include "shell/autoupdate.h"
#include "shell/statuspass.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QIcon;
class QMenu;
class QProgressBar;
class QPushButton;
class QSettings;
class QSystemTrayIcon;
class QUrl;
class Tjform;
class tviewopts;

namespace korv {
class RequestWindow;
class Ticker;
} // namespace korv

// A server button: a bordered text that shows one server's state; Tag is the server slot.
class Tservbutton : public QLabel
{
public:
    explicit Tservbutton(QWidget *parent)
        : QLabel(parent)
    {}
    int Tag = -1;
    std::function<void(Tservbutton *)> onpress; // any mouse button went down
    std::function<void(Tservbutton *)> onclick; // a left click

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_down = false;
};

struct tbutrec
{
    Tservbutton *but = nullptr;
    uint32_t colour = 0; // Windows colour of its state
    bool flash = false;
};

class Tmainform_f : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tmainform_f(QWidget *parent = nullptr);
    ~Tmainform_f() override;

    // --- status side ----------------------------------------------------------------------
    // One status pass; returns at once while another runs.
    void statusupdate();
    bool statusbusy() const { return m_busy; }
    // The tray tells that a collector was lost: animation, hint and an error balloon.
    void set_collector_noconnection_status();
    // flag 1 info, 2 warning, 3 error; shown only while the viewer option for tray balloons is
    // on (and a tray exists).
    void displayballoon(int flag, const QString &btitle, const QString &bhint);
    // One tick of the flash timer.
    void flashtick();

    // --- start-up, collector and server ---------------------------------------------------
    // The start-up sequence of the first show; runs once. False when the console is to end
    // (no usable collector, or "Exit program" at the logon); the window has closed itself.
    bool startup();
    // 0 selected, 1 no collector, 2 not reachable, 3 version mismatch, 4 taken up once the
    // choice that waits for its collector has ended (this later choice then wins). ind < 0:
    // the current collector (while none was chosen, the first usable one that answers).
    int selectcollector(int ind);
    // Makes slot serv of the current collector the current server.
    void selectserv(int serv);
    // The current server's upper-case display name; empty when none.
    QString server() const;
    // Names and state icons of the collectors, refreshed by every pass; shown with two or more.
    void updatecolcombo();

    // --- switching the open windows -----------------------------------------------------
    // Takes every open window to the current server: a window whose alternateshow names
    // another number for that server is replaced by it, the others get the new target. A
    // window getting data follows once it is free; one closed meanwhile is left. Asked for
    // while a pass runs, the running pass goes round once more.
    void switchallwindows();
    bool switching() const { return m_switching; }
    // Windows still to follow the current server.
    int switchespending() const;

    // --- automatic update -----------------------------------------------------------------
    // A choice in autocombo.
    void autocomboChange(int index);
    // Rebuilds every open window that is not getting data, in slot order ("Update now").
    // Returns at once while an update runs.
    void autoupdate();
    bool autoupdating() const { return m_updating; }
    const tautoupdate &autostate() const { return m_auto; }
    // The 60-second tick: status pass, the countdown (and the update when it is due), then
    // the automatic version check.
    void statustick();

    // --- window configurations ------------------------------------------------------------
    // Fills winconfig with the configurations of the user data folder and selects the one of
    // "winconfig".
    void loadwinconfig();
    // "Save": the open windows under the combo's text.
    void winconfigsaveClick();
    // "Delete...": the configuration of the combo's text, after a question.
    void winconfigdeleteClick();
    // Opens the windows of configuration name (an entry chosen in the combo).
    void openwinconfig(const QString &name);

    // --- monitors ---------------------------------------------------------------------------
    // Places the main window, navigator, gadget panel and background window on monitor index
    // (monitor 0 when there is no such monitor).
    void setmonitor(int index);
    // "Switch monitor": the next monitor, after the last the first.
    void switchmonitor();
    int monitor() const { return m_monitor; }

    // --- main menu ----------------------------------------------------------------------------
    // Runs item tag of the menu bar (a window number or one of korv::kMenu...).
    void mainmenuClick(int tag);

    // The server buttons in their order.
    const QList<tservlistentry> &servlist() const { return m_servlist; }
    // The last pass's outcome.
    const PassOutcome &lastpass() const { return m_lastpass; }
    // The collector locale record ('X' 'W') and the collector version text of the hello.
    QByteArray collocale;
    QString colversion;

    // Controls (named as their objectName).
    QWidget *butpanel = nullptr;
    QComboBox *colcombo = nullptr;
    QLabel *labserver = nullptr;
    QPushButton *exitbut = nullptr;
    QWidget *attpanel = nullptr;
    QLabel *attlabel = nullptr;
    QPushButton *showbut = nullptr;
    QMenu *toolpopup = nullptr;
    QComboBox *winconfig = nullptr;
    QPushButton *winconfigsave = nullptr;
    QMenu *winconfigpopup = nullptr;
    QComboBox *autocombo = nullptr;
    QProgressBar *updprogress = nullptr;
    QPushButton *updatebut = nullptr;
    QMenu *windowsmenu = nullptr;
    std::array<tbutrec, tservrow::count> butarr;
    int flashcounter = 0;
    // The slot of the button last pressed, the server of the popup's actions.
    int clickedserv = -1;

    // The popup's actions on the clicked server of the current collector, each followed by a
    // status pass.
    void resetflag(char kind, char sub = 0);
    void openmonitor();
    // "Open monitor window": the administrative console of server slot serv through the window
    // factory, started on that server once it opened.
    void openmonitorwindow(int serv);
    // "Show" of the attention panel: the periodic check results through the window factory.
    void showbutClick();

    // --- seams ----------------------------------------------------------------------------
    // Fetches the server tables of the given collectors; the default asks them all at once
    // and waits at most 10 seconds.
    using TableFetch = std::function<QList<FetchedTable>(const QList<int> &cols)>;
    void setfetch(TableFetch fetch);
    // Plays an alert sound file; the default plays it through the audio device, silently when
    // there is none or the file is missing.
    using SoundPlayer = std::function<void(const QString &file)>;
    void setsoundplayer(SoundPlayer player);

    // What the rest of the shell provides; each may stay empty. Windows, the version check
    // and the navigator's lists are reached through the navigator, never through these.
    struct Hooks
    {
        // Starts the administrative console in slot on server serv.
        std::function<void(int slot, int serv)> startserver;
        // "Add a data collector": the slot of the collector defined, -1 when none.
        std::function<int()> addcollector;
        // The current server changed (the background window, switching windows).
        std::function<void(int serv)> serverchanged;
        // Opens a web page; the default is the desktop's browser.
        std::function<void(const QUrl &url)> openurl;
    };
    Hooks hooks;

    // The gadget panel and the background window, when they exist.
    QPointer<QWidget> gadgetwindow;
    QPointer<QWidget> backgroundwindow;

Q_SIGNALS:
    // A status pass ended (windows that draw states repaint).
    void statusdone();
    // A balloon was shown (or would have been, without a tray).
    void balloonshown(int flag, const QString &title, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Construction (mainform.cpp).
    QHBoxLayout *buildtopbar(QWidget *central);
    void buildwinconfig(QWidget *central, QHBoxLayout *row);
    void buildautoupdate(QWidget *central, QHBoxLayout *row);
    QWidget *buildattpanel(QWidget *central);
    QWidget *buildbuttonpanel(QWidget *central);
    void connectcontrols();
    void createtray();
    void installhooks();
    // Server buttons and attention panel (mainbuttons.cpp).
    void createbuttons();
    void buildtoolpopup();
    void showbuttons();
    // Menu bar (mainactions.cpp).
    void buildmainmenu();
    void adjustmenus();
    void fillwindowsmenu();
    void togglewindow(QWidget *window, int option, bool background);
    void maillogClick();
    int openwindow(int win, const QString &serv, int col);
    // One choice of selectcollector.
    int trycollector(int ind);
    void runswitch(QList<QPointer<Tjform>> windows);
    void retryswitches();
    void passended();
    void versioncheckstep();
    QString datafolder() const;
    void showstates(const PassOutcome &pass);
    void settray(const TrayLook &look);
    void traytick();
    void playsound(const QString &file);
    QList<FetchedTable> fetchtables(const QList<int> &cols);
    const tviewopts &options() const;

    bool m_busy = false;
    bool m_started = false;
    PassOutcome m_lastpass;
    QList<tservlistentry> m_servlist;
    int m_servpos = -1;
    TableFetch m_fetch;
    SoundPlayer m_sound;
    QSystemTrayIcon *m_tray = nullptr;
    int m_trayframe = 0;
    std::unique_ptr<korv::Ticker> m_statusticker;
    std::unique_ptr<korv::Ticker> m_flashticker;
    std::unique_ptr<korv::Ticker> m_trayticker;
    std::unique_ptr<korv::Ticker> m_progressticker;
    std::unique_ptr<korv::Ticker> m_retryticker;
    QObject *m_effect = nullptr; // the sound effect, made on first use

    tautoupdate m_auto;
    bool m_updating = false;
    bool m_switching = false;
    bool m_selecting = false;            // selectcollector waits for a collector
    std::optional<int> m_colpending;     // a choice made meanwhile
    bool m_switchagain = false;
    bool m_loadingconfig = false;
    bool m_closepending = false;
    QList<QPointer<Tjform>> m_deferred;
    int m_monitor = 0;
};

// The main window while it exists; nullptr otherwise.
extern Tmainform_f *&mainform_f;

// The console's version: full ("9.5.1.0"), short ("9.5") and the client version of the
// request header (95).
QString getclientversion();
QString shortversion();
int clientvers();

// The state icons 0..7 (coloured discs; 7 the lost collector).
QIcon stateicon(int state);

namespace korv {
// An action of a server popup sent for server of collector (-1: the current one): kind 'A'
// resets the error flag, 'Y' with sub 'E' the flashing signal, 'T' with sub 'F' or 'O' sets the
// server offline or online. A refusal is told by what was not done ("PROD01 was not set
// offline: return code 12"). True when it was done.
bool serveraction(char kind, char sub, const QString &server, int collector, RequestWindow *window);
// The collector's mail log (X/0) saved as "maillog.txt" in folder; its path, or empty when it
// could not be read or saved (a save error is shown).
QString savemaillog(const QString &folder);
// The raw text of request X/sub with p2 and p3 for server (empty: the current one) of collector
// (-1: the current one), saved one line a line as path in place of the file there; its path, or
// empty when it could not be read (the user is told, unless the wait was given up) or saved.
QString savecollectortext(const QString &path, const QString &sub, const QString &p2, const QString &p3,
                          const QString &server, int collector);
} // namespace korv
