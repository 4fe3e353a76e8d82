#pragma once
// The administrative console of one ISP server (window numbers 120 to 149 for server slots 0
// to 29): the server's messages, its error messages and the special messages of all servers
// as the collector records them, a command line with its output, quick commands, command help,
// personal commands and a notepad per server kept on the collector. A side panel chooses the
// collector and the server.

#include "core/jform.h"
#include "core/readguard.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace korv {
class CmdLineBlock;
class MsgLineModel;
class MsgLineView;
class Ticker;
} // namespace korv

class Tmonitor_f : public Tjform
{
    Q_OBJECT

public:
    // ptag is the window number 120 + n: the console of server n of the current collector.
    Tmonitor_f(QWidget *aowner, int ptag);
    ~Tmonitor_f() override;

    // --- state -----------------------------------------------------------------------------
    int colid = -1;
    QString curserv;
    std::array<qint64, 4> msgid{};
    std::array<int, 4> fline{-1, -1, -1, -1};
    bool freeze = false;
    int backg = 0;
    QString findarg;
    int rclickselect = -1;

    // --- controls --------------------------------------------------------------------------
    QSplitter *splitter = nullptr;
    QWidget *sidepanel = nullptr;
    QListWidget *servlist = nullptr;
    QListWidget *collist = nullptr;
    QMenu *servpopup = nullptr;
    QTabWidget *pages = nullptr;
    QMenuBar *menubar = nullptr;
    QMenu *helpmenu = nullptr;
    QMenu *persmenu = nullptr;
    QMenu *listpopup = nullptr;
    // "&Find..." and "Find next (F3)": enabled on the message and command pages only.
    QAction *findact = nullptr, *findnextact = nullptr;
    QLabel *reflabel = nullptr;
    QComboBox *refreshrate = nullptr;
    QPushButton *stopbut = nullptr;
    QPushButton *refreshnow = nullptr;
    korv::MsgLineModel *lines_n = nullptr, *lines_e = nullptr, *lines_s = nullptr, *lines_a = nullptr;
    korv::MsgLineView *list_n = nullptr, *list_e = nullptr, *List_s = nullptr, *list_a = nullptr;
    QComboBox *specserv = nullptr;
    QLabel *servlabel = nullptr;
    korv::CmdLineBlock *cmd = nullptr;
    QPlainTextEdit *notememo = nullptr;
    QWidget *copypanel = nullptr;
    QPlainTextEdit *copymemo = nullptr;

    // The list of the active page (nullptr on the notepad).
    korv::MsgLineView *list() const;
    korv::MsgLineView *listof(int page) const;

    // --- behaviour ---------------------------------------------------------------------------
    // serv: server slot; col -1 the main window's current collector, -2 the window's own, any
    // other a collector index.
    void startserver(int serv, int col);
    // Listed under its caption, which names its server.
    QString windowlistentry() const override { return capsave; }
    void statusupdate();
    void refresh();
    void getcondata();
    void getnotepad();
    // Stores the notepad when it was changed. False when a change is left unsaved (the user
    // told why).
    bool savenotepad();
    void setrefresh(int index);
    void stopbutClick();
    // Runs one ISP command on the shown server and appends its output to page 3.
    void doit(const QString &command);
    void menuupdate();
    void findClick();
    void findnext();
    void copyClick();
    void copycommandpart();
    // "Print(selected lines)": the print preview of the selected lines in the fixed font.
    void printClick();
    void resetandclose();
    void servlistClick(int row);
    void collistClick(int row);
    void serveraction(char kind, char sub);
    void openmonitorfor(int serv);
    void listdoubleclick(int page, int row);
    void exportcommands();
    void importcommands();

    // Picks the file to export to (save true) or import from; empty when cancelled. Tests
    // replace it; an empty picker goes back to the file dialog.
    using FilePicker = std::function<QString(QWidget *parent, bool save, const QString &title)>;
    static void setfilepicker(FilePicker picker);

    // --- Tjform ------------------------------------------------------------------------------
    void buildcontent() override;
    // The printout: every notepad line on the notepad, else the selected lines of the page,
    // each word-wrapped across the page.
    void print() override;
    bool localclosequery() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildpages();
    void buildsidepanel();
    void buildmenus();
    void pagechanged(int page);
    void settimer(int ms);
    QString servername(int col, int serv) const;
    // Tells a failed read of source on the window's foot line; clears it once all read again.
    enum ReadSource { ReadPoll, ReadNotepad, ReadSources };
    void tellread(int source, const korv::RequestResult &r);
    // Asks whether to go on with action although the notepad's changes were not saved.
    bool loseunsavednote(const QString &action);

    std::unique_ptr<korv::Ticker> m_ticker;
    int m_interval = 15000;
    bool m_started = false;
    bool m_notemodified = false;
    // The side panel's width to show first ("monitorwidth").
    int m_sidewidth = 140;
    bool m_sidesized = false;
    // The notepad is stored back whole: never after a read that failed.
    korv::ReadGuard m_noteread;
    std::array<bool, ReadSources> m_unread{};
    // Count what was begun, so that what ends after a later one began knows it: the server
    // shown, the message lists emptied.
    int m_startnumber = 0;
    int m_pollnumber = 0;
};

namespace korv {
// Registers the administrative console and its companions.
void registerconsolewindows();
} // namespace korv
