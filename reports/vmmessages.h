#pragma once
// Window 193, "VM backup messages": the activity-log messages of the backups of virtual
// machines in a period, grouped into one page per virtual machine (as many pages as the period
// has machines), with the list of machines coloured by the worst message of each.

#include "display/jtform.h"
#include "reports/tdpmessages.h"

#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class Tperselect_f;

namespace korv {
class ListBlock;

// One machine's page: its name ("?" for blocks before any machine was named), the message rows
// of its blocks in order, and its severity (2 an error or a failure count, 1 a warning, 0 none).
struct VmPage
{
    QString name;
    std::vector<int> rows;
    int severity = 0;
};
// The pages of the message rows (sessid, severity, date_time, msgno, message) in session and
// time order. A block runs from a start message (4172 and 4175 name the machine, 4180 starts a
// block of the host) to an end message (4171, 4173, 4174, 4176, 4177, or 4190 outside a named
// block) or the last row; 4183 names the machine from its SUB_ENTITY. A block without a name
// of its own goes to the last named machine, or to "?"; a SYSTEM STATE block is dropped. A block
// without a start message starts right after the previous block.
std::vector<VmPage> vmmessagepages(const std::vector<QStringList> &rows);
// The text between the first open and the next close after it; empty when either is missing.
QString vmtextbetween(const QString &text, const QString &open, const QString &close);
} // namespace korv

// A machine's page: the rows of its blocks under the date and message header, printed and saved
// as the message pages of the other activity windows.
class Tvmmsgdetail_f : public Ttdpmsgdetail_f
{
    Q_OBJECT

public:
    Tvmmsgdetail_f(QWidget *owner, std::shared_ptr<const std::vector<QStringList>> rows,
                   const korv::MessageTab &tab);
    QLabel *labvmname = nullptr;
    int mysev = 0;
};

class Tvmmessages_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 193;
    Tvmmessages_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *pselect = nullptr;
    QPushButton *gobut = nullptr;
    QListWidget *vmlist = nullptr;
    QTabWidget *platpage = nullptr;

    void buildcontent() override;
    // The build, run by "Go" and, after the first "Go", by an update.
    void localbuildcontent();
    void vmlistClick();
    void print() override;
    void savetofile() override;
    QList<Tvmmsgdetail_f *> pages() const;

private:
    bool m_go = false;
};
