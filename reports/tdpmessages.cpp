/*
 * Reads the activity log messages of the nodes picked by a subselect on their file spaces and
 * shows them on one tab for each range messagetabs returns. The rows are read into a hidden grid,
 * copied once into a shared vector, and each tab's model presents a stretch of that vector without
 * copying it. A rebuild replaces the vector and all tabs together. Printing and saving work on the
 * current tab alone.
 */
#include "reports/tdpmessages.h"

#include "display/export.h"
#include "display/gridsource.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "reports/periodrow.h"
#include "wire/formatters.h"

#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korv {

// The range is half open: first belongs to it, last does not, so 10 and 14 make four rows. The
// shared pointer keeps the rows alive as long as this model exists, even after the window has read
// new ones. The rows must not change meanwhile, since nothing here would tell the view.
MessageRangeModel::MessageRangeModel(std::shared_ptr<const std::vector<QStringList>> rows, int first,
                                     int last, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
    , m_first(first)
    , m_last(last)
{}

int MessageRangeModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent must answer 0, for the columns as well.
    return parent.isValid() ? 0 : m_last - m_first;
}

int MessageRangeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

// Cells of a row follow the window's select: node, severity, date and time, message.
QVariant MessageRangeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QStringList &r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return cutlastdot(r.value(2));
        // A message without text shows the node name instead of a blank line.
        return r.value(3).isEmpty() ? r.value(0) : r.value(3);
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        // Only the first letter of the severity counts. E and S are red and W is yellow, and these
        // come before the grey striping, so a coloured row looks the same on odd and even lines.
        const QString sev = r.value(1);
        if (sev.startsWith(u'E') || sev.startsWith(u'S'))
            return QColor(0xFF, 0x80, 0x80);
        if (sev.startsWith(u'W'))
            return QColor(0xFF, 0xFF, 0x80);
        return index.row() % 2 ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white);
    }
    case Qt::ForegroundRole:
        // Fixed to black because the backgrounds are fixed light colours; the text colour of a
        // dark desktop theme would be hard to read on them.
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant MessageRangeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // The message column is far wider than a page: its caption stands at its left edge, in view,
    // not at its middle.
    if (role == Qt::TextAlignmentRole && section == 1)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // The alignment of the message caption has to be answered above this line, which turns away
    // every role but the display text.
    if (role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Date/Time") : QStringLiteral("Message");
}

} // namespace korv

namespace {

// The tab images: none, a warning, an error.
QIcon severityicon(int severity)
{
    // Severity 0 also gets an image, fully transparent and of the same size, so the captions of
    // all tabs start at the same distance.
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    if (severity > 0) {
        // The painter lives in this block only, so it has finished with the pixmap before the icon
        // is made from it.
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(severity == 2 ? QColor(0xE0, 0x20, 0x20) : QColor(0xF0, 0xC0, 0x20));
        g.setPen(Qt::NoPen);
        g.drawEllipse(1, 1, 10, 10);
    }
    return QIcon(p);
}

} // namespace

Ttdpmsgdetail_f::Ttdpmsgdetail_f(QWidget *owner, std::shared_ptr<const std::vector<QStringList>> msggrid,
                                 const korv::MessageTab &tab)
    : QWidget(owner)
    , startm(tab.first)
{
    setObjectName(QStringLiteral("tdpmsgdetail_f"));
    setWindowTitle(tab.node);
    localgrid = new QTableView(this);
    localgrid->setObjectName(QStringLiteral("localgrid"));
    localgrid->setToolTip(QStringLiteral("#007001"));
    // The model takes over this reference to the rows, so msggrid must not be used after this
    // line. As a child of the widget the model is deleted with its tab.
    model = new korv::MessageRangeModel(std::move(msggrid), tab.first, tab.last, this);
    localgrid->setModel(model);
    localgrid->verticalHeader()->hide();
    localgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    localgrid->setColumnWidth(0, 120);
    localgrid->setColumnWidth(1, 1500);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(localgrid);
}

// Reads from the model and not from the view, so the whole tab is printed and not just the part
// scrolled into sight.
void Ttdpmsgdetail_f::print() const
{
    hline(0, 1000);
    newline(1);
    for (int r = 0; r < model->rowCount(); ++r) {
        // Odd rows are shaded, the same ones that are grey on the screen. The band comes before
        // the text that is printed on it.
        if (r % 2)
            shadeband(1);
        printat(0, model->data(model->index(r, 0), Qt::DisplayRole).toString(), u'N');
        printat(35, model->data(model->index(r, 1), Qt::DisplayRole).toString(), u'N');
        newline(1);
    }
}

Ttdpmessages_f::Ttdpmessages_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("tdpmessages_f"));
    setWindowTitle(QStringLiteral("TDP messages"));
    capsave = windowTitle();
    // The rows read, as the tabs show them; the frame itself stays hidden.
    list = new korv::ListBlock(this, {korv::ListColumn(QStringLiteral("Nodename"), 100),
                                      korv::ListColumn(QStringLiteral("Severity"), 40),
                                      korv::ListColumn(QStringLiteral("Date/Time"), 120),
                                      korv::ListColumn(QStringLiteral("Message"), 500)});
    list->hg->setObjectName(QStringLiteral("msggrid"));
    // Hidden, but still the grid that receives the reply; buildcontent takes its rows from there.
    list->hg->hide();
    // periodrow hands back the period selector and the button through the two pointers;
    // buildcontent needs period to be set.
    list->layout->insertLayout(1, korv::periodrow(this, &period, &gobut));
    platpage = new QTabWidget(this);
    platpage->setObjectName(QStringLiteral("platpage"));
    list->layout->insertWidget(2, platpage, 1);
    countlabel = new QLabel(this);
    countlabel->setObjectName(QStringLiteral("countlabel"));
    list->layout->insertWidget(3, countlabel);
    Loaded();
}

// Read, copy, split into ranges, then replace the tabs. The order by nodename in the select is
// essential: a tab covers one unbroken range of rows, and the node count below relies on equal
// names standing together.
void Ttdpmessages_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    const korv::RequestResult read = list->report(
        scope,
        mydocmd(u'S',
                QStringLiteral("select nodename,severity,date_time,message from actlog where nodename in "
                               "(select node_name from filespaces where (filespace_type like '%API%') or "
                               "(filespace_type='VSS' and (filespace_name not like '%SystemState%') and "
                               "(filespace_name not like '%Hyper-V%')) group by node_name) and date_time") +
                    period->period() + QStringLiteral(" order by nodename,date_time"),
                {}, {}, {}, korv::Receiver::of(g)));
    auto rows = std::make_shared<std::vector<QStringList>>();
    // The tag is the number of rows read.
    rows->reserve(size_t(g.tag()));
    for (int r = 0; r < g.tag(); ++r)
        rows->push_back({g.cell(0, r), g.cell(1, r), g.cell(2, r), g.cell(3, r)});
    // The old tabs are still open at this point. Their models hold the former vector themselves,
    // so replacing it here does not pull the rows from under them.
    m_rows = rows;
    const std::vector<korv::MessageTab> tabs = korv::messagetabs(*rows);
    // removeTab only takes the page out of the tab widget and does not delete it, so the page is
    // deleted by hand. It is always page 0, as the others move up.
    while (platpage->count() > 0) {
        QWidget *w = platpage->widget(0);
        platpage->removeTab(0);
        delete w;
    }
    for (const korv::MessageTab &t : tabs) {
        auto *w = new Ttdpmsgdetail_f(platpage, m_rows, t);
        platpage->addTab(w, severityicon(t.severity), t.node);
    }
    // Counts the changes of node name over all rows read, whereas tabs holds just the nodes that
    // got one. With 7 nodes and 5 tabs the label reports 2 without a tab; if each node has one,
    // countline words the text from the result of the read.
    int nodes = 0;
    for (size_t i = 0; i < rows->size(); ++i)
        if (i == 0 || (*rows)[i].value(0) != (*rows)[i - 1].value(0))
            ++nodes;
    const int without = nodes - int(tabs.size());
    countlabel->setText(without > 0 ? QStringLiteral("%1 nodes; %2 without messages longer than 5 characters have no tab")
                                          .arg(nodes)
                                          .arg(without)
                                    : korv::countline(read, nodes, QStringLiteral("%1 nodes")));
    list->show();
}

// Pages in tab order, which is the order messagetabs returned them in.
QList<Ttdpmsgdetail_f *> Ttdpmessages_f::tabwindows() const
{
    QList<Ttdpmsgdetail_f *> out;
    for (int i = 0; i < platpage->count(); ++i)
        if (auto *w = qobject_cast<Ttdpmsgdetail_f *>(platpage->widget(i)))
            out << w;
    return out;
}

void Ttdpmessages_f::print()
{
    // With no tabs the current widget is null, the cast gives null too, and nothing is printed.
    if (auto *w = qobject_cast<Ttdpmsgdetail_f *>(platpage->currentWidget()))
        w->print();
}

void Ttdpmessages_f::savetofile()
{
    // The source is made from the tab's own header and view, so the file holds the messages of
    // that one node.
    if (auto *w = qobject_cast<Ttdpmsgdetail_f *>(platpage->currentWidget()))
        korv::savegrid(this, *korv::viewsource(w->localgrid->horizontalHeader(), w->localgrid));
}
