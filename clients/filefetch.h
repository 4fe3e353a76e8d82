#pragma once
// Access to nodes: the client nodes of one or several servers, and four ways to reach the
// selected one from the workstation: the node agent (schedulers, logs, option file), a
// Windows share (read and write a client file), FTP or SFTP (read-only copy of a client file
// of a Unix node into "ftp.txt"), and ping, telnet and remote desktop.

#include "display/jtform.h"
#include "shell/vieweropts.h"
#include "wire/nodeagent.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QGroupBox;
class QVBoxLayout;
class Twaitframe_f;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProcess;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace korv {
class ListBlock;

// The candidate contacts of a node: its name, then each address that is not empty.
QStringList filefetchcontacts(const QString &node, const QStringList &addresses);
// The suggested client folders by platform: the Windows share path from the node's C: file
// space ("" when it has none), the Unix path for AIX and for the rest.
QString filefetchwinpath(const QString &cfilespace);
QString filefetchunixpath(const QString &platform);

// Host and port of an SFTP contact: "host", "host:port" (a port that is not a number gives
// 22), "[v6]:port", and a bare IPv6 address (more than one ":") with port 22.
struct FetchHost
{
    QString host;
    int port = 22;
};
FetchHost filefetchsftphost(const QString &contact);

// A host name or IP address that may reach a program's argument list; empty when the text is
// anything else.
QString filefetchhost(const QString &contact);

// The contact panel of the node windows: "Contact information :", the address nameed, the
// candidates iplist (a click copies one into nameed) and the IPv4 / IPv6 choice.
struct NodeContactPanel
{
    QGroupBox *box = nullptr;
    QVBoxLayout *layout = nullptr;
    QLineEdit *nameed = nullptr;
    QListWidget *iplist = nullptr;
    QRadioButton *ipv4 = nullptr;
    QRadioButton *ipv6 = nullptr;

    NodeContactPanel();
    // nameed := node; iplist := node and its addresses that are not empty, the first selected.
    void fill(const QString &node, const QStringList &addresses);
};

// A named push button of the node windows.
QPushButton *nodewinbutton(const char *name, const char *caption);

// One agent exchange of a node window to the address in panel: busy is set meanwhile (the
// window disables its agent actions on changed), the connection error is shown on the GUI
// thread. limitSeconds and frame as agentongui.
agent::Result nodeagentcall(const NodeContactPanel &panel, int port, int connectms, bool &busy,
                            const std::function<void()> &changed, int command, const QByteArray &payload,
                            int limitSeconds = 0, Twaitframe_f *frame = nullptr);

} // namespace korv

class Tfilefetch_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 64;
    Tfilefetch_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);
    // A ping still running is stopped.
    ~Tfilefetch_f() override;

    korv::ListBlock *list = nullptr;
    korv::NodeContactPanel contact;
    QLineEdit *nameed = nullptr;
    QListWidget *iplist = nullptr;
    QRadioButton *ipv4 = nullptr;
    QRadioButton *ipv6 = nullptr;
    QPushButton *testbut = nullptr;
    QLabel *testresult = nullptr;
    QTabWidget *pagecontrol = nullptr;
    QPushButton *cmd1but = nullptr;
    QListWidget *schedlist = nullptr;
    QPlainTextEdit *schedstat = nullptr;
    QPushButton *startsched = nullptr;
    QPushButton *stopsched = nullptr;
    QPushButton *showsched = nullptr;
    QPushButton *showerror = nullptr;
    QPushButton *editopt = nullptr;
    QLineEdit *winaccess = nullptr;
    QComboBox *winfile = nullptr;
    QPushButton *wintrybut = nullptr;
    QLineEdit *unixuser = nullptr;
    QLineEdit *unixpw = nullptr;
    QLineEdit *unixpath = nullptr;
    QComboBox *unixfile = nullptr;
    QRadioButton *useftp = nullptr;
    QRadioButton *usesftp = nullptr;
    QPushButton *unixtrybut = nullptr;
    QPushButton *pingbut = nullptr;
    QPushButton *telnetbut = nullptr;
    QPushButton *rdpbut = nullptr;

    bool goagentrunning = false;
    // The ping under way (its output is shown when it ends); nullptr when none runs.
    QProcess *pingproc = nullptr;
    // Port of the agent (tests reach a simulated agent on another port).
    int agentport = agent::kAgentPort;
    // Port of the FTP server (21 unless a test sets another).
    int ftpport = 21;
    // Port of the Windows share (0: the SMB default; tests set another).
    int smbport = 0;

    void buildcontent() override;
    void hgclick(Theadgrid_f *phg) override;
    bool localclosequery() override;

    // One agent exchange to the address in nameed; the connection error is shown here.
    agent::Result goagent(int command, const QByteArray &payload = {});
    void testbutClick();
    void cmd1butClick();
    void getschedstatus();
    void startschedClick();
    void stopschedClick();
    void showschedClick();
    void showerrorClick();
    void editoptClick();
    void wintrybutClick();
    void unixtrybutClick();
    // Starts the ping of the viewer options on the contact, or stops the one under way.
    void pingbutClick();
    void telnetbutClick();
    void rdpbutClick();

private:
    QString selectedsched() const;
    void showlog(int command, const QString &caption);
    void agentbuttons();
    void pingended(QProcess *p, const QString &caption);
    void stopping();
    void nodetool(korv::NodeTool tool);
};
