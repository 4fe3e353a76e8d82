#pragma once
// DSMC and ISP for VE access: runs client command lines on a Windows node or an ISP for VE data
// mover through the node agent, free DSMC and VE commands and guided VM backups and restores
// built from the data mover's configuration and the server's file spaces.

#include "clients/filefetch.h"
#include "display/jtform.h"
#include "wire/nodeagent.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTabBar>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace korv {
class ListBlock;

// The lines of an agent reply: split at CR LF, CR or LF, the last line kept, empty lines left
// out.
QStringList dsmcvelines(const QString &reply);
// Command 9's reply: DSMC usable, VE usable (a missing position counts as "0").
std::pair<bool, bool> dsmcveflags(const QString &reply);

struct DsmcveConfig
{
    QString servername, serverport, vcenternode, clinode;
    QStringList dc; // data center nodes, upper-cased, sorted, each once
    QStringList dm; // data mover nodes, likewise
};
DsmcveConfig dsmcveconfig(const QStringList &lines);

struct DsmcveBackup
{
    QString id, date, proxy, host, type, size;
};
// The rows of "-f inquire_detail"; lines before the first backupid are left out.
std::vector<DsmcveBackup> dsmcvedetail(const QStringList &lines);
// The machine name of a VM file space: the text after its first "-" ("" without one).
QString dsmcvemachine(const QString &filespace);

// The backup, restore and backup-detail command lines and the restore specification; nothing
// (with error) when a value cannot be passed as one argument or holds a control character (the
// specification becomes a line of the agent's list file), or when the list file the agent named
// is missing or cannot stand inside its quotes (a quote, a line end, a backslash at its end).
std::optional<QString> dsmcvebackupcmd(const QString &type, const QString &file, const QString &dc,
                                       const QString &dm, QString *error);
std::optional<QString> dsmcverestorecmd(const QString &file, const QString &dc, const QString &dm,
                                        QString *error);
std::optional<QString> dsmcvedetailcmd(const QString &file, const QString &dc, QString *error);
std::optional<QString> dsmcverestorespec(const QString &id, const QString &machine, const QString &newname,
                                         const QString &newdc, const QString &newhost, const QString &newds,
                                         QString *error);

// An output list: lines with their band value (0 or 1; 10 or 11 for a submission's header).
class DsmcveOutput : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void add(const QString &text, int value);
    void addlines(const QStringList &lines, int value);
    void clear();
    int value(int row) const { return m_rows[size_t(row)].second; }
    QString text(int row) const { return m_rows[size_t(row)].first; }

private:
    std::vector<std::pair<QString, int>> m_rows;
};

} // namespace korv

class Tdsmc_ve_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 198;
    Tdsmc_ve_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QTabWidget *PageControl2 = nullptr;
    korv::NodeContactPanel contact;
    QLineEdit *nameed = nullptr;
    QListWidget *iplist = nullptr;
    QRadioButton *ipv4 = nullptr;
    QRadioButton *ipv6 = nullptr;
    QPushButton *connectbut = nullptr;
    QPlainTextEdit *connectmemo = nullptr;
    QListView *dsmclist = nullptr;
    QTabWidget *dsmcPageControl = nullptr; // its one sheet, "Manual"
    QLineEdit *dsmcmancmd = nullptr;
    QPushButton *dsmcsubmitbut = nullptr;
    QPushButton *dsmcclearbut = nullptr;
    QListView *tsmvelist = nullptr;
    QPushButton *tsmvesubmitbut = nullptr;
    QTabWidget *vePageControl = nullptr;
    QLineEdit *tsmvemancmd = nullptr;
    QLabel *ve_statlabel = nullptr;
    QPushButton *tsmveclearbut = nullptr;
    QComboBox *backtype = nullptr;
    QComboBox *backdcnode = nullptr;
    QComboBox *backdmnode = nullptr;
    QListWidget *backmachslist = nullptr;
    QPushButton *backmanaddbut = nullptr;
    QLineEdit *backmanaddedit = nullptr;
    QLabel *backstatlab = nullptr;
    QComboBox *restdcnode = nullptr;
    QListWidget *restmachlist = nullptr;
    QTableWidget *restgrid = nullptr;
    QComboBox *restdmnode = nullptr;
    QLineEdit *restnewname = nullptr;
    QLineEdit *restnewdc = nullptr;
    QLineEdit *restnewhost = nullptr;
    QLineEdit *restnewdatastore = nullptr;
    QLabel *reststatlab = nullptr;

    korv::DsmcveOutput dsmcout;
    korv::DsmcveOutput tsmveout;
    korv::DsmcveConfig ve;
    QStringList stdata;
    int backg = 0;
    int backi = 0;
    bool agentrunning = false;
    int agentport = agent::kAgentPort;

    void buildcontent() override;
    void hgclick(Theadgrid_f *phg) override;
    int32_t gethgcolor(int col, int row, int32_t org) override;
    bool localclosequery() override;

    agent::Result goagent(int limit, int command, const QByteArray &payload = {});
    void connectbutClick();
    void dsmcsubmitbutClick();
    void tsmvetabEnter();
    void tsmvesubmitbutClick();
    void veBackupsheetEnter();
    void backdcnodeChange();
    void backmanaddbutClick();
    void verestoresheetEnter();
    void restdcnodeChange();
    void restmachlistChange();
    bool buildbackupcmd();
    bool buildrestorecmd();

private:
    // The machines backed up under data center node dcnode; nothing when they could not be
    // read, *why then telling so for the sheet's status line.
    std::optional<QStringList> machinesof(const QString &dcnode, QString *why);
    void agentbuttons();
    // The control that had the keyboard focus when an exchange disabled the sheets; it gets it
    // back when they are enabled again.
    QPointer<QWidget> m_focusbefore;
    // The list file the agent stored payload in; empty (with the error shown) when it gave none.
    QString storefile(int command, const QString &payload);
};
