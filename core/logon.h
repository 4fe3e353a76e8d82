#pragma once
// The administrator's logon: the logon dialog of the start-up, the logon state of the run, and
// the re-logon and password change dialogs that the request routine opens when a server
// rejects the credentials (installlogondialogs()).
//
// The administrator and the password live in korv::credentials(), in memory only.

#include "wire/globmod.h"
#include "wire/quoting.h"
#include "platform/stringgrid.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korv {

// The logon part of the console's state (wire/globmod.h).
LogonState &logonstate();

inline constexpr char16_t kLimitedAccess[] =
    u"You are not logged on, you will only have access to defining the collector and ISP servers";

// The logon question of the start-up is answered: an administrator logged on, or the logon
// was bypassed. The main window's timed status passes wait for it; the message feed and the
// gadgets, which read the servers' own data, wait for a logon (loggedon): before it the
// collector would only refuse them, and a re-logon would have nobody to name.
bool logonsettled();

// The logon dialog's status line for a logon that failed with rc.
QString logonstatustext(int rc);
// The select that verifies a logon: the administrator's system privilege. Refused by the
// quoting module when the name cannot be put into a select.
Quoted logonselect(const QString &admin);
// system_priv of the admins table: anything but a text starting with "N" or "n".
bool hassystempriv(const QString &cell);

// The main window's caption after the logon question: base + " --- " + administrator + " is
// logged on", or base + " --- no logon, limited access".
QString logoncaption(const QString &base);

enum class LogonOutcome { LoggedOn, Bypassed, Exit };
// The logon at start-up: runs the logon dialog modally. After a bypass the user is told about
// the limited access ("Information"). Exit: "Exit program" was pressed, the console ends.
LogonOutcome runlogon();

// Installs the re-logon (Tnewlogon_f) and password change (Tchangepw_f) dialogs as the
// request routine's credential renewer.
void installlogondialogs();
// Told after a successful re-logon with the new administrator (the main window's caption).
void setrelogonhandler(std::function<void(const QString &admin)> handler);
void relogondone(const QString &admin);

} // namespace korv

// "Logon": the administrator and password, and the collector and server they are verified
// on. OK after a logon or a bypass (logonstate().loggedon tells which); Cancel is "Exit
// program".
class Tlogon_f : public QDialog
{
    Q_OBJECT

public:
    // params: program parameters 1..4 (collector, administrator, password, server).
    explicit Tlogon_f(const QStringList &params = {}, QWidget *parent = nullptr);
    ~Tlogon_f() override;

    QLineEdit *eduser = nullptr;
    QLineEdit *edpass = nullptr;
    QComboBox *colselect = nullptr;  // item data: collector index
    QComboBox *servselect = nullptr; // item data: server slot
    QLabel *statlabel = nullptr;
    QPushButton *logonbut = nullptr;
    QPushButton *bypassbut = nullptr;
    QPushButton *Cancelbut = nullptr;
    plat::StringGrid localgrid;

    // Fills the lists (fetching the server tables of the online collectors) and selects as
    // the parameters or the last logon say. Runs once, when the dialog is first shown.
    void FormShow();
    // The command-line logon, right after the dialog appeared.
    void FormPaint();
    void logonbutClick();
    void bypassbutClick();
    void colselectChange();

    // Logons sent (tests count the command-line logon).
    int logonsSent() const { return m_sent; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void fillservers();
    // Fetches the server table of collector c; one that could not be read is remembered with
    // its return code, so that its empty server list is told rather than shown as none.
    void fetchservers(int c);

    QStringList m_params;
    QHash<int, int> m_unread;
    bool m_shown = false;
    int m_sent = 0;
};
