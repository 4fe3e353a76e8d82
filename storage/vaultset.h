#pragma once
// Window 57, "Settings for vaulting": the collector's vaulting of one server set up: the vaults,
// the libraries checkout jobs use, the vaulting jobs and their schedules, the holidays, the
// access to the server's files for recovery plans, the report receivers and the off-site vault
// provider. Its month frame and the dialog that shows the script line of a job live here too.

#include "core/readguard.h"
#include "display/jtform.h"
#include "wire/vaultrecs.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class VaultDrawingView;
namespace korv {
class ListBlock;
struct TagBinding;
} // namespace korv

// One month of the holiday calendar: a caption over a 7 x 7 grid, Monday first; a click on a day
// marks it or takes the mark away.
class Tmonthdisplay_f : public QWidget
{
    Q_OBJECT

public:
    explicit Tmonthdisplay_f(QWidget *parent = nullptr);

    QLabel *toplabel = nullptr;
    QTableWidget *mogrid = nullptr;
    int mymonth = 0;
    int myyear = 0;
    bool mydays[32] = {};

    void setmonth(int month, int year);
    // Marks the listed days (date serials) that lie in this month.
    void setdays(const QList<int> &serials);
    // Appends the marked days as date serials.
    void getdays(QList<int> &serials) const;
    void toggle(int day);

private:
    void paintdays();
};

// "How to start a vaulting job from a script".
class Tvaultscript_f : public QDialog
{
    Q_OBJECT

public:
    Tvaultscript_f(QWidget *owner, const QString &jobname);
    QLineEdit *jobedit = nullptr;
    QString jobname;
};

class Tvaultset_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 57;

    Tvaultset_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    tvaultrec vaultrec;
    tvaultctrl vaultctrl;
    tsetrec setrec;
    int libsel = -1;
    bool vaultnewmode = false;
    bool loadjoblistrunning = false;
    QString currentjobname;

    QTabWidget *tabs = nullptr;
    // Vault definitions.
    QListWidget *vaultlist = nullptr;
    QLineEdit *vaultname = nullptr;
    QPlainTextEdit *vaultdesc = nullptr;
    QPushButton *savevault = nullptr, *cancelvault = nullptr, *addvault = nullptr, *delvault = nullptr,
                *editvault = nullptr;
    QComboBox *defvault = nullptr;
    // Vaulting overview: the libraries with settings and the default vault in the cycle.
    VaultDrawingView *overview = nullptr;
    // Library definitions.
    QListWidget *liblist = nullptr;
    QLineEdit *ioslots = nullptr;
    QRadioButton *handling[3] = {};
    // Vaulting jobs.
    korv::ListBlock *jobs = nullptr;
    QLineEdit *jobdesc = nullptr;
    QLabel *jobnamelab = nullptr;
    QPushButton *newjob = nullptr, *deljob = nullptr, *savejob = nullptr, *details = nullptr;
    QCheckBox *jobactive = nullptr;
    QWidget *schedgroup = nullptr;
    QRadioButton *sched[5] = {}; // month, week, day, weekdays, script: SCHTYPE - 1
    QComboBox *wday = nullptr, *mday = nullptr, *hour = nullptr, *minute = nullptr;
    QTabWidget *jobpages = nullptr;
    QCheckBox *coallcopy = nullptr, *cofullcopy = nullptr, *coxxcheck = nullptr, *cofullprim = nullptr,
              *codb = nullptr, *cosnap = nullptr, *cobackupset = nullptr, *coironm = nullptr;
    QSpinBox *coxxvalue = nullptr;
    QListWidget *copools = nullptr, *cocopy = nullptr, *primpools = nullptr, *coprim = nullptr;
    QComboBox *cowait = nullptr, *covault = nullptr;
    QLineEdit *retaindb = nullptr, *retainsnap = nullptr;
    QCheckBox *recopy = nullptr, *reprim = nullptr, *redb = nullptr, *resnap = nullptr, *reironm = nullptr;
    QComboBox *cilibrary = nullptr;
    QCheckBox *ciioscratch = nullptr, *ciiopriv = nullptr, *cilibscratch = nullptr, *cilibpriv = nullptr,
              *cibar = nullptr;
    QLineEdit *cirangefrom = nullptr, *cirangeto = nullptr;
    // Holidays.
    Tmonthdisplay_f *months[3] = {};
    // Recovery plan and reporting.
    QRadioButton *unixserver = nullptr, *winserver = nullptr, *useftp = nullptr, *usesftp = nullptr;
    QLineEdit *ftpuser = nullptr, *ftppw = nullptr, *instdir = nullptr, *winshare = nullptr, *rp1 = nullptr,
              *rp2 = nullptr, *planpath = nullptr, *corecv = nullptr, *cirecv = nullptr, *imsite = nullptr,
              *imcust = nullptr, *imuser = nullptr, *impw = nullptr;
    QCheckBox *printplan = nullptr, *mailplan = nullptr, *shareplan = nullptr, *printrep = nullptr,
              *mailrep = nullptr, *imsecure = nullptr;
    QComboBox *imhour = nullptr;
    QPushButton *okbut = nullptr;
    QPushButton *cancelbut = nullptr;

    void localformshow() override;
    void buildcontent() override;

    // Writes everything back to the window's own server and collector; false (the reason told)
    // when nothing or not everything was stored.
    bool savedata();
    void okbutClick();
    void testaccess(bool unix);

    void librarylistClick();
    void savelibrary();
    void fillvaultlist();
    void addvaultClick();
    void editvaultClick();
    void savevaultClick();
    void delvaultClick();

    // Lists the jobs; with andjob the selected one is loaded into the job editor.
    void loadjoblist(bool andjob = true);
    void loadjob();
    void initjob();
    void newjobClick();
    void savejobClick();
    void deljobClick();
    void allholidaysClick();

private:
    bool storedata();
    void vaulteditstate(bool editing);
    void refreshoverview();
    void addpool(QListWidget *from, QListWidget *to, bool copy);
    QList<int> holidays() const;
    int selectedvault(const QComboBox *combo) const;
    std::vector<korv::TagBinding> bindings() const;
    tvaultjob jobfromcontrols() const;
    void jobtocontrols(const tvaultjob &job);
    void jobenabled(bool on);
    bool m_read = false;
    // "holidays.txt" and the job on screen are stored back whole: never after a read that failed.
    korv::ReadGuard m_holidaysread{QStringLiteral("The holidays (holidays.txt)")};
    korv::ReadGuard m_jobread;
    // The vault list as read, to tell this window's changes from other consoles'.
    tvaultctrl m_vaultsread;
};
