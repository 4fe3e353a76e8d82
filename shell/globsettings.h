#pragma once
// "Global settings": the settings the collector keeps for all its servers (mail server, alerts
// and their filters, daily reports, periodic checks, web users, report texts, accounting),
// read when the window is shown and written back with OK or a page's own Save. The window
// works on its target: the records are read from and uploaded to the target's collector, the
// per-server record to the target server's slot.

#include "core/readguard.h"
#include "core/tagbind.h"
#include "display/jtform.h"
#include "wire/setrecs.h"

#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QWidget;

class Tglobsettings_f : public Tjtform
{
    Q_OBJECT

public:
    Tglobsettings_f(QWidget *owner, bool crosscap = false, int winnum = 100);

    // The records while the window is open.
    tsetrec set;
    tlocsetrec loc;
    tdreprec drep{tdreprec::Kind::PerServer};
    tdreprec cdrep{tdreprec::Kind::Consolidated};
    tattrec att;
    QStringList webusers;
    // The texts read to be stored back whole; one that was not read is never stored.
    korv::ReadGuard filterread{QStringLiteral("The message filter list")};
    korv::ReadGuard webusersread{QStringLiteral("The web user list")};
    korv::ReadGuard addtextread{QStringLiteral("The additional report text")};

    // Where the records come from and go: the target's collector, server slot and name.
    int targetcol() const { return m_col; }
    int targetslot() const { return m_slot; }
    QString targetserver() const { return m_server; }

    QTreeWidget *tree = nullptr;
    QStackedWidget *notebook = nullptr;
    QPushButton *okbut = nullptr;
    QPushButton *cancelbut = nullptr;
    // Names what could not be read; hidden when everything was.
    QLabel *unreadlab = nullptr;
    // messages
    QCheckBox *sevbut = nullptr, *warbut = nullptr, *errbut = nullptr;
    QRadioButton *radiohtml = nullptr, *radiotext = nullptr;
    std::array<QPlainTextEdit *, 5> filters{}; // filter_a .. filter_e
    // misc, accounting
    QComboBox *histtime = nullptr;
    std::array<QDoubleSpinBox *, 3> accounting{}; // int23 .. int25
    // timings
    QComboBox *combohour = nullptr;
    // daily report groups
    QListWidget *drepgrouplist = nullptr, *drepoptlist = nullptr;
    QCheckBox *drepactive = nullptr;
    QLineEdit *drepcomment = nullptr;
    QPlainTextEdit *dreprecvmemo = nullptr, *dreprecvlocalmemo = nullptr;
    QLabel *emailrecvlab = nullptr;
    QPushButton *butreportoneserver = nullptr;
    QListWidget *cdrepgrouplist = nullptr, *cdrepoptlist = nullptr;
    QCheckBox *cdrepactive = nullptr;
    QLineEdit *cdrepcomment = nullptr;
    QPlainTextEdit *cdreprecvmemo = nullptr;
    QPushButton *cdrepservbut = nullptr;
    // mail
    QPlainTextEdit *maillog = nullptr;
    // additional texts
    QComboBox *addtextselect = nullptr;
    QPlainTextEdit *addtextmemo = nullptr;
    // web users
    Theadgrid_f *hg = nullptr;

    // The bound control of a Tag, nullptr when none.
    QWidget *tagcontrol(int tag) const;
    // Shows the page of a tree node (0..10).
    void showpage(int node);

    void localformshow() override;
    void buildcontent() override;

    // Writes the controls into the global record and uploads it and the message filter list.
    // The return code of the first step that failed (0 when all were stored); the user has been
    // told what failed.
    int savedata();

    void okbutClick();
    void testmailbutClick();
    void setallbutClick();
    // 'Q' all servers, 'S' the target server, 'W' consolidated.
    void buildreportClick(char which);
    void showdrepgroup(int g);
    void drepsavebutClick();
    void showcdrepgroup(int g);
    void cdrepsavebutClick();
    void cdrepservbutClick();
    void atsavebutClick();
    void addtextselectChange(int item);
    void addtextsavebutClick();
    void newuserbutClick();
    void edituserbutClick();
    void copyuserbutClick();
    void deluserbutClick();
    void specrecvbutClick();
    void fillwebusergrid();

private:
    QWidget *page(const char *name);
    QLineEdit *tagedit(QFormLayout *form, const QString &label, int tag, bool password = false);
    QCheckBox *tagcheck(QFormLayout *form, const QString &caption, int tag);
    QSpinBox *tagspin(QFormLayout *form, const QString &label, int tag, int min, int max);
    QComboBox *tagcombo(QFormLayout *form, const QString &label, int tag, const QStringList &items);
    void buildlimits();
    void buildtimings();
    void buildoneperserver();
    void buildconsolidated();
    void buildmail();
    void buildmessages();
    void buildmisc();
    void buildperchecks();
    void buildaddtext();
    void buildaccounting();
    void buildwebcust();
    korv::TagRecords records();
    void consolidatedbutton(int g);
    // Shows "Settings has been saved" when every step answered 0, else what failed.
    void reportsave(int rc, const QString &step);
    int storewebusers();
    bool checksmtp() const;
    // Shows every value that could not be read as not read (empty, disabled) and names them.
    void shownotread();

    korv::TagBindings m_tags;
    int m_col = -1;
    int m_slot = -1;
    QString m_server;
    // The collector file the additional text memo shows; empty while it is being read.
    QString m_addtextfile;
    // Counts the reads of additional texts begun; one that finds a later one begun drops its reply.
    int m_addtextload = 0;
    int m_drepgroup = 0;
    int m_cdrepgroup = 0;
};

namespace korv {
// The tree nodes and their pages, in order.
QStringList globsettingsnodes();
QStringList globsettingspages();
// The items of the additional-text choice (0..14); file "custtext" + i + ".txt".
QStringList addtextitems();
// The step names of the save messages.
QString savefailedtext(const QString &step, int rc);
} // namespace korv
