#pragma once
// Debug Control: the console's own trace, the collector's trace, error log, mail log and
// vaulting trace fetched and opened in the editor, a test mail, a general status report and
// the collector's maintenance functions (one of which opens the database analysis).

#include "display/jtform.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korv {

// The sub-code of request U that maintenance item sends; a null character for "DB analyze"
// (item 4, no request) and for an item outside the list.
QChar maintenancerequest(int item);
const QStringList &maintenanceitems();

// The general status report: the two build lines (an empty collector build as "(not read)"),
// then the collector's status text, or the note for a collector older than 6.2.22, which
// answers "OK".
QStringList generalstatus(const QString &viewerbuild, const QString &collectorbuild, const QString &reply);

} // namespace korv

class Tdebugctrl_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 55;
    Tdebugctrl_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QLabel *viewertracename = nullptr;
    QLabel *lstatus = nullptr;
    QPushButton *startdebug = nullptr;
    QPushButton *stopdebug = nullptr;
    QPushButton *getclientlog = nullptr;
    QLabel *tstatus = nullptr;
    QLabel *coltracename = nullptr;
    QPushButton *starttrace = nullptr;
    QPushButton *stoptrace = nullptr;
    QPushButton *gettrace = nullptr;
    QPushButton *cleartrace = nullptr;
    QPushButton *testmail = nullptr;
    QPlainTextEdit *maillog = nullptr;
    QComboBox *dootherselect = nullptr;
    QPushButton *dootherbut = nullptr;
    QPushButton *geterrorlogbut = nullptr;
    QPushButton *getmaillogbut = nullptr;
    QPushButton *getstatusbut = nullptr;
    QPushButton *getvaulttrace = nullptr;
    QComboBox *servselcombo = nullptr;

    void localformshow() override;
    void tracestatus();
    void logstatus();
    void startdebugClick();
    void stopdebugClick();
    void getclientlogClick();
    void starttraceClick();
    void stoptraceClick();
    void cleartraceClick();
    void gettraceClick();
    void getvaulttraceClick();
    void geterrorlogbutClick();
    void getmaillogbutClick();
    void testmailClick();
    void getstatusbutClick();
    void dootherbutClick();

private:
    // A request to the collector and its return code; the first cell of its reply.
    int firstcell(QString &cell, QChar kind, const QString &p1, const QString &p2 = {});
    // An action sent to the collector (U/sub); a refusal is told as notdone.
    bool act(QChar sub, const QString &notdone);
    void fetch(const QString &file, const QString &sub, const QString &p2, const QString &server);
};
