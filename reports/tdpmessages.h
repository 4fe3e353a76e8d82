#pragma once
// Window 53, "TDP messages": the activity-log messages of the nodes that store application (API)
// or VSS data in a period, one tab per node with the highest severity of its messages. The
// tabs are views onto the one set of message rows the window read.

#include "display/jtform.h"
#include "reports/activity.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class Tperselect_f;
namespace korv {
class ListBlock;

// The rows of one node's tab: "Date/Time" (up to its last ".") and "Message" (the nodename when
// the message is empty), coloured by severity.
class MessageRangeModel : public QAbstractTableModel
{
public:
    MessageRangeModel(std::shared_ptr<const std::vector<QStringList>> rows, int first, int last,
                      QObject *parent);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    const QStringList &row(int r) const { return (*m_rows)[size_t(m_first + r)]; }

private:
    std::shared_ptr<const std::vector<QStringList>> m_rows;
    int m_first, m_last;
};
} // namespace korv

class Ttdpmsgdetail_f : public QWidget
{
    Q_OBJECT

public:
    Ttdpmsgdetail_f(QWidget *owner, std::shared_ptr<const std::vector<QStringList>> msggrid,
                    const korv::MessageTab &tab);

    QTableView *localgrid = nullptr;
    korv::MessageRangeModel *model = nullptr;
    int startm = 0;
    // Prints the rows: a rule, then the date at 0 mm and the message at 35 mm, every second row
    // on a shaded band.
    void print() const;
};

class Ttdpmessages_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 53;
    Ttdpmessages_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *period = nullptr;
    QPushButton *gobut = nullptr;
    QTabWidget *platpage = nullptr;
    QLabel *countlabel = nullptr;

    void buildcontent() override;
    void print() override;
    void savetofile() override;
    // The tab windows, in tab order.
    QList<Ttdpmsgdetail_f *> tabwindows() const;

private:
    std::shared_ptr<const std::vector<QStringList>> m_rows;
};
