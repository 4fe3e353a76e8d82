#pragma once
// What both client deployment windows have: the server drop-down with "Go", the page control,
// the eligible node grid with its check cells, the schedule setup with "Create the schedule(s)"
// and the status grid of the deploy schedules' events.
//
// Every action goes to the server "Go" loaded (the window's target). Choosing another server in
// the drop-down changes nothing shown and disables the actions until "Go" loads it.

#include "clients/deploylogic.h"
#include "display/jtform.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class Ttopbar_f;

namespace korv {
class ListBlock;
}

class Tdeploybase_f : public Tjtform
{
    Q_OBJECT

public:
    QComboBox *servselect = nullptr;
    QPushButton *gobut = nullptr;
    QTabWidget *pagecontrol = nullptr;

    // The node grid (check, node, domain, platform, architecture, client version, OS level, last
    // access, locked) and the schedule setup.
    korv::ListBlock *nodegrid4 = nullptr;
    QDateEdit *begind = nullptr;
    QTimeEdit *begint = nullptr;
    QSpinBox *startwindow = nullptr;
    QCheckBox *autorestart4 = nullptr;
    QComboBox *basedir = nullptr;
    QPushButton *schedcreatebut4 = nullptr;
    QLabel *labstat4 = nullptr;
    korv::ListBlock *statusgrid5 = nullptr;

    // The server "Go" loaded; empty until then.
    QString loadedserver() const { return m_loaded; }
    // The actions may run: a server is loaded and the drop-down still shows it.
    bool actionsallowed() const;

    void localformshow() override;
    void buildcontent() override;
    // What the lists of every page lack, not only of the page in front: "Go" fills them all, and
    // the window grows to them once.
    QSize firstsizedeficit(QSize room) const override;
    void gobutClick();
    void servselectChange();
    // Creates one deploy schedule per ticked node of the node grid for the selected package.
    void schedcreatebut4Click();
    // The status grid: columns 1, 3, 5, 6 and 7 of "q ev * DPL_* f=d".
    void updatestatus();

protected:
    Tdeploybase_f(QWidget *owner, bool crosscap, int winnum, korv::DeployGen gen);

    // The servers the drop-down offers by level (V*100+R*10+M).
    virtual bool servereligible(int tsmvers) const = 0;
    // Shows the tabs and fills them for the loaded server; reads that failed fail scope.
    virtual void loadtabs(korv::BuildScope &scope) = 0;
    // The package the schedules deploy: its platform (for the templates) and the values of the
    // selected package row; false with nothing selected.
    virtual bool selectedpackage(QString &platform, QString &targetlevel, korv::DeployValues &v) const = 0;
    // Controls that act on the loaded server; enabled only while actionsallowed().
    virtual QList<QWidget *> actioncontrols() const;
    // The tab pages after "Info" (none for the older window, which has no Info tab).
    virtual void showtabs(bool shown) = 0;
    // Empties what the window told of its actions (a schedule run, an import): "Go" loads a
    // server afresh, and those belong to the server or the load before.
    virtual void clearresults();

    // The node grid's rows for a package's platform: every node whose platform or operating
    // system name starts with the package's first two letters, those that keep returns true.
    void fillnodes(const QString &platform, const std::function<bool(const QStringList &row)> &keep);
    // The row of the package grid hg the node grid is now to be filled for; -1 when it was filled
    // for that row already or the row holds no package. Preselects the UNIX base directory for the
    // package's platform (column 1).
    int packagechosen(Theadgrid_f *hg);
    // Whether package row row of hg may be deployed: a row kept from an earlier reading of a list
    // that could not be read again (shown greyed) is refused, told on the status line, since
    // the server may no longer hold that package where the row says.
    bool packageread(const Theadgrid_f *hg, int row) const;
    // After the package grid hg was filled: its first row is selected and the nodes follow it.
    void firstpackage(Theadgrid_f *hg);
    // Lays out a page with a grid block in it; the page is added to pagecontrol.
    QWidget *gridpage(const QString &group, QWidget **host);
    // The node and schedule page: the nodes grid and the schedule setup group.
    QWidget *deploypage(const QString &packagegroup, QWidget **packagehost);
    QWidget *statuspage();
    // The node grid and the status grid, with the frame tags nodetag and nodetag + 1; made after
    // the window's own grids, in the pages deploypage and statuspage made.
    void addnodeandstatusblocks(int nodetag);
    // A condition's status line: green when it is in place, red when it is missing.
    static void showstatus(QLabel *label, const QString &text, bool inplace);
    // What a status line adds after "could not be read": the reason, none after a cancelled wait.
    static QString unreadwhy(const korv::RequestResult &r);
    // The read of a list that stands on a page, which need not be in front: told on the list's
    // status line and, when the build ends, at the window's foot, which every page shows.
    static korv::RequestResult reportpage(korv::BuildScope &scope, korv::ListBlock *list,
                                          const korv::RequestResult &r);
    // The read-only explanation of a group.
    static QWidget *explanation(QWidget *parent, const QStringList &lines);
    void sayerror(const QString &text);
    // The text of a field as one quoted value; nothing, after telling the user why, when the field
    // is empty (emptymessage) or cannot be sent.
    std::optional<QString> quotedfield(const QString &text, const QString &emptymessage, QStringView field);
    // An action control whose own condition (a setting still missing) holds or not: enabled
    // when it holds and the loaded server is the one the drop-down shows.
    void setready(QWidget *control, bool ready);
    // Runs a command on the loaded server; errors go to the log window (message "") or stay
    // silent (message "x").
    bool command(const QString &cmd, const QString &message = {});

    korv::DeployGen m_gen;
    QWidget *m_nodehost = nullptr;
    QWidget *m_statushost = nullptr;
    // The package row the node grid was filled for.
    int m_nodesfor = -2;

private:
    void enableactions();
    QString m_loaded;
    bool m_going = false;
};
