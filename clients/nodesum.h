#pragma once
// Window 32, "Single node summary": one node of one server on one page: its definition as the
// server lists it, its file spaces, its occupancy with totals, the client schedules it is
// associated with and its comment kept on the collector; with the actions on file spaces and
// associations, Run now, and buttons that open the other node windows for the node. Also the
// dialog that renames a file space.

#include "core/dialogblock.h"
#include "core/readguard.h"
#include "display/jtform.h"

#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace korv {
class ListBlock;

// The lines of a node's definition text: every line, however long the text, except those that
// are empty after trimming or hold "ANS800".
QStringList nodesumlines(const QByteArray &raw);
// A definition line split at its first ":": the label with the ":" and the value cut at 255
// characters; a line without ":" is all value and has no label.
struct NodesumLine
{
    bool split = false;
    QString label, value;
};
NodesumLine nodesumsplit(const QString &line);
// "Total files : <files grouped>   Total occupancy : <MB with two decimals>"; an empty sum is 0.
QString nodesumtotals(const QString &files, const QString &mb);
// "ren fi <node> <id> '<new name>' namet=fsid[ force=yes]"; nothing, with error set, when a
// value cannot be sent.
std::optional<QString> renfilespacecommand(const QString &node, const QString &id, const QString &newname,
                                           bool force, QString *error);
} // namespace korv

class Tnodesum_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 32;
    Tnodesum_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QComboBox *nodecombo = nullptr;
    QListWidget *datalist = nullptr;
    korv::ListBlock *hgfi = nullptr;
    korv::ListBlock *hgoc = nullptr;
    korv::ListBlock *hgsc = nullptr;
    QLabel *occsum = nullptr;
    QPlainTextEdit *comment = nullptr;
    QPushButton *updnodebut = nullptr;
    QPushButton *butexp1 = nullptr;
    QSplitter *panels = nullptr; // definition, file spaces, occupancy, schedules
    QSplitter *sides = nullptr;  // the left part and the button panel
    QString node;
    QString domain;
    bool collapsed = false;
    // The node's comment is stored back whole: never after a read that failed.
    korv::ReadGuard commentread;

    void localformshow() override;
    void buildcontent() override;
    bool localclosequery() override;
    void print() override;
    QString getquery(int gridtag, int col) override;

    void nodecomboClick();
    void getcomment();
    // Stores the comment box as the node's comment (deletes it when empty). True when stored;
    // a failure is told and the box keeps the text.
    bool savecommentClick();
    void fulleditClick();
    void butexp1Click();
    // Opens window win for the node on this window's server; replication windows need 6.3.0.
    void openClick(int win, bool replication);
    void updnodeClick();
    void delfiClick(const QString &question, const QString &typeparm);
    void renfiClick();
    void defassocClick();
    void delassocClick();
    void cliactionClick();
    void runnowClick();

private:
    QList<int> m_saved; // the heights of the grid panels when collapsed
};

// "Rename filespace": the new name of file space text2 of node text1, prefilled with text3.
class Trenfilespace_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Trenfilespace_f(QWidget *owner);
    static std::span<const Teditformrec> table();
    void okbutClick() override;

protected:
    void filled() override;
};
