/*
 * Runs DSMC and ISP for VE commands on a node through its agent. Connecting asks for the agent's
 * version and environment, and the answers decide which command tabs appear. Entering the VE tab
 * reads the configuration into ve, which fills the node boxes of the backup and restore sheets.
 * Those sheets store a list or specification file through the agent, build a command line that
 * names it, and send it by way of the manual field. Free functions parse the replies and check and
 * build the command lines, while goagent carries each exchange.
 */
#include "clients/dsmcve.h"

#include "clients/agentwait.h"
#include "clients/filefetch.h"
#include "core/itemchoice.h"
#include "core/palette.h"
#include "display/colourtabs.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/busycursor.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/fanout.h"
#include "wire/quoting.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {
namespace {

// Text after the first occurrence of sep in line ("" when it has none).
QString after(const QString &line, const QString &sep)
{
    // Only the first separator counts and the rest is not trimmed: "A=B=C" split at "=" gives
    // "B=C", and a blank after the separator stays.
    const int at = line.indexOf(sep);
    return at < 0 ? QString() : line.mid(at + sep.size());
}

void addunique(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

// A value that travels as one argument of an agent command line: no blank, quote or line end.
bool oneargument(const QString &v)
{
    // TSM_INCR passes, while "TSM INCR" fails because the blank would make two arguments of it. An
    // empty value fails too, as its option would then take the next word as its value.
    static const QRegularExpression kBad(QStringLiteral("[\\s\"]"));
    return !v.isEmpty() && !v.contains(kBad);
}

// One colour for each tab of PageControl2. DsmcvePages takes the index modulo 3, so that number
// must change along with the length of this array.
const QColor kDsmcveTabColours[] = {QColor(0xFF, 0xFF, 0xCC), QColor(0xCC, 0xFF, 0xCC),
                                    QColor(0xCC, 0xCC, 0xFF)};

} // namespace

QStringList dsmcvelines(const QString &reply)
{
    // Empty lines are dropped: a reply of two lines with a blank one between them gives two
    // entries, and an empty reply gives an empty list, which addlines ignores.
    static const QRegularExpression kEol(QStringLiteral("\r\n|\r|\n"));
    return reply.split(kEol, Qt::SkipEmptyParts);
}

std::pair<bool, bool> dsmcveflags(const QString &reply)
{
    // The first character answers for DSMC and the second for ISP for VE, so "10" means DSMC only.
    // The size checks make a missing character count as absent, and an empty reply therefore
    // leaves both tabs hidden.
    return {reply.size() > 0 && reply[0] == u'1', reply.size() > 1 && reply[1] == u'1'};
}

DsmcveConfig dsmcveconfig(const QStringList &lines)
{
    DsmcveConfig c;
    const QString eq = QStringLiteral("=");
    // The keys are looked for anywhere in the line and the first match in this chain decides. A
    // setting that appears twice keeps its last value, while the node lists collect each name
    // once. Names are put in upper case before that check, so dc1 and DC1 become one entry. A line
    // "#CHILD datacenternode::dc1" adds DC1.
    for (const QString &l : lines) {
        if (l.contains(u"TSM_SERVER_NAME"))
            c.servername = after(l, eq);
        else if (l.contains(u"TSM_SERVER_PORT"))
            c.serverport = after(l, eq);
        else if (l.contains(u"VCENTER_NODE_NAME"))
            c.vcenternode = after(l, eq).toUpper();
        else if (l.contains(u"TSMCLI_NODE_NAME"))
            c.clinode = after(l, eq).toUpper();
        else if (l.contains(u"#CHILD datacenternode"))
            addunique(c.dc, after(l, QStringLiteral("::")).toUpper());
        else if (l.contains(u"#PARENT peernode"))
            addunique(c.dm, after(l, QStringLiteral(":")).toUpper());
    }
    // The sheets preselect the first entry of each list, so sorting also decides which node is
    // proposed.
    c.dc.sort();
    c.dm.sort();
    return c;
}

std::vector<DsmcveBackup> dsmcvedetail(const QStringList &lines)
{
    std::vector<DsmcveBackup> rows;
    const QString colon = QStringLiteral(":");
    for (const QString &l : lines) {
        // A backupid line opens a new record and the lines after it fill that record until the
        // next backupid, so the order of the lines matters. Whatever comes before the first
        // backupid has no record to go to and is skipped.
        if (l.contains(u"backupid")) {
            rows.push_back({after(l, colon), {}, {}, {}, {}, {}});
            continue;
        }
        if (rows.empty())
            continue;
        DsmcveBackup &b = rows.back();
        // Values are cut at the first colon only, so a time keeps its own colons:
        // "backupdate:10:20:30" gives "10:20:30".
        if (l.contains(u"backupdate"))
            b.date = after(l, colon);
        else if (l.contains(u"proxynode"))
            b.proxy = after(l, colon);
        else if (l.contains(u"vmhost"))
            b.host = after(l, colon);
        else if (l.contains(u"backupuptype"))
            b.type = after(l, colon);
        else if (l.contains(u"vmsize"))
            b.size = after(l, colon);
    }
    return rows;
}

QString dsmcvemachine(const QString &filespace)
{
    // Only the first hyphen separates, so a machine name may hold hyphens itself: "X-web-01" gives
    // "web-01".
    return after(filespace, QStringLiteral("-"));
}

namespace {

// A control character (NUL, a line end, a tab, escape, delete ...) would cut or split a command
// line the agent runs or a line of a file it writes.
bool hascontrol(const QString &v)
{
    // This category takes in U+0000 to U+001F and U+007F to U+009F. An ordinary blank is not part
    // of it and is left to oneargument where it matters.
    return std::any_of(v.begin(), v.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Only the verdict and the error text of ispname are used here; the callers put the trimmed names
// into the command themselves. The check stops at the first bad name, so the error speaks of one
// field.
bool nodesok(const QString &dc, const QString &dm, QString *error)
{
    for (const auto &[field, v] : {std::pair{u"Data center node", dc}, std::pair{u"Data mover node", dm}}) {
        const Quoted q = ispname(field, v);
        if (!q) {
            *error = q.error;
            return false;
        }
    }
    return true;
}

bool fileok(const QString &file, QString *error)
{
    // storefile returns an empty string when the text cannot be encoded and when the agent answers
    // nothing, so this test is what keeps a command without its file from being sent.
    if (file.isEmpty()) {
        *error = QStringLiteral("The agent did not return the name of the list file; nothing was sent");
        return false;
    }
    // It goes inside "-I \"...\"": a quote would end it early, a control character (NUL, a
    // line end) would cut the command the agent runs, and a backslash at its end would escape
    // the closing quote on the client's command line.
    if (hascontrol(file) || file.contains(QLatin1Char('"')) || file.endsWith(QLatin1Char('\\'))) {
        *error = QStringLiteral("The list file name the agent returned cannot be passed on: ") + file;
        return false;
    }
    return true;
}

} // namespace

std::optional<QString> dsmcvebackupcmd(const QString &type, const QString &file, const QString &dc,
                                       const QString &dm, QString *error)
{
    // The builders return a command only when every part has passed, and write to error only on
    // failure, so error must point to a string. The file is checked first, which decides the
    // message when several parts are bad.
    if (!fileok(file, error) || !nodesok(dc, dm, error))
        return std::nullopt;
    if (!oneargument(type)) {
        *error = QStringLiteral("Backup type: not a valid value");
        return std::nullopt;
    }
    // This form of arg fills all the places in one pass, so a "%3" inside the file name is left as
    // it is. Chained single calls would replace it with a node name.
    return QStringLiteral("-f backup -t %1 -I \"%2\" -d %3 -o %4")
        .arg(type, file, dc.trimmed(), dm.trimmed());
}

std::optional<QString> dsmcverestorecmd(const QString &file, const QString &dc, const QString &dm,
                                        QString *error)
{
    if (!fileok(file, error) || !nodesok(dc, dm, error))
        return std::nullopt;
    return QStringLiteral("-f restore -I \"%1\" -d %2 -o %3").arg(file, dc.trimmed(), dm.trimmed());
}

std::optional<QString> dsmcvedetailcmd(const QString &file, const QString &dc, QString *error)
{
    // The node is checked before the file, and the command takes the text that ispname returns
    // rather than the caller's string.
    const Quoted node = ispname(u"Data center node", dc);
    if (!node) {
        *error = node.error;
        return std::nullopt;
    }
    if (!fileok(file, error))
        return std::nullopt;
    return QStringLiteral("-f inquire_detail -q vmsingle -I \"%1\" -d %2").arg(file, node.text);
}

std::optional<QString> dsmcverestorespec(const QString &id, const QString &machine, const QString &newname,
                                         const QString &newdc, const QString &newhost, const QString &newds,
                                         QString *error)
{
    // The order matters: the loop treats the first two entries as required and the others as
    // optional. The names beside the values are what the user reads in an error message.
    const std::pair<const char *, QString> values[] = {{"Backup ID", id},     {"Machine", machine},
                                                       {"New name", newname}, {"New data center", newdc},
                                                       {"New host", newhost}, {"New datastore", newds}};
    for (int i = 0; i < 6; ++i) {
        const QString &v = values[i].second;
        // The agent writes the specification into its list file, one entry a line.
        if (hascontrol(v)) {
            *error = QStringLiteral("%1: the value must not contain control characters")
                         .arg(QLatin1String(values[i].first));
            return std::nullopt;
        }
        // The first two are needed; the rest may be left empty.
        if ((i < 2 || !v.isEmpty()) && !oneargument(v)) {
            *error = QStringLiteral("%1: the value must be one word without quotes")
                         .arg(QLatin1String(values[i].first));
            return std::nullopt;
        }
    }
    // ID 42, machine vm1, new name vm2 and data center dcB, with the host and datastore left
    // empty, give "backupid:42 vmname:vm1::vmname:vm2 newdatacentername:dcB". Because blanks
    // separate the fields, the loop above had to refuse a blank inside a value.
    QString s = QStringLiteral("backupid:") + id + QStringLiteral(" vmname:") + machine;
    if (!newname.isEmpty())
        s += QStringLiteral("::vmname:") + newname;
    s += QStringLiteral(" newdatacentername:") + newdc;
    if (!newhost.isEmpty())
        s += QStringLiteral(" newesxhostname:") + newhost;
    if (!newds.isEmpty())
        s += QStringLiteral(" newdatastoreurl:") + newds;
    return s;
}

int DsmcveOutput::rowCount(const QModelIndex &parent) const
{
    // The rows of a flat list have no children, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DsmcveOutput::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    // The number stored with a row is its band, 0 or 1, plus 10 for a line that echoes a command.
    // So 10 and 11 are both bold on yellow, 1 is grey and 0 is white.
    const auto &[text, value] = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::BackgroundRole:
        return value >= 10       ? QColor(0xFF, 0xFF, 0x80)
               : value % 10 == 1 ? QColor(0xE0, 0xE0, 0xE0)
                                 : QColor(Qt::white);
    case Qt::ForegroundRole:
        // The backgrounds are fixed light colours, so the text must be fixed as well: with a dark
        // desktop palette it would otherwise be light on light.
        return QColor(Qt::black);
    case Qt::FontRole:
        if (value >= 10) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

void DsmcveOutput::add(const QString &text, int value)
{
    addlines({text}, value);
}

void DsmcveOutput::addlines(const QStringList &lines, int value)
{
    // Without this return an empty list would announce a last row that lies before the first,
    // which the model protocol does not allow.
    if (lines.isEmpty())
        return;
    // The range includes both ends and is announced before the rows are added: with 5 rows present
    // and 3 new lines it is 5 to 7.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + lines.size() - 1));
    for (const QString &l : lines)
        m_rows.emplace_back(l, value);
    endInsertRows();
}

void DsmcveOutput::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace korv

namespace {

// Returns the widget it was given, with its own type, so that creating, naming and assigning fit
// in one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton *button(const char *name, const char *caption)
{
    return korv::nodewinbutton(name, caption);
}

// The tabbed page control of the window, on its coloured tab bar.
class DsmcvePages : public QTabWidget
{
public:
    DsmcvePages()
    {
        // Qt wants a replacement tab bar set before the first tab is added, so this belongs in the
        // constructor.
        setTabBar(new korv::ColourTabBar([](int i) { return korv::kDsmcveTabColours[i % 3]; }, this));
    }
};

// The sheets of the ISP for VE tab: as tall as the current sheet asks, so that the output list
// above gets all the current sheet leaves (the tall restore sheet must not keep it short on the
// others), and as wide as the widest sheet, so that turning sheets keeps the window's edge.
class VeSheets : public QTabWidget
{
public:
    VeSheets()
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The hints depend on the current sheet, and the layout asks for them again only when it
        // is told that they have changed. Without this the height of the previous sheet would
        // stay.
        connect(this, &QTabWidget::currentChanged, this, [this] { updateGeometry(); });
    }
    QSize sizeHint() const override { return ofcurrent(QTabWidget::sizeHint(), &QWidget::sizeHint); }
    QSize minimumSizeHint() const override
    {
        return ofcurrent(QTabWidget::minimumSizeHint(), &QWidget::minimumSizeHint);
    }

private:
    // all, with the height the current sheet asks by hint, and the tabs and frame around it.
    QSize ofcurrent(QSize all, QSize (QWidget::*hint)() const) const
    {
        // The width is left alone and the height can only shrink. If all is 400 high, the sheet
        // asks for 120, the tab bar for 30 and the frame is 2 wide, the result is 120 + 30 + 4 =
        // 154. Without a current sheet the size passes through unchanged.
        if (const QWidget *sheet = currentWidget())
            all.setHeight(std::min(
                all.height(), (sheet->*hint)().height() + tabBar()->sizeHint().height() +
                                  2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this)));
        return all;
    }
};

QListView *outputview(QAbstractItemModel *model, const char *name)
{
    auto *v = named(new QListView, name);
    // The view does not take ownership of the model. Both models are members of the window, and
    // the views only show them.
    v->setModel(model);
    v->setWordWrap(true);
    // Wrapped text gives rows of different heights, so the view must measure each one.
    v->setUniformItemSizes(false);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    return v;
}

void dsmcveerror(const QString &text)
{
    plat::showMessage(QStringLiteral("Error"), text);
}

// The short limit goes with questions about the agent and with storing a file, the long one with
// commands that the node has to run.
constexpr int kDsmcveShortWait = 10;
constexpr int kDsmcveLongWait = 3600;
// These numbers are tab positions and must follow the order of the addTab calls in the
// constructor. Hiding a tab does not renumber the others, so they hold while tabs are hidden.
constexpr int kDsmcveConnTab = 0, kDsmcveDsmcTab = 1, kDsmcveVeTab = 2;
constexpr int kDsmcveManual = 0, kDsmcveBackup = 1, kDsmcveRestore = 2;

} // namespace

Tdsmc_ve_f::Tdsmc_ve_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("dsmc_ve_f"));
    setWindowTitle(QStringLiteral("DSMC and ISP for VE access"));
    capsave = windowTitle();
    setMinimumHeight(640);
    list =
        new korv::ListBlock(this, {{QStringLiteral("Server"), 120},
                                   {QStringLiteral("Nodename"), 120, -1, QStringLiteral("node_name")},
                                   {QStringLiteral("Platform"), 100, korv::kCodeOwnerColour, QStringLiteral("platform_name")},
                                   {QStringLiteral("TCP/IP adr. 1"), 120, -1, QStringLiteral("tcp_address")},
                                   {QStringLiteral("TCP/IP adr. 2"), 120, -1, QStringLiteral("client_hla")},
                                   {QStringLiteral("TCP/IP adr. 3"), 120, -1, QStringLiteral("tcp_name")}});

    PageControl2 = named(new DsmcvePages, "PageControl2");
    // Connection.
    auto *conn = new QWidget;
    auto *cv = new QVBoxLayout(conn);
    // The node grid moves from the list block's own layout to the Connection page. A widget can
    // sit in only one layout, so it is taken out of the old one first. The list block still
    // reaches it as hg.
    list->layout->removeWidget(list->hg);
    cv->addWidget(list->hg, 1);
    // These are second names for the widgets of contact, not widgets of their own.
    nameed = contact.nameed;
    iplist = contact.iplist;
    ipv4 = contact.ipv4;
    ipv6 = contact.ipv6;
    connectbut = button("connectbut", "Connect to agent");
    contact.layout->addWidget(connectbut);
    connectmemo = named(new QPlainTextEdit, "connectmemo");
    connectmemo->setReadOnly(true);
    auto *ch = new QHBoxLayout;
    ch->addWidget(contact.box);
    ch->addWidget(connectmemo, 1);
    cv->addLayout(ch);
    PageControl2->addTab(conn, QStringLiteral("Connection"));

    // DSMC commands: the output, the "Manual" sheet, "Submit" below it (as on the ISP for VE tab).
    auto *dsmc = new QWidget;
    auto *dv = new QVBoxLayout(dsmc);
    dsmclist = outputview(&dsmcout, "dsmclist");
    dv->addWidget(dsmclist, 1);
    dsmcPageControl = named(new QTabWidget, "dsmcPageControl");
    auto *dsmcmanual = new QWidget;
    auto *dm = new QVBoxLayout(dsmcmanual);
    dm->addWidget(new QLabel(QStringLiteral("Enter manual DSMC command:")));
    dsmcmancmd = named(new QLineEdit, "dsmcmancmd");
    dm->addWidget(dsmcmancmd);
    dm->addWidget(new QLabel(QStringLiteral("Output will not be presented until the command has finished.")));
    dsmcclearbut = button("dsmcclearbut", "Clear list");
    dm->addWidget(dsmcclearbut, 0, Qt::AlignLeft);
    dsmcPageControl->addTab(dsmcmanual, QStringLiteral("Manual"));
    dv->addWidget(dsmcPageControl);
    dsmcsubmitbut = button("dsmcsubmitbut", "Submit");
    dv->addWidget(dsmcsubmitbut, 0, Qt::AlignLeft);
    PageControl2->addTab(dsmc, QStringLiteral("DSMC commands"));

    // ISP for VE.
    auto *vepage = new QWidget;
    auto *vv = new QVBoxLayout(vepage);
    tsmvelist = outputview(&tsmveout, "tsmvelist");
    vv->addWidget(tsmvelist, 1);
    vePageControl = named(new VeSheets, "vePageControl");
    auto *manual = new QWidget;
    auto *mv = new QVBoxLayout(manual);
    mv->addWidget(new QLabel(
        QStringLiteral("Enter manual TSM for VE command:                    Example:   -f inquire_config")));
    tsmvemancmd = named(new QLineEdit, "tsmvemancmd");
    ve_statlabel =
        named(new QLabel(QStringLiteral("Output will not be presented until the command has finished.")),
              "ve_statlabel");
    tsmveclearbut = button("tsmveclearbut", "Clear list");
    mv->addWidget(tsmvemancmd);
    mv->addWidget(ve_statlabel);
    mv->addWidget(tsmveclearbut, 0, Qt::AlignLeft);
    vePageControl->addTab(manual, QStringLiteral("Manual"));

    auto *backup = new QWidget;
    auto *bf = new QFormLayout(backup);
    backtype = named(new QComboBox, "backtype");
    // The chosen text goes into the command unchanged as the value of -t, so each entry must be a
    // single word that passes oneargument.
    backtype->addItems({QStringLiteral("TSM_INCR"), QStringLiteral("TSM_FULL"), QStringLiteral("TSM_IFFULL"),
                        QStringLiteral("TSM_IFINCR")});
    backdcnode = named(new QComboBox, "backdcnode");
    backdmnode = named(new QComboBox, "backdmnode");
    backmachslist = named(new QListWidget, "backmachslist");
    // A machine added by hand is sorted in among the others instead of landing at the end, and the
    // stored list follows the same order.
    backmachslist->setSortingEnabled(true);
    backmanaddbut = button("backmanaddbut", "<<   Add machine below to list");
    backmanaddedit = named(new QLineEdit, "backmanaddedit");
    backstatlab = named(new QLabel, "backstatlab");
    bf->addRow(QStringLiteral("Backup type:"), backtype);
    bf->addRow(QStringLiteral("Data center node name:"), backdcnode);
    bf->addRow(QStringLiteral("Data mover node name:"), backdmnode);
    bf->addRow(QStringLiteral("Machine(s) to backup:"), backmachslist);
    bf->addRow(new QLabel(QStringLiteral("The list only shows machines that have already backed up, use the "
                                         "button below to define a new machine.")));
    auto *addrow = new QHBoxLayout;
    addrow->addWidget(backmanaddbut);
    addrow->addWidget(backmanaddedit);
    bf->addRow(addrow);
    bf->addRow(backstatlab);
    vePageControl->addTab(backup, QStringLiteral("Backup"));

    auto *restore = new QWidget;
    auto *rh = new QHBoxLayout(restore);
    auto *origin = new QGroupBox(QStringLiteral("Origin"));
    auto *of = new QVBoxLayout(origin);
    restdcnode = named(new QComboBox, "restdcnode");
    restmachlist = named(new QListWidget, "restmachlist");
    // The headings, the widths below and the cells written in restmachlistChange share one column
    // order. buildrestorecmd reads the backup ID back from column 0, so that column must stay
    // first.
    restgrid = named(new QTableWidget(0, 6), "restgrid");
    restgrid->setHorizontalHeaderLabels({QStringLiteral("Backup ID"), QStringLiteral("Backup date"),
                                         QStringLiteral("Proxy node"), QStringLiteral("VM host"),
                                         QStringLiteral("Type"), QStringLiteral("VM size")});
    const int widths[] = {100, 200, 100, 100, 100, 80};
    for (int c = 0; c < 6; ++c)
        restgrid->setColumnWidth(c, widths[c]);
    // Wide enough for all six columns: a backup is chosen by all of them.
    restgrid->setMinimumWidth(restgrid->horizontalHeader()->length() +
                              restgrid->verticalHeader()->sizeHint().width() + 2 * restgrid->frameWidth() +
                              restgrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    restgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    restgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    restgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    of->addWidget(new QLabel(QStringLiteral("1. Select the data center where the machine originated")));
    of->addWidget(restdcnode);
    of->addWidget(new QLabel(QStringLiteral("2. Select which machine to restore")));
    of->addWidget(restmachlist);
    of->addWidget(new QLabel(QStringLiteral("3. Select which backup to restore")));
    of->addWidget(restgrid);
    auto *dest = new QGroupBox(QStringLiteral("Destination"));
    auto *df = new QVBoxLayout(dest);
    restdmnode = named(new QComboBox, "restdmnode");
    restnewname = named(new QLineEdit, "restnewname");
    restnewdc = named(new QLineEdit, "restnewdc");
    restnewhost = named(new QLineEdit, "restnewhost");
    restnewdatastore = named(new QLineEdit, "restnewdatastore");
    reststatlab = named(new QLabel, "reststatlab");
    df->addWidget(new QLabel(QStringLiteral("4. Select which data mover to use")));
    df->addWidget(restdmnode);
    df->addWidget(new QLabel(QStringLiteral("5. Enter new name of restored machine (Optional)")));
    df->addWidget(restnewname);
    df->addWidget(new QLabel(QStringLiteral("6. Enter new data center to restore to (Optional)")));
    df->addWidget(restnewdc);
    df->addWidget(new QLabel(QStringLiteral("7. Enter new host to restore to (Optional)")));
    df->addWidget(restnewhost);
    df->addWidget(new QLabel(QStringLiteral("8. Enter new datastore to restore to (Optional)")));
    df->addWidget(restnewdatastore);
    df->addWidget(reststatlab);
    df->addStretch();
    rh->addWidget(origin, 2);
    rh->addWidget(dest, 1);
    vePageControl->addTab(restore, QStringLiteral("Restore"));
    vv->addWidget(vePageControl);
    tsmvesubmitbut = button("tsmvesubmitbut", "Submit");
    vv->addWidget(tsmvesubmitbut, 0, Qt::AlignLeft);
    PageControl2->addTab(vepage, QStringLiteral("ISP for VE"));

    list->layout->insertWidget(1, PageControl2, 1);

    connect(connectbut, &QPushButton::clicked, this, &Tdsmc_ve_f::connectbutClick);
    connect(dsmcsubmitbut, &QPushButton::clicked, this, &Tdsmc_ve_f::dsmcsubmitbutClick);
    connect(dsmcclearbut, &QPushButton::clicked, this, [this] { dsmcout.clear(); });
    connect(tsmvesubmitbut, &QPushButton::clicked, this, &Tdsmc_ve_f::tsmvesubmitbutClick);
    connect(tsmveclearbut, &QPushButton::clicked, this, [this] { tsmveout.clear(); });
    connect(backmanaddbut, &QPushButton::clicked, this, &Tdsmc_ve_f::backmanaddbutClick);
    // activated reports only a choice made by the user. Refilling a box from code therefore starts
    // no query, and the functions that refill it call the change function themselves, once.
    connect(backdcnode, &QComboBox::activated, this, [this] { backdcnodeChange(); });
    connect(restdcnode, &QComboBox::activated, this, [this] { restdcnodeChange(); });
    korv::onchoice(restmachlist, [this](const QModelIndex &) { restmachlistChange(); });
    // Entering the VE tab is more than a change of page: tsmvetabEnter runs a command on the node
    // each time and clears the earlier output.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == kDsmcveDsmcTab)
            dsmcmancmd->setFocus();
        else if (i == kDsmcveVeTab)
            tsmvetabEnter();
    });
    // Turning to either sheet refills it from ve and asks again for the machines of the first data
    // center, so ticks and choices made there earlier are lost.
    connect(vePageControl, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == kDsmcveBackup)
            veBackupsheetEnter();
        else if (i == kDsmcveRestore)
            verestoresheetEnter();
    });
    Loaded();
}

void Tdsmc_ve_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // A rebuilt list may put another node in the contact fields, and what is known about the agent
    // does not carry over to it. The command tabs stay hidden until the next successful connect.
    PageControl2->setTabVisible(kDsmcveDsmcTab, false);
    PageControl2->setTabVisible(kDsmcveVeTab, false);
    list->select(scope, QStringLiteral(" from nodes where platform_name='WinNT' or platform_name='TSM4VE' or "
                                       "platform_name='TDP VMware'"));
    list->show();
    // Called directly so that the contact fields match the list before the user has clicked a row.
    hgclick(list->hg);
}

void Tdsmc_ve_f::hgclick(Theadgrid_f *)
{
    // The parameter is ignored because the window has only one grid. Cell 1 is the node name and
    // cells 3 to 5 are the addresses, so these numbers must follow the column order in the
    // constructor.
    Theadgrid_f *hg = list->hg;
    contact.fill(hg->cell(1), {hg->cell(3), hg->cell(4), hg->cell(5)});
}

int32_t Tdsmc_ve_f::gethgcolor(int col, int row, int32_t org)
{
    // Only the Platform column, number 2, gets a colour of its own. A cell that is already yellow
    // keeps it, and a negative row has no cell to look up.
    if (col != 2 || uint32_t(org) == korv::palette::kYellow || row < 0)
        return org;
    return int32_t(list->hg->cellat(2, row) == u"TSM4VE" ? korv::palette::kPaleGreen
                                                         : korv::palette::kPaleBlue);
}

bool Tdsmc_ve_f::localclosequery()
{
    // goagent hands this window's own members and a callback on it to the running call, so the
    // window has to stay until that call has returned.
    if (agentrunning) {
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("We must wait for the connection to close"));
        return false;
    }
    return true;
}

// Serves both ends of an exchange and tells them apart by agentrunning: when it is true the focus
// is noted and the controls are disabled, when it is false they are enabled and the focus goes
// back. The focus must be noted before the loop, because disabling the focused control moves it.
void Tdsmc_ve_f::agentbuttons()
{
    // A disabled control loses the focus: the user's place is kept over the exchange.
    if (agentrunning)
        m_focusbefore = QApplication::focusWidget();
    for (QPushButton *b : {connectbut, dsmcsubmitbut, tsmvesubmitbut, backmanaddbut})
        b->setEnabled(!agentrunning);
    vePageControl->setEnabled(!agentrunning);
    // The focus returns only to a control that is enabled again and belongs to this window, so the
    // end of an exchange does not pull the user out of another one.
    if (!agentrunning && m_focusbefore && m_focusbefore->isEnabled() && m_focusbefore->window() == window())
        m_focusbefore->setFocus();
}

// Each exchange of this window passes through here, so the busy cursor and the disabled buttons
// apply to them all. The cursor object lasts until the call returns. The callers look only at the
// text of the result.
agent::Result Tdsmc_ve_f::goagent(int limit, int command, const QByteArray &payload)
{
    korv::BusyCursor busy;
    return korv::nodeagentcall(
        contact, agentport, 15000, agentrunning, [this] { agentbuttons(); }, command, payload, limit,
        wframe());
}

void Tdsmc_ve_f::connectbutClick()
{
    // Both tabs are hidden before anything is asked, so the early returns below leave no tab open
    // from an earlier connection.
    PageControl2->setTabVisible(kDsmcveDsmcTab, false);
    PageControl2->setTabVisible(kDsmcveVeTab, false);
    connectmemo->clear();
    const QString download = QStringLiteral(
        "The agent can be downloaded free of charge from the Velmora web site (www.velmora.com).");
    const agent::Result v = goagent(kDsmcveShortWait, agent::kVersion);
    // An empty version text is taken as no connection, whatever the cause, and the advice in the
    // memo covers both a missing agent and a closed port.
    if (v.text.isEmpty()) {
        connectmemo->setPlainText(QStringList{
            QStringLiteral("No connection"),
            QStringLiteral("You need to install a Korvane agent of version 4.0 or higher on the node for "
                           "this function to work."),
            download, QString(),
            QStringLiteral("If the agent is installed, is it running and has port 1952 on the node been "
                           "opened in the firewall?")}
                                      .join(QLatin1Char('\n')));
        return;
    }
    connectmemo->appendPlainText(QStringLiteral("Agent is version : ") + v.text);
    // An agent that is too old is not asked for its environment, and the command tabs stay hidden.
    if (agent::agentTooOld(v.text)) {
        connectmemo->appendPlainText(QStringLiteral(
            "You need to install an agent of version 4.0 or higher for this function to work."));
        connectmemo->appendPlainText(download);
        return;
    }
    const auto [dsmc, vmware] = korv::dsmcveflags(goagent(kDsmcveShortWait, agent::kEnvironment).text);
    if (dsmc)
        connectmemo->appendPlainText(QStringLiteral(
            "DSMC environment is present and accessible, press the \"DSMC commands\" tab to continue"));
    if (vmware) {
        connectmemo->appendPlainText(QStringLiteral(
            "ISP for VE environment is present and accessible, press the \"ISPTSM for VE\" tab to continue"));
        // The Manual sheet is made current while the tab is still hidden, because tsmvetabEnter
        // hides the other two sheets on entry.
        vePageControl->setCurrentIndex(kDsmcveManual);
    }
    PageControl2->setTabVisible(kDsmcveDsmcTab, dsmc);
    PageControl2->setTabVisible(kDsmcveVeTab, vmware);
}

void Tdsmc_ve_f::dsmcsubmitbutClick()
{
    const QString cmd = dsmcmancmd->text();
    // tryEncode gives no value when a character has no place in code page 1252. The command is
    // then refused as a whole before the output or the band changes, instead of reaching the node
    // altered.
    const auto bytes = plat::cp1252::tryEncode(cmd);
    if (!bytes) {
        dsmcveerror(QStringLiteral("The command holds characters that cannot be sent to the node"));
        return;
    }
    // The band turns between 0 and 1 with each command. If it becomes 1, the echo line is stored
    // as 11 and the reply lines as 1, so a command and its output belong together by colour.
    backg = 1 - backg;
    const int b = backg;
    // The echo is added before the call, which may take long, so the user sees what is running. An
    // empty reply adds no lines, and only the echo and the spacer remain.
    dsmcout.add(QStringLiteral("Sending command: ") + cmd, b + 10);
    dsmclist->scrollToBottom();
    const agent::Result r = goagent(kDsmcveLongWait, agent::kDsmcCommand, *bytes);
    dsmcout.addlines(korv::dsmcvelines(r.text), b);
    dsmcout.add(QStringLiteral(" "), b);
    dsmclist->scrollToBottom();
}

void Tdsmc_ve_f::tsmvetabEnter()
{
    // The two sheets take their node names from ve, so they are hidden until it has been read
    // again. Otherwise they could be opened with the nodes of an earlier connection.
    vePageControl->setTabVisible(kDsmcveBackup, false);
    vePageControl->setTabVisible(kDsmcveRestore, false);
    tsmveout.clear();
    ve_statlabel->setText(QStringLiteral("Retrieving configuration data..."));
    stdata = korv::dsmcvelines(goagent(kDsmcveLongWait, agent::kVeCommand, "-f inquire_config").text);
    // ve is replaced as a whole, so nothing from the previous configuration survives. A setting
    // the reply does not hold shows as an empty value in the summary.
    ve = korv::dsmcveconfig(stdata);
    QStringList out{
        QStringLiteral("ISP server: ") + ve.servername, QStringLiteral("ISP server port: ") + ve.serverport,
        QStringLiteral("Vcenter node: ") + ve.vcenternode, QStringLiteral("CLI node: ") + ve.clinode};
    for (const QString &d : ve.dc)
        out << QStringLiteral("Datacenter node: ") + d;
    for (const QString &d : ve.dm)
        out << QStringLiteral("Data mover node: ") + d;
    tsmveout.addlines(out, 0);
    ve_statlabel->setText(QStringLiteral("Output will not be presented until the command has finished."));
    vePageControl->setTabVisible(kDsmcveBackup, true);
    vePageControl->setTabVisible(kDsmcveRestore, true);
    tsmvemancmd->setFocus();
}

void Tdsmc_ve_f::tsmvesubmitbutClick()
{
    // The sheet has to be read before the switch to Manual below. The builders leave their command
    // in tsmvemancmd, so typed and built commands are sent from the same field and the user sees
    // the one that goes out. When a builder returns false it has already shown the reason.
    const int sheet = vePageControl->currentIndex();
    if (sheet == kDsmcveBackup && !buildbackupcmd())
        return;
    if (sheet == kDsmcveRestore && !buildrestorecmd())
        return;
    vePageControl->setCurrentIndex(kDsmcveManual);
    const QString cmd = tsmvemancmd->text();
    const auto bytes = plat::cp1252::tryEncode(cmd);
    if (!bytes) {
        dsmcveerror(QStringLiteral("The command holds characters that cannot be sent to the node"));
        return;
    }
    // The band turns with the output added: a submit refused before it leaves it, so that
    // successive outputs keep alternating.
    backg = 1 - backg;
    backi = backg;
    tsmveout.add(QStringLiteral("Sending command: ") + cmd, backi + 10);
    tsmvelist->scrollToBottom();
    const agent::Result r = goagent(kDsmcveLongWait, agent::kVeCommand, *bytes);
    tsmveout.addlines(korv::dsmcvelines(r.text), backi);
    tsmveout.add(QStringLiteral(" "), backi);
    tsmvelist->scrollToBottom();
}

// There are three outcomes: a list of names, an empty list when there is no usable node name or no
// file space, and no value with the reason in why when the server could not be read. The callers
// show why in the status label.
std::optional<QStringList> Tdsmc_ve_f::machinesof(const QString &dcnode, QString *why)
{
    QStringList out;
    const korv::Quoted lit = korv::sqlstring(u"Data center node", dcnode);
    if (dcnode.isEmpty() || !lit)
        return out;
    plat::StringGrid g;
    int rc = 0;
    testcmd(u'S', QStringLiteral("select filespace_name from filespaces where node_name=") + lit.text, {}, {},
            {}, mytserv(), korv::Receiver::of(g), mytcol(), rc, this, 0);
    // An empty list would pass for a data center without backups.
    if (!korv::answered(rc)) {
        *why = QStringLiteral("The machines of %1 could not be read: %2")
                   .arg(dcnode, korv::failurereason(rc, korv::collectorname(mytcol())));
        return std::nullopt;
    }
    // Rows are read only for return code 0; any other code that counts as answered gives an empty
    // list. Empty cells are skipped, and the rest are cut down to the machine name.
    if (rc == 0)
        for (int r = 0; r < g.rowCount(); ++r)
            if (!g.cellIsEmpty(0, r))
                out << korv::dsmcvemachine(g.cell(0, r));
    return out;
}

void Tdsmc_ve_f::veBackupsheetEnter()
{
    // The boxes are filled afresh from ve, and -1 stands for no choice when a list is empty.
    // Setting the index from code does not emit activated, so the machine list has to be loaded by
    // the direct call at the end.
    backdcnode->clear();
    backdcnode->addItems(ve.dc);
    backdmnode->clear();
    backdmnode->addItems(ve.dm);
    backdcnode->setCurrentIndex(backdcnode->count() > 0 ? 0 : -1);
    backdmnode->setCurrentIndex(backdmnode->count() > 0 ? 0 : -1);
    backdcnodeChange();
}

void Tdsmc_ve_f::backdcnodeChange()
{
    backstatlab->setText(QStringLiteral("Retrieving known machine names..."));
    backmachslist->clear();
    QString why;
    // A failed query is shown as an empty list with its reason. On success why is still empty, so
    // setting it as the label text also removes the progress message.
    const std::optional<QStringList> machines = machinesof(backdcnode->currentText(), &why);
    for (const QString &m : machines.value_or(QStringList())) {
        auto *it = new QListWidgetItem(m, backmachslist);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // The item shows a check box only once a state has been set, so the flag alone would not
        // be enough.
        it->setCheckState(Qt::Unchecked);
    }
    backstatlab->setText(why);
}

void Tdsmc_ve_f::backmanaddbutClick()
{
    // The added machine starts unticked like the listed ones, and buildbackupcmd leaves it out
    // until the user ticks it.
    const QString m = backmanaddedit->text().trimmed();
    if (m.isEmpty())
        return;
    auto *it = new QListWidgetItem(m, backmachslist);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
}

// Has the agent store the text and returns the file name it answers with, trimmed. An empty result
// means failure, which fileok turns into an error in the command builders.
QString Tdsmc_ve_f::storefile(int command, const QString &payload)
{
    const auto bytes = plat::cp1252::tryEncode(payload);
    if (!bytes) {
        dsmcveerror(QStringLiteral("The machine names hold characters that cannot be sent to the node"));
        return {};
    }
    return goagent(kDsmcveShortWait, command, *bytes).text.trimmed();
}

// Works in three steps: collect the ticked machines, have the agent store them as a file, and
// build the command around that file's name. The command builder runs twice. The first time it
// gets "x" as the file, which passes fileok, so that a bad type or node name is found before a
// file is stored.
bool Tdsmc_ve_f::buildbackupcmd()
{
    QString lines;
    for (int i = 0; i < backmachslist->count(); ++i) {
        const QListWidgetItem *it = backmachslist->item(i);
        if (it->checkState() != Qt::Checked)
            continue;
        // The list holds one entry a line, so a line end inside a name would turn one machine into
        // two entries.
        if (it->text().contains(QLatin1Char('\r')) || it->text().contains(QLatin1Char('\n'))) {
            dsmcveerror(QStringLiteral("A machine name cannot hold a line end"));
            return false;
        }
        // With web1 and db1 ticked the text is "vmname:db1" and "vmname:web1", each ended by CR
        // LF, in the sorted order of the list.
        lines += QStringLiteral("vmname:") + it->text() + QStringLiteral("\r\n");
    }
    if (lines.isEmpty()) {
        dsmcveerror(QStringLiteral("You must select at least one machine to backup"));
        return false;
    }
    QString error;
    // The node names are checked before anything reaches the agent.
    if (!korv::dsmcvebackupcmd(backtype->currentText(), QStringLiteral("x"), backdcnode->currentText(),
                               backdmnode->currentText(), &error)) {
        dsmcveerror(error);
        return false;
    }
    const QString file = storefile(agent::kStoreList, lines);
    const auto cmd = korv::dsmcvebackupcmd(backtype->currentText(), file, backdcnode->currentText(),
                                           backdmnode->currentText(), &error);
    if (!cmd) {
        dsmcveerror(error);
        return false;
    }
    // tsmvesubmitbutClick reads the command from this field, so setting it is how the result gets
    // there.
    tsmvemancmd->setText(*cmd);
    return true;
}

void Tdsmc_ve_f::verestoresheetEnter()
{
    restdcnode->clear();
    restdcnode->addItems(ve.dc);
    restdmnode->clear();
    restdmnode->addItems(ve.dm);
    restdcnode->setCurrentIndex(restdcnode->count() > 0 ? 0 : -1);
    restdmnode->setCurrentIndex(restdmnode->count() > 0 ? 0 : -1);
    // As on the backup sheet, the refill emits no activated signal, so the machines are loaded by
    // this call.
    restdcnodeChange();
}

void Tdsmc_ve_f::restdcnodeChange()
{
    reststatlab->setText(QStringLiteral("Retrieving known machine names..."));
    restmachlist->clear();
    QString why;
    restmachlist->addItems(machinesof(restdcnode->currentText(), &why).value_or(QStringList()));
    // Selecting the first machine means that its backups are fetched straight away.
    if (restmachlist->count() > 0)
        restmachlist->setCurrentRow(0);
    // The reason must be set before the call below. With no machine in the list,
    // restmachlistChange empties the grid and returns without touching the label, so the reason
    // stays readable.
    reststatlab->setText(why);
    restmachlistChange();
}

void Tdsmc_ve_f::restmachlistChange()
{
    // The grid is emptied before anything can fail, so after an error no backup of the previously
    // chosen machine can be restored by mistake.
    restgrid->setRowCount(0);
    const QListWidgetItem *it = restmachlist->currentItem();
    if (!it)
        return;
    reststatlab->setText(QStringLiteral("Retrieving backup information..."));
    QString error;
    const korv::Quoted dc = korv::ispname(u"Data center node", restdcnode->currentText());
    // The node and the machine name are checked before storefile, so a refused value costs no
    // exchange with the agent. Each failing path also clears the progress text.
    if (!dc || it->text().contains(QLatin1Char('\r')) || it->text().contains(QLatin1Char('\n'))) {
        reststatlab->clear();
        dsmcveerror(dc ? QStringLiteral("A machine name cannot hold a line end") : dc.error);
        return;
    }
    // Two exchanges are needed: the agent first stores the machine name in a file, and the detail
    // command then refers to that file.
    const QString file = storefile(agent::kStoreSpec, QStringLiteral("vmname:") + it->text());
    const std::optional<QString> cmd = korv::dsmcvedetailcmd(file, dc.text, &error);
    if (!cmd) {
        reststatlab->clear();
        dsmcveerror(error);
        return;
    }
    const agent::Result r = goagent(kDsmcveLongWait, agent::kVeCommand, plat::cp1252::encode(*cmd));
    const std::vector<korv::DsmcveBackup> rows = korv::dsmcvedetail(korv::dsmcvelines(r.text));
    // The row count is set first because setItem only fills cells that exist. A reply without a
    // backupid line leaves the grid empty.
    restgrid->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const korv::DsmcveBackup &b = rows[size_t(i)];
        const QString cells[] = {b.id, b.date, b.proxy, b.host, b.type, b.size};
        for (int c = 0; c < 6; ++c)
            restgrid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    reststatlab->clear();
}

bool Tdsmc_ve_f::buildrestorecmd()
{
    // currentRow is -1 when no row is chosen, and item gives null for a cell that was never
    // filled. Both end in the same message, as does a missing machine.
    const int row = restgrid->currentRow();
    const QTableWidgetItem *id = row >= 0 ? restgrid->item(row, 0) : nullptr;
    const QListWidgetItem *mach = restmachlist->currentItem();
    if (!id || id->text().isEmpty() || !mach) {
        dsmcveerror(QStringLiteral("You must select at least one backup"));
        return false;
    }
    QString error;
    // The optional fields are trimmed here, so a field holding only blanks counts as empty instead
    // of being refused as more than one word.
    const auto spec = korv::dsmcverestorespec(id->text(), mach->text(), restnewname->text().trimmed(),
                                              restnewdc->text().trimmed(), restnewhost->text().trimmed(),
                                              restnewdatastore->text().trimmed(), &error);
    // If the specification fails, the second check does not run and error keeps the first reason.
    // Both come before storefile, so the agent is sent only values that have passed; "x" again
    // takes the place of the file name.
    if (!spec || !korv::dsmcverestorecmd(QStringLiteral("x"), restdcnode->currentText(),
                                         restdmnode->currentText(), &error)) {
        dsmcveerror(error);
        return false;
    }
    const QString file = storefile(agent::kStoreSpec, *spec);
    const auto cmd =
        korv::dsmcverestorecmd(file, restdcnode->currentText(), restdmnode->currentText(), &error);
    // After the earlier check, what can still fail here is the file name that the agent returned.
    if (!cmd) {
        dsmcveerror(error);
        return false;
    }
    tsmvemancmd->setText(*cmd);
    return true;
}
