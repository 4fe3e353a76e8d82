#pragma once
// Window 191, "Node replication": the server's replication settings (target server, retention,
// default rules, outbound replication with "Change"), the replication rules, mode and state of
// every node, and those of the selected node's file spaces, each changed in its cell; and the
// "Replicate node" dialog that starts a replication of a node or of one of its file spaces.

#include "core/dialogblock.h"
#include "display/jtform.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korv {
class ListBlock;

// The command of "Change" for the outbound replication status read from the server: disable
// when it begins with "E", enable for any other status, an empty one included; empty while the
// status is unknown (the read failed or gave no row), when the button stays disabled.
QString replchangecommand(const QString &status, bool known);
// The cell-edit template of column col (2 to 7) of a file space of node: "upd fi <node> <fsid>
// nametype=fsid datatype=... <param>=$$$" with the node and number as template literals; empty
// for another column or a node or number that cannot be sent.
QString replfscommand(const QString &node, const QString &fsid, int col);
// "set replretention <days>" for a whole number of days; empty, with the reason, otherwise.
QString replretentioncommand(const QString &text, QString *error);
} // namespace korv

class Tnoderepl_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 191;

    Tnoderepl_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *hgno = nullptr;
    korv::ListBlock *hgfi = nullptr;
    QGroupBox *fipanel = nullptr;
    QComboBox *combotarget = nullptr;
    QLineEdit *edretention = nullptr;
    QPushButton *butretset = nullptr;
    QComboBox *combobackup = nullptr;
    QComboBox *comboarchive = nullptr;
    QComboBox *combohsm = nullptr;
    QLabel *replstatus = nullptr;
    QPushButton *butchange = nullptr;

    void buildcontent() override;
    void hgclick(Theadgrid_f *phg) override;
    QString getcmd(int col, int row) override;
    QString getquery(int gridtag, int col) override;

    void Replicatenode1Click();
    void Replicationinfo1Click();
    void Replicationprocesses1Click();
    void Validatereplication1Click(bool verify);
    void Removereplicationnode1Click();
    void Replicatefilespace1Click();
    void Cancelallreplicationprocesses1Click();
    void butchangeClick();
    void butretsetClick();
    void ruleChange(QComboBox *combo, const char *command, const char *done);
    void combotargetChange();

    // The target server of the last build, to which a refused change returns.
    QString lasttarget;
    bool statusknown = false;

private:
    QString selectednode() const;
    void showfilespaces();
    // The node the file spaces shown were read for: their commands name it.
    QString finode;
};

class Treplnode_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Treplnode_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void fillcontrols() override;
    QString command() const override;
};
