#pragma once
// Support data: the collection window that orders a run on the collector and follows it, the
// mail dialog that has the collector mail a data set, and what both share with the display
// window (the data set list and its deletion).

#include "core/jform.h"
#include "wire/supportrec.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace korv {
class Ticker;

// The six status lines of a run.
struct SupportStatus
{
    QString runstat, startstat, stopstat, remstat, serverstat, adminstat;
};
// The status of the record as the collector reported it, at now (TDateTime).
SupportStatus supportstatus(const tsupportrec &r, bool starting, bool stopping, double now);

// The data set names of an O/H reply cell: its lines, none for 5 characters or fewer.
QStringList supportsets(const QString &cell);
// The three files of a data set, in the order they are deleted.
QStringList supportfiles(const QString &set);

// Fills the record for a run of minutes from now for server as admin. The message to show when
// a value does not fit (each string holds at most 40 bytes) or nobody is logged on; empty when
// the record may be sent.
QString ordersupport(tsupportrec &r, int minutes, double now, const QString &server, const QString &admin,
                     QStringView pass);

// The p2 of the mail request (set + "¤" + receiver + "#" + sender), or in error the line the
// dialog shows: the first of an empty or unusable receiver, sender or subject.
struct SupportMail
{
    QString p2;
    QString error;
};
SupportMail supportmail(const QString &set, const QString &receiver, const QString &sender,
                        const QString &subject);

// Lists the data sets of the window's collector into list (the first selected); deletes the
// selected one's three files and lists again.
void getsupportlist(Tjform &window, QListWidget *list);
void deletesupportset(Tjform &window, QListWidget *list);
// The status line of a run state that could not be read (rc) from collector.
QString supportstateunread(int rc, int collector);
// The mail dialog's status line for a mail request that ended with rc (not 0).
QString supportmailfailed(int rc, int collector);

} // namespace korv

class Ttsmsupport_f : public Tjform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 61;
    static constexpr int kPollMs = 5000;
    Ttsmsupport_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);
    ~Ttsmsupport_f() override;

    QListWidget *datalist = nullptr;
    QPushButton *mailbut = nullptr;
    QPushButton *deletebut = nullptr;
    QLabel *runstat = nullptr;
    QLabel *startstat = nullptr;
    QLabel *stopstat = nullptr;
    QLabel *remstat = nullptr;
    QLabel *serverstat = nullptr;
    QLabel *adminstat = nullptr;
    QSpinBox *runtime = nullptr;
    QPushButton *startbut = nullptr;
    QPushButton *stopbut = nullptr;

    tsupportrec rec;
    bool starting = false;
    bool stopping = false;

    // The poll runs (Timer1 enabled).
    bool polling() const { return m_timer != nullptr; }

    void localformshow() override;
    void get_current_status();
    void show_current_status();
    void get_current_list();
    void startbutClick();
    void stopbutClick();
    void Timer1Timer();
    void deletebutClick();
    void mailbutClick();

private:
    std::unique_ptr<korv::Ticker> m_timer;
    bool m_inpoll = false;
    int m_staterc = 0; // of the last read of the run state
};

class Ttsmsupportmail_f : public QDialog
{
    Q_OBJECT

public:
    Ttsmsupportmail_f(QWidget *owner, const QString &set, int collector, const QString &server);

    QLabel *supname = nullptr;
    QLineEdit *edrecv = nullptr;
    QLineEdit *edsend = nullptr;
    QLineEdit *edsubj = nullptr;
    QPlainTextEdit *edmessage = nullptr;
    QLabel *labstatus = nullptr;
    QPushButton *sendbut = nullptr;

    void sendbutClick();

private:
    QString m_set;
    int m_collector;
    QString m_server;
};
