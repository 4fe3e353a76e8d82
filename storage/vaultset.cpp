/*
 * Builds the vaulting settings window: a tabbed dialog over the collector's vault settings, vault
 * list, provider fields in the global settings, holidays and job files. Opening a server reads all
 * of these into records and fills the controls from them; editing changes the controls or the
 * window's own copies of the records. Ok, and the access tests, gather the controls back and store
 * the records and the holidays in one pass. Jobs go their own way: each is a file on the
 * collector, read when its row is chosen and written or deleted at once by its own buttons. Read
 * guards tie the two directions together, so that what was not read is not written back.
 */
#include "storage/vaultset.h"

#include "storage/vaultdrawing.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "core/genlog.h"
#include "core/picklists.h"
#include "core/tagbind.h"
#include "core/typedrequests.h"
#include "display/headgrid.h"
#include "display/listitem.h"
#include "display/listwin.h"
#include "platform/softassert.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/clock.h"
#include "wire/quoting.h"
#include "wire/storedtext.h"
#include "wire/trace.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// The one name under which the holidays are read, stored for this server and sent to all servers;
// the three requests must agree on it.
const QString kHolidaysFile = QStringLiteral("holidays.txt");
// Index of the "Saved in file" column in the job list built by the constructor, counted from 0:
// Description 0, Job type 1, Active 2, Saved in file 3. The file name identifies a job in every
// request, so this number must follow any change of the columns.
constexpr int kJobFileCol = 3;

// Gives the widget its object name and hands the same pointer back, so that a control is created,
// named and assigned in one expression. sethelpkeys finds the controls by these names.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Unlike push and edit, this one also places the new control in a layout, so the order of the
// calls is the order on the page.
QCheckBox *check(QWidget *p, const char *name, const char *caption, QLayout *into)
{
    auto *c = named(new QCheckBox(QLatin1String(caption), p), name);
    into->addWidget(c);
    return c;
}

// The button is not put in a layout here; the caller must place it, or it stays at the top left
// corner of its parent.
QPushButton *push(QWidget *p, const char *name, const char *caption)
{
    return named(new QPushButton(QLatin1String(caption), p), name);
}

// The length limit holds for typed text and for text set by the program: setText cuts what is
// longer. A caller that expects long text must pass a larger maxlen before setting it.
QLineEdit *edit(QWidget *p, const char *name, int maxlen = 255)
{
    auto *e = named(new QLineEdit(p), name);
    e->setMaxLength(maxlen);
    return e;
}

// The texts from top to bottom; a pool list is stored in the order the user sees.
QStringList items(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out.append(l->item(i)->text());
    return out;
}

// Replaces the contents. Clearing can move the current row to -1, so handlers connected to the
// list may run during this call.
void setitems(QListWidget *l, const QStringList &values)
{
    l->clear();
    l->addItems(values);
}

QString chopbackslash(QString s)
{
    if (s.endsWith(QLatin1Char('\\')))
        s.chop(1);
    return s;
}

void error(const QString &text)
{
    plat::showMessage(QStringLiteral("Error"), text);
}

// The help entries of the window's controls, tab by tab: a key names one control or the controls
// that set one thing together (a choice with its values, a pair of lists with their buttons).
struct VaultHelp
{
    // Becomes the tool tip of each control named beside it.
    const char *key;
    const char *names; // object names, blank-separated
};
// clang-format off
constexpr VaultHelp kVaultHelp[] = {
    {"#057002", "vaultlist"},
    {"#057003", "vaultname vaultdesc savevault cancelvault"},
    {"#057004", "addvault"},
    {"#057005", "editvault"},
    {"#057006", "delvault"},
    {"#057007", "defvault"},
    {"#057008", "liblist"},
    {"#057009", "ioslots"},
    {"#057010", "handling1 handling2 handling3"},
    {"#057011", "jobdesc"},
    {"#057012", "newjob"},
    {"#057013", "deljob"},
    {"#057014", "savejob"},
    {"#057015", "jobactive"},
    {"#057016", "schmonth mday schweek wday schday schweekdays"},
    {"#057017", "hour minute"},
    {"#057018", "schscript details"},
    {"#057019", "coallcopy cofullcopy coxxcheck coxxvalue"},
    {"#057020", "copools addcopy remcopy cocopy"},
    {"#057021", "primpools addprim remprim coprim"},
    {"#057022", "cofullprim"},
    {"#057023", "codb"},
    {"#057024", "cosnap"},
    {"#057025", "cobackupset"},
    {"#057026", "cowait"},
    {"#057027", "coironm"},
    {"#057028", "covault"},
    {"#057029", "retaindb"},
    {"#057030", "retainsnap"},
    {"#057031", "recopy"},
    {"#057032", "reprim"},
    {"#057033", "redb"},
    {"#057034", "resnap"},
    {"#057035", "reironm"},
    {"#057036", "cilibrary"},
    {"#057037", "ciioscratch ciiopriv cilibscratch cilibpriv"},
    {"#057038", "cibar"},
    {"#057039", "cirangefrom cirangeto"},
    {"#057040", "month1 month2 month3"},
    {"#057041", "allholidays"},
    {"#057042", "unixserver ftpuser ftppw instdir useftp usesftp"},
    {"#057043", "winserver winshare"},
    {"#057044", "testunix testwin"},
    {"#057045", "mailplan rp1 rp2"},
    {"#057046", "printplan"},
    {"#057047", "shareplan planpath"},
    {"#057048", "mailrep corecv cirecv"},
    {"#057049", "printrep"},
    {"#057050", "copyrecv"},
    {"#057051", "imsite imcust imuser impw imhour imsecure sendnow"},
};
// clang-format on

void sethelpkeys(QWidget *window)
{
    // findChild searches the whole tree below the window, so this must run after all tabs are
    // built. A name in the table that matches no control trips the soft assertion and is passed
    // over, the rest still get their keys; renaming a control means changing the table too.
    for (const VaultHelp &h : kVaultHelp)
        for (const QString &name : QString::fromLatin1(h.names).split(u' '))
            if (QWidget *w = window->findChild<QWidget *>(name); KORV_SOFT_ASSERT(w))
                w->setToolTip(QLatin1String(h.key));
}

} // namespace

// --- Tmonthdisplay_f -------------------------------------------------------------------------

namespace {

// The header row of a month frame, Monday first.
const QStringList &monthdayheads()
{
    // Built at the first call and shared by all month frames. The position in the list is the grid
    // column, which is why columns 5 and 6 are the weekend in paintdays.
    static const QStringList heads{QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"),
                                   QStringLiteral("Th"), QStringLiteral("Fr"), QStringLiteral("Sa"),
                                   QStringLiteral("Su")};
    return heads;
}

} // namespace

// One month as a clickable calendar. The grid has one row of heads and six rows of weeks, since a
// month of 31 days that begins on a Sunday needs 6 + 31 = 37 cells, more than five weeks hold. The
// marks live in mydays, indexed by the day number itself; the cells merely show them.
Tmonthdisplay_f::Tmonthdisplay_f(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("monthdisplay_f"));
    auto *box = new QVBoxLayout(this);
    toplabel = named(new QLabel(this), "toplabel");
    toplabel->setAlignment(Qt::AlignHCenter);
    mogrid = named(new QTableWidget(7, 7, this), "mogrid");
    mogrid->horizontalHeader()->hide();
    mogrid->verticalHeader()->hide();
    // The click handler and paintdays read the day number back from the cell's text, so the user
    // must not be able to edit it.
    mogrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    korv::plaincells(mogrid);
    // Cells of 30 x 15 pixels, larger where the font needs more to show a day whole; the grid
    // is as large as its cells, without scroll bars.
    const QFontMetrics fm = mogrid->fontMetrics();
    // The width starts from two digits and grows to the widest head, since both share the columns.
    int widest = fm.horizontalAdvance(QStringLiteral("00"));
    for (const QString &head : monthdayheads())
        widest = std::max(widest, fm.horizontalAdvance(head));
    // With a widest text of 14 pixels, 14 + 12 = 26 and the cell stays at 30; with 24 pixels it
    // grows to 36.
    const int cellw = std::max(30, widest + 12);
    const int cellh = std::max(15, fm.height() + 4);
    // The headers refuse sections smaller than their style's minimum even while hidden. Lowering
    // it to 1 before the sizes are set lets a row of 15 pixels stay 15.
    mogrid->verticalHeader()->setMinimumSectionSize(1);
    mogrid->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < 7; ++c)
        mogrid->setColumnWidth(c, cellw);
    for (int r = 0; r < 7; ++r)
        mogrid->setRowHeight(r, cellh);
    mogrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mogrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Cells plus the frame on both sides: at 30 x 15 and a frame of 1 pixel that is 212 x 107.
    // Anything smaller would cut the last row or column, as the scroll bars are off.
    mogrid->setFixedSize(7 * cellw + 2 * mogrid->frameWidth(), 7 * cellh + 2 * mogrid->frameWidth());
    box->addWidget(toplabel);
    box->addWidget(mogrid);
    // The heads are ordinary cells of row 0, the table's real headers being hidden. setmonth
    // leaves this row alone, so they are set once.
    for (int c = 0; c < 7; ++c)
        mogrid->setItem(0, c, new QTableWidgetItem(monthdayheads().at(c)));
    // A click counts only on a cell with a day number: row 0 holds the heads, and the cells before
    // the first and after the last day of the month are blank.
    connect(mogrid, &QTableWidget::cellClicked, this, [this](int row, int col) {
        const QTableWidgetItem *it = mogrid->item(row, col);
        if (row > 0 && it && !it->text().isEmpty())
            toggle(it->text().toInt());
    });
    // Starts on the current month so that the frame is complete at once; the settings window sets
    // its own three months later. This has to come after the grid and its heads exist.
    const QDate today = korv::clock().now().date();
    setmonth(today.month(), today.year());
}

// Switches the frame to another month and drops all marks, because mydays knows only day numbers:
// a mark on the 5th would otherwise move with the frame to the 5th of the new month. Callers
// therefore give the holidays with setdays after this, not before.
void Tmonthdisplay_f::setmonth(int month, int year)
{
    mymonth = month;
    myyear = year;
    toplabel->setText(korv::vaultmonthname(month) + u' ' + QString::number(year));
    std::fill(std::begin(mydays), std::end(mydays), false);
    // Fresh blank items replace those of the month shown before; the table deletes the item it
    // replaces. Without this a month that starts later in the week would keep old numbers in its
    // first cells.
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            mogrid->setItem(r, c, new QTableWidgetItem);
    // Taken from the calendar, so leap years come out right: February 2024 gives 29, February 2023
    // gives 28.
    const int days = QDate(year, month, 1).daysInMonth();
    for (int d = 1; d <= days; ++d) {
        const korv::VaultMonthCell cell = korv::vaultmonthcell(year, month, d);
        mogrid->item(cell.row, cell.col)->setText(QString::number(d));
    }
    paintdays();
}

// Replaces the marks by those serials that fall in this frame's month and passes over the others.
// The window can thus hand the same whole list to all three frames: with one day in March and one
// in April, the March frame and the April frame mark one day each.
void Tmonthdisplay_f::setdays(const QList<int> &serials)
{
    std::fill(std::begin(mydays), std::end(mydays), false);
    for (int s : serials) {
        // The year is compared as well as the month, so that a day of last year's March does not
        // mark this year's.
        const QDate d = korv::vaultserialdate(s);
        if (d.year() == myyear && d.month() == mymonth)
            mydays[d.day()] = true;
    }
    paintdays();
}

// Appends and does not clear the list, so that one list can be passed from frame to frame to
// collect them all.
void Tmonthdisplay_f::getdays(QList<int> &serials) const
{
    for (int d = 1; d <= 31; ++d)
        if (mydays[d])
            serials.append(korv::vaultdateserial(QDate(myyear, mymonth, d)));
}

// Flips one mark on screen. Nothing is sent: the days reach the collector when the window is
// stored or the button for all servers is pressed.
void Tmonthdisplay_f::toggle(int day)
{
    // Keeps the index within the days of mydays; a text that is not a number arrives here as 0.
    if (day < 1 || day > 31)
        return;
    mydays[day] = !mydays[day];
    paintdays();
}

// Colours the whole grid from mydays. It has to run after each change of the marks, as nothing
// else links the two.
void Tmonthdisplay_f::paintdays()
{
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem *it = mogrid->item(r, c);
            if (!it)
                continue;
            it->setTextAlignment(Qt::AlignCenter);
            // The test of the row comes first because a head such as "Mo" converts to 0 and is no
            // day; a blank cell is kept out in the same way.
            const bool marked = r > 0 && !it->text().isEmpty() && mydays[it->text().toInt()];
            // Grey for the heads, cyan for a marked day, white for the rest, blank cells included.
            it->setBackground(r == 0   ? QColor(0xC0, 0xC0, 0xC0)
                              : marked ? QColor(0, 255, 255)
                                       : QColor(Qt::white));
            // Saturday and Sunday are red in the head row too.
            it->setForeground(c >= 5 ? QColor(Qt::red) : QColor(Qt::black));
        }
}

// --- Tvaultscript_f --------------------------------------------------------------------------

Tvaultscript_f::Tvaultscript_f(QWidget *owner, const QString &name)
    : QDialog(owner)
    , jobname(name)
{
    // Shows the line that starts a job from a script. The text is worked out once from the job's
    // file name, so the dialog is made anew for each job it is opened for.
    setObjectName(QStringLiteral("vaultscript_f"));
    setWindowTitle(QStringLiteral("How to start a vaulting job from a script"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(
        QStringLiteral(
            "To start this job from a script, you need to insert the following line into the script :"),
        this));
    // Allows 1000 characters instead of the usual 255, because setText below would cut a longer
    // line and the user would copy half a command.
    jobedit = edit(this, "jobedit", 1000);
    jobedit->setReadOnly(true);
    jobedit->setText(korv::vaultscriptline(jobname));
    box->addWidget(jobedit);
    auto *buttons = new QDialogButtonBox(this);
    // The action role leaves the dialog open after copying; "Exit" has the reject role and closes
    // it through the box's rejected signal.
    TButton *copy = korv::addbutton(buttons, QStringLiteral("Copy to clipboard"), "copybut",
                                    QDialogButtonBox::ActionRole);
    korv::addbutton(buttons, QStringLiteral("Exit"), "exitbut", QDialogButtonBox::RejectRole);
    connect(copy, &QPushButton::clicked, this, [this] {
        // The selection only shows the user what was taken; the clipboard gets the whole text of
        // the field whether selected or not.
        jobedit->selectAll();
        QApplication::clipboard()->setText(jobedit->text());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
}

// --- Tvaultset_f -----------------------------------------------------------------------------

Tvaultset_f::Tvaultset_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    // Builds all tabs at once and reads nothing from the collector; localformshow fills the
    // controls afterwards. Handlers are connected along the way, so some must cope with controls
    // that do not exist yet.
    setObjectName(QStringLiteral("vaultset_f"));
    setWindowTitle(QStringLiteral("Settings for vaulting"));
    capsave = windowTitle();
    auto *col = new QVBoxLayout(this);
    tabs = named(new QTabWidget(this), "tabs");
    col->addWidget(tabs, 1);
    // A page first shown once the window has its first size (the job list) grows it to its
    // rows as the first page did, once the page is laid out.
    connect(tabs, &QTabWidget::currentChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { growtofirstrows(); }); });
    // Adds an empty page and returns it for filling. The order of the calls is the order of the
    // tabs, on which the page number chosen at the end of the constructor depends.
    const auto tab = [this](const char *caption) {
        auto *w = new QWidget(tabs);
        tabs->addTab(w, QLatin1String(caption));
        return w;
    };

    // Vault definitions.
    {
        QWidget *t = tab("Vault definitions");
        auto *box = new QHBoxLayout(t);
        vaultlist = named(new QListWidget(t), "vaultlist");
        box->addWidget(vaultlist);
        auto *right = new QVBoxLayout;
        auto *editor = new QGroupBox(t);
        auto *form = new QFormLayout(editor);
        vaultname = edit(editor, "vaultname", tvaultctrl::nameLen);
        // A plain text edit has no length limit of its own, so a description that is too long is
        // found only when "Save" puts it into the vault list.
        vaultdesc = named(new QPlainTextEdit(editor), "vaultdesc");
        form->addRow(QStringLiteral("Vault name :"), vaultname);
        form->addRow(QStringLiteral("Vault description :"), vaultdesc);
        savevault = push(editor, "savevault", "Save");
        cancelvault = push(editor, "cancelvault", "Cancel");
        auto *eb = new QHBoxLayout;
        eb->addWidget(savevault);
        eb->addWidget(cancelvault);
        form->addRow(eb);
        right->addWidget(editor);
        addvault = push(t, "addvault", "Add new vault");
        delvault = push(t, "delvault", "Delete selected vault");
        editvault = push(t, "editvault", "Edit selected vault");
        for (QWidget *b : std::initializer_list<QWidget *>{addvault, delvault, editvault})
            right->addWidget(b);
        right->addWidget(new QLabel(QStringLiteral("Default vault location to use for this server :"), t));
        defvault = named(new QComboBox(t), "defvault");
        right->addWidget(defvault);
        // Redraws the cycle with the newly chosen default vault before it is stored. The signal
        // also comes while fillvaultlist empties and refills the box.
        connect(defvault, &QComboBox::currentIndexChanged, this, [this] { refreshoverview(); });
        right->addStretch(1);
        box->addLayout(right);
        connect(addvault, &QPushButton::clicked, this, &Tvaultset_f::addvaultClick);
        connect(editvault, &QPushButton::clicked, this, &Tvaultset_f::editvaultClick);
        connect(savevault, &QPushButton::clicked, this, &Tvaultset_f::savevaultClick);
        // Nothing typed reaches the vault list before "Save", so leaving the edit state is all a
        // cancel has to do.
        connect(cancelvault, &QPushButton::clicked, this, [this] { vaulteditstate(false); });
        connect(delvault, &QPushButton::clicked, this, &Tvaultset_f::delvaultClick);
        connect(vaultlist, &QListWidget::currentRowChanged, this, [this](int row) {
            // Row -1 comes when the list is cleared. The visible "Save" button stands for "being
            // edited": during an edit a change of row must not write over the description being
            // typed. The item carries the vault's number, which is not its row.
            if (row >= 0 && !savevault->isVisible())
                vaultdesc->setPlainText(vaultctrl.desc(vaultlist->item(row)->data(Qt::UserRole).toInt()));
        });
    }
    // Vaulting overview.
    {
        QWidget *t = tab("Vaulting overview");
        auto *box = new QVBoxLayout(t);
        // From here on refreshoverview has something to draw into; before this it returns at once.
        overview = new VaultDrawingView(t);
        box->addWidget(overview, 0, Qt::AlignHCenter);
        box->addStretch(1);
    }
    // Library definitions.
    {
        QWidget *t = tab("Library definitions");
        auto *box = new QHBoxLayout(t);
        liblist = named(new QListWidget(t), "liblist");
        box->addWidget(liblist);
        auto *right = new QVBoxLayout;
        right->addWidget(new QLabel(QStringLiteral("Number of I/O slots in library : "), t));
        // Room for every Int32 the entry holds, sign included.
        ioslots = edit(t, "ioslots", 11);
        ioslots->setText(QStringLiteral("0"));
        right->addWidget(ioslots);
        auto *group = new QGroupBox(QStringLiteral("How to handle checkout of volumes"), t);
        auto *gb = new QVBoxLayout(group);
        const char *choices[] = {"Fill I/O slots and continue, leaving the rest inside the library",
                                 "Stop checkout when all I/O slots are filled",
                                 "Do not use I/O slots, just leave volumes inside the library"};
        // The button's place plus one is the handling kept for the library: the first is 1, the
        // third 3. The texts may change, their order may not.
        for (int i = 0; i < 3; ++i) {
            handling[i] = named(new QRadioButton(QLatin1String(choices[i]), group), i == 0   ? "handling1"
                                                                                    : i == 1 ? "handling2"
                                                                                             : "handling3");
            gb->addWidget(handling[i]);
        }
        handling[0]->setChecked(true);
        right->addWidget(group);
        right->addStretch(1);
        box->addLayout(right);
        // Choosing another row first saves the controls into the library chosen before, then shows
        // the new one.
        connect(liblist, &QListWidget::currentRowChanged, this, [this] { librarylistClick(); });
    }
    // Vaulting jobs.
    {
        QWidget *t = tab("Vaulting jobs");
        auto *box = new QVBoxLayout(t);
        auto *host = new QWidget(t);
        box->addWidget(host, 1);
        // The order of these columns is what kJobFileCol counts on.
        jobs = new korv::ListBlock(this, host, QStringLiteral("hgjobs"), 1,
                                   {{QStringLiteral("Description"), 300},
                                    {QStringLiteral("Job type"), 100},
                                    {QStringLiteral("Active"), 50},
                                    {QStringLiteral("Saved in file"), 100},
                                    {QStringLiteral("Next run"), 110}});
        // Loads the job of the new row. Filling the list moves the row as well; loadjob ignores
        // that while loadjoblistrunning is set.
        connect(jobs->hg, &Theadgrid_f::rowchanged, this, [this] { loadjob(); });
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("Description :"), t));
        jobdesc = edit(t, "jobdesc");
        line->addWidget(jobdesc, 1);
        jobnamelab = named(new QLabel(QStringLiteral("Job name : "), t), "jobnamelab");
        line->addWidget(jobnamelab);
        newjob = push(t, "newjob", "New job");
        deljob = push(t, "deljob", "Delete job");
        savejob = push(t, "savejob", "Save job");
        for (QWidget *w : std::initializer_list<QWidget *>{newjob, deljob, savejob})
            line->addWidget(w);
        box->addLayout(line);
        jobactive = check(t, "jobactive", "This job is active", box);
        auto *sg = new QGroupBox(QStringLiteral("When to perform the job"), t);
        schedgroup = sg;
        auto *sgrid = new QGridLayout(sg);
        // Two lists in step: the caption and the object name at the same place belong together.
        // The place plus one is the job's schedule type, so "Every day" is 3 and "Started by
        // server script" is 5.
        const char *types[] = {"Once every month on day :", "Once every week on  :", "Every day",
                               "On weekdays only", "Started by server script"};
        const char *names[] = {"schmonth", "schweek", "schday", "schweekdays", "schscript"};
        for (int i = 0; i < 5; ++i) {
            sched[i] = named(new QRadioButton(QLatin1String(types[i]), sg), names[i]);
            sgrid->addWidget(sched[i], i, 0);
        }
        wday = named(new QComboBox(sg), "wday");
        // The index is what a job keeps, Monday 0 to Sunday 6, so the days must stay in this
        // order.
        wday->addItems({QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                        QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
                        QStringLiteral("Sunday")});
        mday = named(new QComboBox(sg), "mday");
        // The day of the month is the index plus one: entry 0 is day 1, entry 30 is day 31.
        for (int d = 1; d <= 31; ++d)
            mday->addItem(QString::number(d));
        hour = named(new QComboBox(sg), "hour");
        for (int h = 0; h < 24; ++h)
            hour->addItem(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
        minute = named(new QComboBox(sg), "minute");
        // Twelve entries in steps of five: index 7 stands for minute 35. Loading divides by 5 and
        // saving multiplies by 5, so the step appears in three places that must agree.
        for (int m = 0; m < 60; m += 5)
            minute->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
        sgrid->addWidget(mday, 0, 1);
        sgrid->addWidget(wday, 1, 1);
        sgrid->addWidget(new QLabel(QStringLiteral("Time of day :"), sg), 2, 1);
        auto *tl = new QHBoxLayout;
        tl->addWidget(hour);
        tl->addWidget(minute);
        sgrid->addLayout(tl, 2, 2);
        details = push(sg, "details", "Details...");
        // Sits in the row of "Started by server script", the choice it explains.
        sgrid->addWidget(details, 4, 1);
        box->addWidget(sg);

        // The job list takes the room the page has beyond what the job's own pages need.
        jobpages = named(new QTabWidget(t), "jobpages");
        // Keeps the job pages from growing past their size hint, so that spare height goes to the
        // job list.
        jobpages->setSizePolicy(jobpages->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        box->addWidget(jobpages);
        // Checkout.
        // The two pool groups side by side and the other choices in a column beside them, so
        // that the page is no higher than the window's other job pages need.
        auto *co = new QWidget(jobpages);
        auto *corow = new QHBoxLayout(co);
        auto *cg = new QGroupBox(QStringLiteral("Copypools to vault"), co);
        auto *cgb = new QVBoxLayout(cg);
        coallcopy = check(cg, "coallcopy", "Vault all copypools", cgb);
        cofullcopy = check(cg, "cofullcopy", "Only vault copypool volumes in status FULL", cgb);
        auto *ul = new QHBoxLayout;
        coxxcheck =
            named(new QCheckBox(QStringLiteral("Only vault copypool volumes utilized more than:"), cg),
                  "coxxcheck");
        coxxvalue = named(new QSpinBox(cg), "coxxvalue");
        // The spin box pulls any value set into this range, also one read from a job: a stored 5
        // is shown as 10 and saved as 10 the next time.
        coxxvalue->setRange(10, 99);
        coxxvalue->setValue(50);
        ul->addWidget(coxxcheck);
        ul->addWidget(coxxvalue);
        ul->addWidget(new QLabel(QStringLiteral("%"), cg));
        cgb->addLayout(ul);
        // Builds two lists with "Add >" and "< Remove" between them and stores both list pointers
        // in the members passed by reference. It serves copypools and primary pools alike; copy
        // selects the buttons' object names, which the help table expects, and the wording of
        // addpool's warning.
        const auto pair = [this](QWidget *p, QVBoxLayout *into, const char *left, const char *right,
                                 const char *ln, const char *rn, QListWidget *&from, QListWidget *&to,
                                 bool copy) {
            auto *row = new QHBoxLayout;
            auto *l = new QVBoxLayout;
            l->addWidget(new QLabel(QLatin1String(left), p));
            from = named(new QListWidget(p), ln);
            l->addWidget(from);
            auto *mid = new QVBoxLayout;
            QPushButton *add = push(p, copy ? "addcopy" : "addprim", "Add >");
            QPushButton *rem = push(p, copy ? "remcopy" : "remprim", "< Remove");
            mid->addWidget(add);
            mid->addWidget(rem);
            auto *r = new QVBoxLayout;
            r->addWidget(new QLabel(QLatin1String(right), p));
            to = named(new QListWidget(p), rn);
            r->addWidget(to);
            row->addLayout(l);
            row->addLayout(mid);
            row->addLayout(r);
            into->addLayout(row);
            // The click handlers run long after this call has ended, so they hold copies of the
            // pointers and not the reference parameters.
            QListWidget *f = from, *tt = to;
            connect(add, &QPushButton::clicked, this, [this, f, tt, copy] { addpool(f, tt, copy); });
            // Deleting a list item also takes it out of its list; with no row chosen the pointer
            // is null and the delete does nothing.
            connect(rem, &QPushButton::clicked, this, [tt] { delete tt->currentItem(); });
        };
        pair(cg, cgb, "Existing copypools", "Copypools to vault", "copools", "cocopy", copools, cocopy, true);
        corow->addWidget(cg, 1);
        auto *pg = new QGroupBox(QStringLiteral("Primary pools to vault"), co);
        auto *pgb = new QVBoxLayout(pg);
        pair(pg, pgb, "Existing primary pools", "Primary pools to vault", "primpools", "coprim", primpools,
             coprim, false);
        cofullprim = check(pg, "cofullprim", "Only vault FULL primary pool volumes", pgb);
        corow->addWidget(pg, 1);
        auto *cob = new QVBoxLayout;
        corow->addLayout(cob);
        codb = check(co, "codb", "Vault full/incr database backups", cob);
        cosnap = check(co, "cosnap", "Vault database snapshots", cob);
        cobackupset = check(co, "cobackupset", "Vault backupsets", cob);
        cob->addWidget(new QLabel(QStringLiteral("Wait time between checkouts (to empty i/o slots)"), co));
        cowait = named(new QComboBox(co), "cowait");
        // The job keeps the index, 0 to 7, and not the text: 0 is 30 seconds, 7 is 1 hour. An
        // entry put in the middle would change the wait time of stored jobs.
        cowait->addItems({QStringLiteral("30 seconds"), QStringLiteral("1 minute"),
                          QStringLiteral("2 minutes"), QStringLiteral("3 minutes"),
                          QStringLiteral("5 minutes"), QStringLiteral("10 minutes"),
                          QStringLiteral("30 minutes"), QStringLiteral("1 hour")});
        cob->addWidget(cowait);
        coironm = check(co, "coironm", "Report volumes to Iron Mountain", cob);
        cob->addWidget(new QLabel(QStringLiteral("Vault to use for volumes checked out with this job:"), co));
        covault = named(new QComboBox(co), "covault");
        cob->addWidget(covault);
        cob->addStretch(1);
        // The page's index plus one is the type of the job: Checkout 1, Release 2, Checkin 3,
        // Recoveryplan 4. jobfromcontrols and loadjob convert both ways, so the order of the
        // addTab calls must stay.
        jobpages->addTab(co, QStringLiteral("Checkout"));
        // Release.
        auto *re = new QWidget(jobpages);
        auto *reb = new QVBoxLayout(re);
        auto *rf = new QFormLayout;
        // This field and the next serve two owners: the vault settings fill them through bindings
        // when the window opens and take them back on storing, while a chosen job puts its own
        // days or the defaults into them.
        retaindb = edit(re, "retaindb", 6);
        retainsnap = edit(re, "retainsnap", 6);
        rf->addRow(QStringLiteral("Days to retain DB backups: "), retaindb);
        rf->addRow(QStringLiteral("Days to retain DB snapshots: "), retainsnap);
        reb->addLayout(rf);
        recopy = check(re, "recopy", "Release empty copypool volumes that have been vaulted", reb);
        reprim = check(re, "reprim", "Release empty primary pool volumes that have been vaulted", reb);
        redb = check(re, "redb", "Release DB backup volumes older than the retain setting", reb);
        resnap = check(re, "resnap", "Release DB snapshot volumes older than the retain setting", reb);
        reironm = check(re, "reironm", "Report released volumes to Iron Mountain", reb);
        auto *note = new QLabel(
            QStringLiteral("When you define a release job, try to avoid running it at the same time "
                           "as a checkout job, it may cause problems with volumes being recalled "
                           "in error."),
            re);
        note->setWordWrap(true);
        reb->addWidget(note);
        reb->addStretch(1);
        jobpages->addTab(re, QStringLiteral("Release"));
        // Checkin.
        auto *ci = new QWidget(jobpages);
        auto *cib = new QVBoxLayout(ci);
        cib->addWidget(new QLabel(QStringLiteral("Library to do the checkin :"), ci));
        cilibrary = named(new QComboBox(ci), "cilibrary");
        cib->addWidget(cilibrary);
        auto *mg = new QGroupBox(QStringLiteral("Checkin method"), ci);
        auto *mgb = new QVBoxLayout(mg);
        // Of these four searches a checkin job needs at least one, which savejobClick checks; the
        // BAR-code box and the volume range do not count as one.
        ciioscratch = check(mg, "ciioscratch", "Search I/O slots for scratch volumes and checkin", mgb);
        ciiopriv = check(mg, "ciiopriv", "Search I/O slots for private volumes and checkin", mgb);
        cilibscratch =
            check(mg, "cilibscratch", "Search entire library for scratch volumes and checkin", mgb);
        cilibpriv = check(mg, "cilibpriv", "Search entire library for private volumes and checkin", mgb);
        cibar = check(mg, "cibar", "Use BAR-codes during checkin", mgb);
        auto *range = new QHBoxLayout;
        range->addWidget(new QLabel(QStringLiteral("Volume range from "), mg));
        cirangefrom = edit(mg, "cirangefrom", 32);
        range->addWidget(cirangefrom);
        range->addWidget(new QLabel(QStringLiteral("to"), mg));
        cirangeto = edit(mg, "cirangeto", 32);
        range->addWidget(cirangeto);
        mgb->addLayout(range);
        cib->addWidget(mg);
        cib->addStretch(1);
        jobpages->addTab(ci, QStringLiteral("Checkin"));
        auto *rp = new QWidget(jobpages);
        (new QVBoxLayout(rp))->addWidget(new QLabel(QStringLiteral("No additional data is required"), rp));
        jobpages->addTab(rp, QStringLiteral("Recoveryplan"));
        // Read after the last page has been added, because the tab widget's minimum is that of its
        // largest page; taken earlier it would be too low for pages added later.
        jobpages->setMaximumHeight(jobpages->minimumSizeHint().height());

        connect(newjob, &QPushButton::clicked, this, &Tvaultset_f::newjobClick);
        connect(savejob, &QPushButton::clicked, this, &Tvaultset_f::savejobClick);
        connect(deljob, &QPushButton::clicked, this, &Tvaultset_f::deljobClick);
        connect(details, &QPushButton::clicked, this, [this] {
            // Without a chosen job there is no file name to build the script line from.
            if (currentjobname.isEmpty())
                return;
            auto *dlg = new Tvaultscript_f(this, currentjobname);
            // The dialog is run through the platform layer, which gets the title, the text and a
            // function that runs it. "Exit" rejects the dialog, so the usual answer is Cancel, and
            // the answer is not used.
            plat::ui().modalDialog(dlg->windowTitle(), dlg->jobedit->text(), [dlg] {
                return dlg->exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
            });
            // The dialog is a child of this window; without this each opening would leave one more
            // behind until the window itself goes.
            dlg->deleteLater();
        });
    }
    // Holidays.
    {
        QWidget *t = tab("Holidays");
        auto *box = new QVBoxLayout(t);
        auto *row = new QHBoxLayout;
        for (int i = 0; i < 3; ++i) {
            months[i] = new Tmonthdisplay_f(t);
            // Replaces the name the frame gave itself, which is the same for all three. The help
            // table looks for month1, month2 and month3.
            months[i]->setObjectName(QStringLiteral("month%1").arg(i + 1));
            row->addWidget(months[i]);
        }
        box->addLayout(row);
        auto *note = new QLabel(
            QStringLiteral("Days marked blue get no vaulting. Monthly schedules falling on them move "
                           "to the next month; jobs started by a script are not excluded."),
            t);
        note->setWordWrap(true);
        box->addWidget(note);
        QPushButton *all = push(t, "allholidays", "Set the holiday setting for all servers to the above.");
        box->addWidget(all);
        box->addStretch(1);
        connect(all, &QPushButton::clicked, this, &Tvaultset_f::allholidaysClick);
    }
    // Recovery plan.
    {
        QWidget *t = tab("Recovery plan");
        auto *box = new QVBoxLayout(t);
        auto *access = new QGroupBox(QStringLiteral("Access to input files needed for recovery plan"), t);
        auto *ab = new QFormLayout(access);
        unixserver = named(new QRadioButton(QStringLiteral("UNIX server"), access), "unixserver");
        winserver = named(new QRadioButton(QStringLiteral("Windows server"), access), "winserver");
        unixserver->setChecked(true);
        ftpuser = edit(access, "ftpuser");
        ftppw = edit(access, "ftppw");
        ftppw->setEchoMode(QLineEdit::Password);
        instdir = edit(access, "instdir");
        // Radio buttons exclude one another within one parent. The protocol pair gets a parent of
        // its own, or choosing SFTP would clear the choice between UNIX and Windows server.
        auto *proto = new QWidget(access);
        auto *pb = new QHBoxLayout(proto);
        useftp = named(new QRadioButton(QStringLiteral("Use FTP"), proto), "useftp");
        usesftp = named(new QRadioButton(QStringLiteral("Use SFTP"), proto), "usesftp");
        useftp->setChecked(true);
        pb->addWidget(useftp);
        pb->addWidget(usesftp);
        QPushButton *testunix = push(access, "testunix", "Test access");
        winshare = edit(access, "winshare");
        QPushButton *testwin = push(access, "testwin", "Test access");
        ab->addRow(unixserver);
        ab->addRow(QStringLiteral("FTP user :"), ftpuser);
        ab->addRow(QStringLiteral("FTP user password :"), ftppw);
        ab->addRow(QStringLiteral("Installation directory :"), instdir);
        ab->addRow(proto);
        ab->addRow(testunix);
        ab->addRow(winserver);
        ab->addRow(QStringLiteral("Share name of installation directory :"), winshare);
        ab->addRow(testwin);
        box->addWidget(access);
        auto *dest = new QGroupBox(QStringLiteral("Recovery plan destination"), t);
        auto *db = new QFormLayout(dest);
        mailplan =
            named(new QCheckBox(QStringLiteral("Send recovery plan as e-mail to :"), dest), "mailplan");
        rp1 = edit(dest, "rp1");
        rp2 = edit(dest, "rp2");
        printplan = named(new QCheckBox(QStringLiteral("Print recovery plan to printer"), dest), "printplan");
        shareplan = named(
            new QCheckBox(QStringLiteral("Store recovery plan on Windows share : (Specify path only)"), dest),
            "shareplan");
        planpath = edit(dest, "planpath");
        db->addRow(mailplan);
        db->addRow(QStringLiteral("Receiver-1 :"), rp1);
        db->addRow(QStringLiteral("Receiver-2 :"), rp2);
        db->addRow(printplan);
        db->addRow(shareplan);
        db->addRow(planpath);
        box->addWidget(dest);
        box->addStretch(1);
        // Both tests store the whole window first; see testaccess.
        connect(testunix, &QPushButton::clicked, this, [this] { testaccess(true); });
        connect(testwin, &QPushButton::clicked, this, [this] { testaccess(false); });
    }
    // Reporting.
    {
        QWidget *t = tab("Reporting");
        auto *box = new QVBoxLayout(t);
        auto *lists = new QGroupBox(QStringLiteral("Volume list reports"), t);
        auto *lb = new QFormLayout(lists);
        mailrep =
            named(new QCheckBox(QStringLiteral("Send volume list reports as e-mail to :"), lists), "mailrep");
        corecv = edit(lists, "corecv");
        cirecv = edit(lists, "cirecv");
        printrep =
            named(new QCheckBox(QStringLiteral("Print volume list reports to printer"), lists), "printrep");
        QPushButton *copyrecv = push(lists, "copyrecv", "Copy these receivers to all other servers");
        lb->addRow(mailrep);
        lb->addRow(QStringLiteral("Checkout report :"), corecv);
        lb->addRow(QStringLiteral("Checkin report :"), cirecv);
        lb->addRow(printrep);
        lb->addRow(copyrecv);
        box->addWidget(lists);
        auto *im = new QGroupBox(QStringLiteral("Iron Mountain support"), t);
        auto *ib = new QFormLayout(im);
        imsite = edit(im, "imsite", 80);
        imcust = edit(im, "imcust");
        imuser = edit(im, "imuser", 80);
        impw = edit(im, "impw", 80);
        impw->setEchoMode(QLineEdit::Password);
        imhour = named(new QComboBox(im), "imhour");
        for (int h = 0; h < 24; ++h)
            imhour->addItem(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
        imsecure = named(new QCheckBox(QStringLiteral("Use Secure FTP"), im), "imsecure");
        QPushButton *sendnow = push(im, "sendnow", "Send file to Iron Mountain now");
        ib->addRow(QStringLiteral("FTP site:"), imsite);
        ib->addRow(QStringLiteral("Customer number:"), imcust);
        ib->addRow(QStringLiteral("Logon user:"), imuser);
        ib->addRow(QStringLiteral("Logon password:"), impw);
        ib->addRow(QStringLiteral("Time to send report:"), imhour);
        ib->addRow(imsecure);
        ib->addRow(sendnow);
        ib->addRow(new QLabel(
            QStringLiteral("Each checkout and release job specifies separately whether its results "
                           "should be added to the file."),
            im));
        ib->addRow(new QLabel(
            QStringLiteral("The file will only be sent if it contains data, then it is cleared."), im));
        box->addWidget(im);
        box->addStretch(1);
        connect(copyrecv, &QPushButton::clicked, this, [this] {
            // The receivers on screen replace every server's: not when they were never read.
            if (!korv::recordguard(vaultrec).maystore())
                return;
            const korv::Quoted co = korv::sendable(QStringLiteral("Checkout report"), corecv->text());
            const korv::Quoted ci = korv::sendable(QStringLiteral("Checkin report"), cirecv->text());
            if (!co || !ci) {
                // Shows the first of the two that cannot be sent: the checkout receivers' error
                // where they fail, otherwise the checkin receivers'.
                error(co ? ci.error : co.error);
                return;
            }
            plat::StringGrid reply;
            korv::reportstored(
                mydocmd(u'V', QStringLiteral("J"), co.text, ci.text, {}, korv::Receiver::of(reply)).rc,
                QStringLiteral("The report receivers were not copied to the other servers"), mytcol());
        });
        // The request carries none of the fields above, so a site or user typed here but not yet
        // stored is not part of it.
        connect(sendnow, &QPushButton::clicked, this, [this] {
            plat::StringGrid reply;
            korv::reportstored(mydocmd(u'T', QStringLiteral("A"), {}, {}, {}, korv::Receiver::of(reply)).rc,
                               QStringLiteral("The file was not sent"), mytcol());
        });
    }
    // Opens on "Vaulting overview", the second tab added.
    tabs->setCurrentIndex(1);

    auto *buttons = new QDialogButtonBox(this);
    okbut = korv::addbutton(buttons, QStringLiteral("&Ok"), "okbut", QDialogButtonBox::AcceptRole);
    cancelbut =
        korv::addbutton(buttons, QStringLiteral("&Cancel"), "cancelbut", QDialogButtonBox::RejectRole);
    connect(okbut, &QPushButton::clicked, this, &Tvaultset_f::okbutClick);
    connect(cancelbut, &QPushButton::clicked, this, &QWidget::close);
    col->addWidget(buttons);
    // Needs all the controls to exist under their final names, the month frames included.
    sethelpkeys(this);
    vaulteditstate(false);
    // No job is chosen yet, so its controls stay disabled until initjob has filled them.
    jobenabled(false);
    Loaded();
}

// The bound controls in the order they are written back. Both check boxes of the checkout
// page's copy pool choices share bol[15]; the utilisation box is written after the FULL box, so
// it is the one that decides the stored value.
std::vector<korv::TagBinding> Tvaultset_f::bindings() const
{
    // Each entry ties a control to a tag, and localformshow loads by the same list that storedata
    // saves by, so a control added here is covered both ways. The text fields also carry the
    // caption the user knows them by. The choice between UNIX and Windows server is not here; both
    // methods handle it on their own.
    return {{retaindb, 111, QStringLiteral("Days to retain DB backups")},
            {retainsnap, 112, QStringLiteral("Days to retain DB snapshots")},
            {cofullcopy, 215, {}},
            {coxxcheck, 215, {}},
            {cofullprim, 216, {}},
            {usesftp, 217, {}},
            {shareplan, 219, {}},
            {codb, 221, {}},
            {cosnap, 222, {}},
            {cobackupset, 223, {}},
            {printrep, 224, {}},
            {mailrep, 225, {}},
            {coallcopy, 227, {}},
            {printplan, 230, {}},
            {mailplan, 231, {}},
            {ftpuser, 401, QStringLiteral("FTP user")},
            {ftppw, 402, QStringLiteral("FTP user password")},
            {instdir, 403, QStringLiteral("Installation directory")},
            {winshare, 404, QStringLiteral("Share name of installation directory")},
            {corecv, 405, QStringLiteral("Checkout report")},
            {cirecv, 406, QStringLiteral("Checkin report")},
            {rp1, 407, QStringLiteral("Receiver-1")},
            {rp2, 408, QStringLiteral("Receiver-2")},
            {imcust, 409, QStringLiteral("Customer number")},
            {planpath, 410, QStringLiteral("Store recovery plan on Windows share")}};
}

// Fills the window for the current server. The order matters: the months are set before the
// holidays are marked, the records are read before the library and vault lists that show them, and
// the copy of the vault list is taken before anything can change it.
void Tvaultset_f::localformshow()
{
    // Cleared for a fresh start, as loadjob does nothing while it is set.
    loadjoblistrunning = false;
    // The jobs are the target's: none of another server's stays on screen.
    currentjobname.clear();
    jobnamelab->setText(QStringLiteral("Job name : "));
    const QDate today = korv::clock().now().date();
    for (int i = 0; i < 3; ++i) {
        // Counting from the 1st gives each month in turn and carries over the year: on 20 November
        // 2024 the frames show November 2024, December 2024 and January 2025.
        const QDate m = QDate(today.year(), today.month(), 1).addMonths(i);
        months[i]->setmonth(m.month(), m.year());
    }
    plat::StringGrid reply;
    // Remembers whether the read succeeded. Storing the window and setting all servers both ask
    // this guard, since the days on screen replace the stored ones as a whole.
    m_holidaysread.setread(
        mydocmd(u'O', QStringLiteral("R"), {}, kHolidaysFile, {}, korv::Receiver::of(reply)).rc == 0);
    // After a failed read the frames show no days; the guard and the mark set below tell this
    // apart from a server that has no holidays.
    const QList<int> days = m_holidaysread.isread() ? korv::vaultholidays(reply.cell(0, 0)) : QList<int>();
    for (Tmonthdisplay_f *m : months) {
        m->setdays(days);
        korv::shownotread(m, !m_holidaysread.isread());
    }

    // Must come before the library list is refilled. The refill can call librarylistClick, which
    // first saves the controls into the entry libsel names; -1 makes it skip that, so that the
    // last server's values do not land in a library entry.
    libsel = -1;
    QStringList pools, prims, libs;
    // Choices that could not be read are told on the top bar.
    tellreadfailure(mylist_anything(
        QStringLiteral("select stgpool_name from stgpools where pooltype like 'COPY%'"), pools, {}));
    tellreadfailure(mylist_anything(
        QStringLiteral(
            "select stgpool_name from stgpools where (devclass<>'DISK' and not pooltype like 'COPY%')"),
        prims, {}));
    const korv::RequestResult libsread = mylist_anything(
        QStringLiteral("select library_name from libraries where library_type<>'MANUAL'"), libs, {});
    tellreadfailure(libsread);
    setitems(copools, pools);
    setitems(primpools, prims);
    setitems(liblist, libs);
    cilibrary->clear();
    cilibrary->addItems(libs);

    // Each record counts only when read whole; one that was not is never stored, and is told.
    for (tsettingsrec *rec : {static_cast<tsettingsrec *>(&vaultrec), static_cast<tsettingsrec *>(&vaultctrl),
                              static_cast<tsettingsrec *>(&setrec)})
        korv::reportread(korv::downloadrecord(*rec, mytcol(), mytserv(), this),
                         korv::recordguard(*rec).what(), mytcol());
    // Keeps the vault list as it was read. storedata compares the edited list with this copy to
    // find out what this window changed.
    m_vaultsread = vaultctrl;
    // The five provider fields live in the global settings: texts 13, 15 and 16, number 26 and
    // flag 53. storedata writes the same five indexes.
    imsite->setText(setrec.str(13));
    imuser->setText(setrec.str(15));
    impw->setText(setrec.str(16));
    // An hour outside 0 to 23 would leave the box empty and later be stored as -1; the clamp shows
    // the nearest hour instead.
    imhour->setCurrentIndex(std::clamp(setrec.intv(26), 0, 23));
    imsecure->setChecked(setrec.bol(53));

    // Libraries no longer defined leave the settings; not when the libraries were not read, which
    // would take every library out of them.
    if (libsread.complete())
        vaultrec.cleanlibraries(libs);
    if (liblist->count() > 0)
        liblist->setCurrentRow(0);
    // Called directly as well, because selecting row 0 gives no signal if it was the current row
    // already. A second run is harmless: it saves what was just shown and shows it again. With no
    // libraries it returns early.
    librarylistClick();
    QStringList oldcopy, oldprim;
    // Ten entries each for copypools and primary pools. Blank entries are left out, so gaps close
    // up: with entries 0 and 3 in use the list shows two rows. A job chosen later replaces both
    // lists.
    for (int k = 0; k < 10; ++k) {
        if (!vaultrec.str(tvaultrec::strOldCopyFirst + k).isEmpty())
            oldcopy.append(vaultrec.str(tvaultrec::strOldCopyFirst + k));
        if (!vaultrec.str(tvaultrec::strOldPrimFirst + k).isEmpty())
            oldprim.append(vaultrec.str(tvaultrec::strOldPrimFirst + k));
    }
    setitems(cocopy, oldcopy);
    setitems(coprim, oldprim);
    korv::TagRecords recs;
    recs.vault = &vaultrec;
    // Fills the controls named in bindings from the record just read.
    korv::tagload(bindings(), korv::TagWindow::Vault, recs);
    (vaultrec.bol(tvaultrec::bolUnix) ? unixserver : winserver)->setChecked(true);
    // Needs both records: the vaults come from the vault list, the one chosen as default from the
    // vault settings.
    fillvaultlist();
    m_read = true;
}

void Tvaultset_f::buildcontent()
{
    // A rebuild lists the jobs again; the job on screen stays with what was typed into it.
    loadjoblist(currentjobname.isEmpty());
}

// The number of the vault chosen in the box, which is kept as the entry's data because numbers can
// have gaps: with vaults 1 and 4 in use, index 1 gives 4. Without a choice it gives -1.
int Tvaultset_f::selectedvault(const QComboBox *combo) const
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
}

bool Tvaultset_f::savedata()
{
    // Whatever breaks while storing is traced and told; the window stays open with its data.
    try {
        return storedata();
    } catch (const std::exception &e) {
        tracelog(QStringLiteral("vaultset savedataexception : ") + QString::fromUtf8(e.what()));
        error(QStringLiteral("The vaulting settings could not be stored: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Gathers the controls, merges them with what the collector holds now and sends three records and
// then the holidays. All checks and both repeated reads come before the first upload, so a refused
// field or a failed read stores nothing. Once the sending has begun, a failure stops it there and
// leaves what was already sent.
bool Tvaultset_f::storedata()
{
    tracelog(QStringLiteral("vaultset savedata start"));
    // Everything below is stored whole: nothing is stored unless all of it was read.
    for (const korv::ReadGuard &g : {korv::recordguard(vaultrec), korv::recordguard(vaultctrl),
                                     korv::recordguard(setrec), m_holidaysread})
        if (!g.maystore())
            return false;
    // Done in the fields themselves and before tagsave reads them, so that the user sees the paths
    // as they are stored.
    winshare->setText(chopbackslash(winshare->text()));
    planpath->setText(chopbackslash(planpath->text()));
    korv::TagRecords recs;
    // The fields go into a copy: if one is refused halfway, vaultrec keeps its old contents.
    tvaultrec work = vaultrec;
    recs.vault = &work;
    const std::vector<korv::TagBinding> bound = bindings();
    for (const korv::TagBinding &b : bound)
        tracelog(QStringLiteral("vaultset savedata 1 : %1").arg(b.tag));
    // The text tells which entry was refused and why; an empty text means that all were taken.
    const QString refused = korv::tagsave(bound, korv::TagWindow::Vault, recs);
    if (!refused.isEmpty()) {
        error(refused);
        return false;
    }
    // This choice is not among the bindings, so it is written separately, as it is read separately
    // in localformshow.
    work.setBol(tvaultrec::bolUnix, unixserver->isChecked());
    tracelog(QStringLiteral("vaultset savedata 2"));
    // The box is empty when the default vault is no longer in the list, for instance after it was
    // deleted. The first vault then takes its place; with no vaults at all the stored number is
    // left as it is.
    if (defvault->currentIndex() < 0 && defvault->count() > 0)
        defvault->setCurrentIndex(0);
    if (defvault->currentIndex() >= 0)
        work.setIntv(tvaultrec::intDefaultVault, selectedvault(defvault));
    tracelog(QStringLiteral("vaultset savedata 3"));
    // The checked copy becomes the window's record only now that all fields have been accepted.
    std::swap(work, vaultrec);
    // Writes the library on screen straight into vaultrec, so it has to follow the swap; before
    // it, the values would go out with the old record and be lost.
    savelibrary();
    tracelog(QStringLiteral("vaultset savedata 4"));

    // The vault list belongs to the whole collector: read it again just before storing and
    // put only this window's changes into it, so that a vault another console added or changed
    // meanwhile stays.
    tvaultctrl freshvaults;
    if (!korv::reportread(korv::downloadrecord(freshvaults, mytcol(), mytserv(), this),
                          korv::recordguard(freshvaults).what(), mytcol()))
        return false;
    // A merge of three lists: the collector's as it is now, the one read when the window was
    // filled, and the one edited here. The difference between the last two is this window's
    // change. The result is in freshvaults, which is what gets uploaded.
    const korv::VaultListMerge merged = korv::mergevaultlist(freshvaults, m_vaultsread, vaultctrl);
    if (!merged.ok) {
        error(QStringLiteral("Another console has added vaults meanwhile: all vault numbers from 1 to 29 "
                             "are in use, so the new vaults cannot be stored. Nothing is stored."));
        return false;
    }
    // A vault added here may get another number when another console took its number meanwhile. If
    // 5 moved to 6 and the default was 5, the default must become 6, or it would point to the
    // other console's vault.
    for (const auto &[from, to] : merged.moved)
        if (vaultrec.intv(tvaultrec::intDefaultVault) == from)
            vaultrec.setIntv(tvaultrec::intDefaultVault, to);

    // The global settings are shared with the global settings window: read them again just
    // before storing, so that only the provider's five fields change.
    tsetrec fresh;
    if (!korv::reportread(korv::downloadrecord(fresh, mytcol(), mytserv(), this),
                          korv::recordguard(fresh).what(), mytcol()))
        return false;
    // setStr reports a text it cannot take. The test comes before the uploads, so a password that
    // is too long does not leave the vault settings stored without the rest.
    if (!fresh.setStr(13, imsite->text()) || !fresh.setStr(15, imuser->text()) ||
        !fresh.setStr(16, impw->text())) {
        error(QStringLiteral(
            "The Iron Mountain site, user and password take at most 80 characters that can be sent "
            "to the collector."));
        return false;
    }
    fresh.setBol(53, imsecure->isChecked());
    fresh.setIntv(26, imhour->currentIndex());

    const QList<int> days = holidays();
    const int slot = mytservnum();
    // The records in the order they are sent. The text completes the error message, and the step
    // is the number in the trace, which goes on from the four steps above.
    const struct
    {
        const tsettingsrec *rec;
        const char *what;
        int step;
    } uploads[] = {
        {&vaultrec, "vaulting settings", 5}, {&freshvaults, "vault list", 6}, {&fresh, "global settings", 7}};
    for (const auto &u : uploads) {
        const int rc = korv::uploadrecord(*u.rec, mytcol(), slot, mytserv());
        if (rc != 0) {
            error(QStringLiteral("The %1 could not be stored (return code %2).")
                      .arg(QLatin1String(u.what))
                      .arg(rc));
            return false;
        }
        tracelog(QStringLiteral("vaultset savedata %1").arg(u.step));
    }
    // The window's copy follows what was stored, including fields the global settings window may
    // have changed since this one was opened.
    setrec = fresh;
    // The lists show the vault list as stored (a window kept open by "Test access" goes on
    // from it).
    vaultctrl = freshvaults;
    // The stored list is the new starting point; without this a second store would take the
    // changes already stored for new ones.
    m_vaultsread = freshvaults;
    // fillvaultlist prefers the vault chosen in the box to the one in the record. Emptying the
    // choice makes it take the record's number, which may have moved in the merge.
    defvault->setCurrentIndex(-1);
    fillvaultlist();
    plat::StringGrid reply;
    // The same request that stores a job file. It comes last, so when it fails the three records
    // are already stored, and the window stays open for another try.
    if (const int rc = mydocmd(u'P', QStringLiteral("L"), kHolidaysFile, korv::vaultholidaystext(days), {},
                               korv::Receiver::of(reply))
                           .rc;
        rc != 0) {
        error(QStringLiteral("The holidays could not be stored (return code %1).").arg(rc));
        return false;
    }
    tracelog(QStringLiteral("vaultset savedata 8"));
    tracelog(QStringLiteral("vaultset savedata end"));
    return true;
}

// Closes the window only after everything was stored. While a request is running the click is
// ignored, so a second press does not store twice.
void Tvaultset_f::okbutClick()
{
    if (!busy() && savedata())
        close();
}

// Stores the whole window first, because the test request carries none of the fields on the page.
// Changes on other tabs are therefore stored too, and a refused field anywhere stops the test.
void Tvaultset_f::testaccess(bool unix)
{
    if (!savedata())
        return;
    plat::StringGrid reply;
    // The results are shown only if the request succeeded and the reply's tag is above 0;
    // otherwise the log window is not opened.
    if (!korv::reportstored(mydocmd(u'U', unix ? QStringLiteral("G") : QStringLiteral("H"), {}, {}, {},
                                    korv::Receiver::of(reply))
                                .rc,
                            QStringLiteral("The access test was not run"), mytcol()) ||
        reply.tag() <= 0)
        return;
    // The log window is shared, so lines of an earlier use are removed first.
    genlog_f()->clearlines();
    genlog_f()->addline(reply.cell(0, 0));
    genlog_f()->display(unix ? QStringLiteral("Results from FTP connection test")
                             : QStringLiteral("Results from Windows access connection test"));
}

// --- libraries -------------------------------------------------------------------------------

void Tvaultset_f::savelibrary()
{
    // libsel is the entry whose values the controls show; it is -1 before a library is chosen and
    // for a library that got no entry. Returning here keeps the controls' values out of the record
    // in both cases.
    if (libsel < 1)
        return;
    vaultrec.setLibInUse(libsel, true);
    bool ok = false;
    const int slots = ioslots->text().trimmed().toInt(&ok);
    // Anything that is not a whole number counts as 0: an empty field, letters, or a number too
    // large for an int. Blanks around a number do not matter: " 12 " gives 12.
    vaultrec.setLibIoSlots(libsel, ok ? slots : 0);
    for (int i = 0; i < 3; ++i)
        if (handling[i]->isChecked())
            vaultrec.setLibHandling(libsel, i + 1);
}

void Tvaultset_f::librarylistClick()
{
    // Has to be first: the controls and libsel still belong to the library chosen before, and from
    // here on both change.
    savelibrary();
    if (!liblist->currentItem())
        return;
    const QString name = liblist->currentItem()->text();
    // Gives the entry that holds this library, or a free one if it has none yet. The comparison of
    // the names below tells the two apart.
    const int k = vaultrec.libslot(name);
    if (k < 0) {
        // All ten entries are taken: this library gets no settings.
        libsel = -1;
        return;
    }
    libsel = k;
    if (vaultrec.libName(k) != name) {
        // A free entry holds whatever another library or nobody left there: the library that
        // takes it starts from no I/O slots, its handling not yet set.
        vaultrec.setLibIoSlots(k, 0);
        vaultrec.setLibHandling(k, 0);
        handling[0]->setChecked(true);
    }
    // Entry and name are taken as soon as the library is shown, so merely selecting a library
    // gives it an entry in the settings that Ok will store.
    vaultrec.setLibInUse(k, true);
    vaultrec.setLibName(k, name.left(tvaultrec::libNameLen));
    ioslots->setText(QString::number(vaultrec.libIoSlots(k)));
    // An entry just taken has handling 0, which leaves the first button chosen above; the next
    // savelibrary then stores it as 1.
    const int h = vaultrec.libHandling(k);
    if (h >= 1 && h <= 3)
        handling[h - 1]->setChecked(true);
    refreshoverview();
}

// --- vaults ----------------------------------------------------------------------------------

void Tvaultset_f::fillvaultlist()
{
    // The choices are kept by vault number, as the indexes shift when a vault is added or removed.
    // A default chosen on screen but not yet stored goes before the one in the record.
    const int keepdefault =
        defvault->currentIndex() >= 0 ? selectedvault(defvault) : vaultrec.intv(tvaultrec::intDefaultVault);
    // The vault of the job on screen, or -1 if there is none; it must be taken before the box is
    // cleared.
    const int keepjob = selectedvault(covault);
    vaultlist->clear();
    defvault->clear();
    covault->clear();
    for (int n : vaultctrl.inusevaults()) {
        auto *item = new QListWidgetItem(vaultctrl.name(n), vaultlist);
        item->setData(Qt::UserRole, n);
        defvault->addItem(vaultctrl.name(n), n);
        covault->addItem(vaultctrl.name(n), n);
    }
    if (vaultlist->count() > 0) {
        vaultlist->setCurrentRow(0);
        // Set here as well, because the handler of the list leaves the description alone while a
        // vault is being edited.
        vaultdesc->setPlainText(vaultctrl.desc(vaultlist->item(0)->data(Qt::UserRole).toInt()));
    }
    // A vault that is gone is not found, and -1 leaves the box without a choice instead of sliding
    // to another vault unnoticed.
    defvault->setCurrentIndex(defvault->findData(keepdefault));
    covault->setCurrentIndex(covault->findData(keepjob));
    refreshoverview();
}

// Redraws the cycle from the records held in the window, so changes that are not yet stored show
// at once.
void Tvaultset_f::refreshoverview()
{
    if (!overview)
        return;
    // The choice on screen counts before the stored one. The box can be empty while it is being
    // refilled, and then the record's number is used.
    const int def =
        defvault->currentIndex() >= 0 ? selectedvault(defvault) : vaultrec.intv(tvaultrec::intDefaultVault);
    overview->setDrawing(korv::vaultdrawing(korv::vaultdrawinput(vaultrec, vaultctrl, def)));
}

// Switches the vault editor on or off. Leaving it also ends the mode for a new vault; entering it
// does not touch that flag, so addvaultClick and editvaultClick set it themselves after this call.
void Tvaultset_f::vaulteditstate(bool editing)
{
    vaultname->setVisible(editing);
    vaultdesc->setEnabled(editing);
    savevault->setVisible(editing);
    cancelvault->setVisible(editing);
    if (!editing)
        vaultnewmode = false;
}

void Tvaultset_f::addvaultClick()
{
    vaultname->clear();
    vaultdesc->clear();
    vaulteditstate(true);
    vaultnewmode = true;
}

void Tvaultset_f::editvaultClick()
{
    if (!vaultlist->currentItem())
        return;
    const int n = vaultlist->currentItem()->data(Qt::UserRole).toInt();
    // This vault can be neither edited nor deleted; the first default vault can be edited but not
    // deleted.
    if (n == tvaultctrl::lastDefault) {
        error(QStringLiteral("You are not allowed to change this vault"));
        return;
    }
    vaultname->setText(vaultctrl.name(n));
    vaultdesc->setPlainText(vaultctrl.desc(n));
    vaulteditstate(true);
    vaultnewmode = false;
}

void Tvaultset_f::savevaultClick()
{
    const QString name = vaultname->text().trimmed();
    if (name.isEmpty()) {
        error(QStringLiteral("You must enter a name for the vault"));
        return;
    }
    int n = -1;
    // A new vault takes a free number, an edited one keeps the number of its row. The number is
    // what servers and jobs refer to, so renaming a vault leaves those references intact.
    if (vaultnewmode)
        n = vaultctrl.freenumber();
    else if (vaultlist->currentItem())
        n = vaultlist->currentItem()->data(Qt::UserRole).toInt();
    if (n < 0 || n >= tvaultctrl::lastDefault) {
        error(QStringLiteral("All vault numbers from 1 to 29 are in use, so no vault can be added."));
        return;
    }
    // Both setters refuse a text that does not fit. The vault is marked as in use only after both
    // succeeded, so a refused new vault does not appear in the lists.
    if (!vaultctrl.setName(n, name) || !vaultctrl.setDesc(n, vaultdesc->toPlainText())) {
        error(QStringLiteral(
            "The vault name takes at most 40 and the description at most 255 characters that can be "
            "sent to the collector."));
        return;
    }
    vaultctrl.setInuse(n, true);
    // Comes before the refill, so that the list's handler again shows the description of the row
    // selected there.
    vaulteditstate(false);
    fillvaultlist();
}

// Asks the collector whether a server still uses the vault, then takes it out of the window's own
// list. The collector's list changes only when the window is stored.
void Tvaultset_f::delvaultClick()
{
    if (!vaultlist->currentItem())
        return;
    const int n = vaultlist->currentItem()->data(Qt::UserRole).toInt();
    if (n == tvaultctrl::firstDefault || n == tvaultctrl::lastDefault) {
        error(QStringLiteral("You are not allowed to delete the default vault"));
        return;
    }
    plat::StringGrid reply;
    // If the question could not be put, the vault stays: without an answer it may still be in use.
    if (mydocmd(u'Y', QStringLiteral("A"), QString::number(n), {}, {}, korv::Receiver::of(reply)).rc != 0)
        return;
    if (reply.cell(0, 0).trimmed() == u"INUSE") {
        error(QStringLiteral("There are still one or more servers using this vault, you cannot delete it"));
        return;
    }
    // Only the mark is taken off; the number is then free for a new vault.
    vaultctrl.setInuse(n, false);
    fillvaultlist();
}

// --- jobs ------------------------------------------------------------------------------------

void Tvaultset_f::loadjoblist(bool andjob)
{
    // Filling the grid moves its current row, which would make loadjob read a job and write over
    // what the user has typed. The flag holds that back until the list is complete.
    loadjoblistrunning = true;
    {
        // The scope lives in a block of its own, so that it ends while the flag is still set.
        korv::BuildScope scope(*this);
        const korv::RequestResult r =
            jobs->report(scope, mydocmd(u'Q', QStringLiteral("K"), QStringLiteral("B"), {}, {},
                                        korv::Receiver::of(jobs->newrows())));
        if (r.rc != 0)
            tracelog(QStringLiteral("loadjoblist error : return code %1").arg(r.rc));
        // The job list's status line hides behind its tab: the top bar names the failure too.
        scope.take(r);
        jobs->show();
        // The list follows the job on screen where it lists it.
        const int row = currentjobname.isEmpty() ? -1 : jobs->hg->locaterow(kJobFileCol, currentjobname);
        if (row >= 0)
            jobs->hg->selectrow(row);
    }
    loadjoblistrunning = false;
    // A row with neither description nor file name is no job, as in an empty list; then nothing is
    // loaded.
    if (andjob && (!jobs->hg->cell(0).isEmpty() || !jobs->hg->cell(kJobFileCol).isEmpty()))
        loadjob();
}

void Tvaultset_f::jobenabled(bool on)
{
    // "New job" and "Delete job" are not in this list: they have to work while no job is loaded,
    // and the first is the way to get one.
    for (QWidget *w : std::initializer_list<QWidget *>{schedgroup, jobpages, jobactive, savejob, jobdesc})
        w->setEnabled(on);
}

// Puts a complete set of defaults on screen. Both loading and creating a job begin here, so
// nothing of the job shown before remains.
void Tvaultset_f::initjob()
{
    const tvaultjob defaults;
    jobtocontrols(defaults);
    // Set directly, because jobtocontrols writes the retain days only for a release job.
    retaindb->setText(defaults.retaindb);
    retainsnap->setText(defaults.retainsnap);
    // If the default vault is not in the list, findData gives -1 and the first vault is chosen.
    // This comes after jobtocontrols, which sets the box from the blank job.
    if (covault->count() > 0)
        covault->setCurrentIndex(std::max(0, covault->findData(vaultrec.intv(tvaultrec::intDefaultVault))));
    cilibrary->setCurrentIndex(cilibrary->count() > 0 ? 0 : -1);
    jobpages->setCurrentIndex(0);
    jobenabled(true);
}

// The counterpart of jobfromcontrols: a field added to one belongs in the other, or saving a job
// would lose it. Values from a file are fitted to what the controls can show, so a job with odd
// values may change when it is saved again.
void Tvaultset_f::jobtocontrols(const tvaultjob &j)
{
    jobdesc->setText(j.desc);
    jobactive->setChecked(j.active);
    // A type outside 1 to 5 leaves the button that was chosen before, normally the one initjob
    // set.
    if (j.schtype >= 1 && j.schtype <= 5)
        sched[j.schtype - 1]->setChecked(true);
    wday->setCurrentIndex(std::clamp(j.schwday, 0, 6));
    // Clamped to a real day first, then turned into an index: day 31 gives 30, and both 0 and 1
    // give 0.
    mday->setCurrentIndex(std::clamp(j.schmday, 1, 31) - 1);
    hour->setCurrentIndex(std::clamp(j.hour, 0, 23));
    // Rounded down to the step of the list: minute 37 gives index 7, which shows 35 and is saved
    // as 35.
    minute->setCurrentIndex(std::clamp(j.minute / 5, 0, 11));
    coallcopy->setChecked(j.coallcopy);
    cofullcopy->setChecked(j.cofullcopy);
    coxxcheck->setChecked(j.coxxcopycheck);
    coxxvalue->setValue(j.coxxcopyvalue);
    setitems(cocopy, j.cocopy);
    cofullprim->setChecked(j.cofullprim);
    setitems(coprim, j.coprim);
    codb->setChecked(j.codb);
    cosnap->setChecked(j.cosnap);
    cobackupset->setChecked(j.cobackupset);
    cowait->setCurrentIndex(std::clamp(j.cowait, 0, 7));
    coironm->setChecked(j.coironm);
    // A vault that is no longer defined leaves the box empty, and the job would then be saved with
    // vault -1.
    covault->setCurrentIndex(covault->findData(j.covault));
    recopy->setChecked(j.recopy);
    reprim->setChecked(j.reprim);
    redb->setChecked(j.redb);
    resnap->setChecked(j.resnap);
    // Only a release job has retain days of its own; another job keeps those initjob set.
    if (j.job == tvaultjob::Release) {
        retaindb->setText(j.retaindb);
        retainsnap->setText(j.retainsnap);
    }
    reironm->setChecked(j.reironm);
    // Without a name the library chosen by initjob stays. A library that no longer exists empties
    // the box, and savejobClick then refuses a checkin job until one is chosen.
    if (!j.cilibrary.isEmpty())
        cilibrary->setCurrentIndex(cilibrary->findText(j.cilibrary));
    ciioscratch->setChecked(j.ciioscratch);
    ciiopriv->setChecked(j.ciiopriv);
    cilibscratch->setChecked(j.cilibscratch);
    cilibpriv->setChecked(j.cilibpriv);
    cibar->setChecked(j.cibar);
    cirangefrom->setText(j.cirangefrom);
    cirangeto->setText(j.cirangeto);
}

// Collects the controls of all job pages, whatever the type of the job, and checks nothing;
// savejobClick does the checks on the result.
tvaultjob Tvaultset_f::jobfromcontrols() const
{
    tvaultjob j;
    // The buttons share one group box, so at most one is checked; the type is its place plus one,
    // the reverse of jobtocontrols.
    for (int i = 0; i < 5; ++i)
        if (sched[i]->isChecked())
            j.schtype = i + 1;
    j.schwday = wday->currentIndex();
    j.schmday = mday->currentIndex() + 1;
    j.hour = hour->currentIndex();
    j.minute = minute->currentIndex() * 5;
    j.desc = jobdesc->text().trimmed();
    j.active = jobactive->isChecked();
    // The type of a job is the page in front. Changing the page of a loaded job and saving it
    // therefore changes its type.
    j.job = jobpages->currentIndex() + 1;
    j.coallcopy = coallcopy->isChecked();
    j.cofullcopy = cofullcopy->isChecked();
    j.coxxcopycheck = coxxcheck->isChecked();
    j.coxxcopyvalue = coxxvalue->value();
    j.cocopy = items(cocopy);
    j.cofullprim = cofullprim->isChecked();
    j.coprim = items(coprim);
    j.codb = codb->isChecked();
    j.cosnap = cosnap->isChecked();
    j.cobackupset = cobackupset->isChecked();
    j.cowait = cowait->currentIndex();
    j.coironm = coironm->isChecked();
    j.covault = selectedvault(covault);
    j.recopy = recopy->isChecked();
    j.reprim = reprim->isChecked();
    j.redb = redb->isChecked();
    j.resnap = resnap->isChecked();
    j.retaindb = retaindb->text();
    j.retainsnap = retainsnap->text();
    j.reironm = reironm->isChecked();
    j.cilibrary = cilibrary->currentText();
    j.ciioscratch = ciioscratch->isChecked();
    j.ciiopriv = ciiopriv->isChecked();
    j.cilibscratch = cilibscratch->isChecked();
    j.cilibpriv = cilibpriv->isChecked();
    j.cibar = cibar->isChecked();
    j.cirangefrom = cirangefrom->text();
    j.cirangeto = cirangeto->text();
    return j;
}

void Tvaultset_f::loadjob()
{
    // The row is moving because the list is being filled, not because the user chose a job.
    if (loadjoblistrunning)
        return;
    currentjobname = jobs->hg->cell(kJobFileCol);
    if (currentjobname.isEmpty())
        return;
    // Defaults first, then the job over them: if the read fails, the screen does not show the
    // values of the job chosen before under this job's name.
    initjob();
    jobnamelab->setText(QStringLiteral("Job name : ") + currentjobname);
    const korv::Quoted file = korv::sendable(QStringLiteral("Job file"), currentjobname);
    plat::StringGrid reply;
    // The job is stored back whole from the controls: a job that was not read keeps the
    // defaults on screen and is never stored over the collector's.
    m_jobread.setwhat(QStringLiteral("The vaulting job ") + currentjobname);
    // If the file name cannot be sent, the && ends here without a request, and the job counts as
    // not read.
    m_jobread.setread(
        file &&
        korv::reportread(mydocmd(u'O', QStringLiteral("R"), {}, file.text, {}, korv::Receiver::of(reply)).rc,
                         m_jobread.what(), mytcol()));
    if (!m_jobread.isread())
        return;
    tvaultjob job;
    // Vault and library are set before reading, so that they are in place for a job text that
    // names neither.
    job.covault = vaultrec.intv(tvaultrec::intDefaultVault);
    job.cilibrary = cilibrary->currentText();
    korv::readvaultjob(reply.cell(0, 0), job, vaultctrl, vaultrec.intv(tvaultrec::intDefaultVault));
    jobtocontrols(job);
    // Type 1 is page 0. Any other number leaves the first page, which initjob has chosen.
    if (job.job >= 1 && job.job <= 4)
        jobpages->setCurrentIndex(job.job - 1);
}

// Gets a file name from the collector and starts a job with defaults under it. The job is not in
// the list until it is saved; choosing another row before that drops it.
void Tvaultset_f::newjobClick()
{
    plat::StringGrid reply;
    if (!korv::reportread(
            mydocmd(u'Q', QStringLiteral("K"), QStringLiteral("A"), {}, {}, korv::Receiver::of(reply)).rc,
            QStringLiteral("The file name for a new job"), mytcol()))
        return;
    const QString name = reply.cell(0, 0).trimmed();
    if (name.isEmpty()) {
        error(QStringLiteral("The collector gave no file name for a new job, so no job was created."));
        return;
    }
    // From here on "Save job" writes to this name, whatever row the list has selected.
    currentjobname = name;
    jobnamelab->setText(QStringLiteral("Job name : ") + currentjobname);
    initjob();
    // A new job: nothing is kept under its name yet.
    m_jobread.setwhat(QStringLiteral("The vaulting job ") + currentjobname);
    // There is nothing to read for a new job, so the guard is opened; otherwise savejobClick would
    // refuse the first save.
    m_jobread.setread(true);
}

void Tvaultset_f::savejobClick()
{
    // A job that could not be read shows defaults, and saving them would replace the real job.
    if (currentjobname.isEmpty() || !m_jobread.maystore())
        return;
    const tvaultjob job = jobfromcontrols();
    // A checkout job names its vault from the vault list and the vault settings: not when they
    // were not read, which would store a vault the job never had.
    if (job.job == tvaultjob::Checkout &&
        (!korv::recordguard(vaultctrl).maystore() || !korv::recordguard(vaultrec).maystore()))
        return;
    // The description was trimmed when it was collected, so blanks alone do not pass.
    if (job.desc.isEmpty()) {
        error(QStringLiteral("You must enter a description"));
        return;
    }
    if (job.job == tvaultjob::Checkin) {
        // Empty when no library is defined or when the job's library was not found on loading.
        if (job.cilibrary.isEmpty()) {
            error(QStringLiteral("You must select a library to perform the checkin"));
            return;
        }
        if (!job.ciioscratch && !job.ciiopriv && !job.cilibscratch && !job.cilibpriv) {
            error(QStringLiteral("You must select at least one checkin activity"));
            return;
        }
    }
    // Turns the job into the text of its file, or gives an error text; nothing is sent in that
    // case.
    const korv::VaultJobText text = korv::vaultjobtext(job);
    if (!text.error.isEmpty()) {
        error(text.error);
        return;
    }
    const korv::Quoted file = korv::sendable(QStringLiteral("Job file"), currentjobname);
    const korv::Quoted body = korv::storedtext(QStringLiteral("Job"), text.text);
    if (!file || !body) {
        // Shows one error: that of the file name if it has one, otherwise that of the job text.
        error(file ? body.error : file.error);
        return;
    }
    plat::StringGrid reply;
    // A new job and a changed one go the same way: the text is stored whole under the file name.
    if (!korv::reportstored(
            mydocmd(u'P', QStringLiteral("L"), file.text, body.text, {}, korv::Receiver::of(reply)).rc,
            QStringLiteral("The job was not saved"), mytcol()))
        return;
    // Shows the stored job in the list; the list selects the row of the job on screen again.
    loadjoblist();
}

// Deletes the job of the selected row, which need not be the job on screen: after "New job" the
// list still has its old row selected.
void Tvaultset_f::deljobClick()
{
    const korv::Quoted file = korv::sendable(QStringLiteral("Job file"), jobs->hg->cell(kJobFileCol));
    if (!file || file.text.isEmpty())
        return;
    plat::StringGrid reply;
    korv::reportstored(mydocmd(u'V', QStringLiteral("Y"), file.text, {}, {}, korv::Receiver::of(reply)).rc,
                       QStringLiteral("The job was not deleted"), mytcol());
    // Done after a failure as well, so that the list shows what the collector really has.
    loadjoblist();
}

// Adds the chosen pool to the job's list. The list of existing pools is left as it is, so a pool
// that is already taken can still be chosen there.
void Tvaultset_f::addpool(QListWidget *from, QListWidget *to, bool copy)
{
    // Ten is also the number of entries the vault settings have for each kind of pool. The limit
    // is tested first, so with ten pools the warning comes even if none is selected.
    if (to->count() >= 10) {
        plat::showMessage(
            QStringLiteral("Warning"),
            copy ? QStringLiteral("You can only define 10 specific copypools, consider using the \"All "
                                  "copypools\" option")
                 : QStringLiteral("You can only define 10 specific primary pools"));
        return;
    }
    if (!from->currentItem())
        return;
    const QString pool = from->currentItem()->text();
    // A pool that is already in the list is passed over without a message.
    if (!items(to).contains(pool))
        to->addItem(pool);
}

// --- holidays --------------------------------------------------------------------------------

QList<int> Tvaultset_f::holidays() const
{
    // Joins the marks of the three frames, earliest month first and by day within each. Dates
    // outside the three months shown are not in the list, so storing it replaces the file by these
    // months alone.
    QList<int> days;
    for (const Tmonthdisplay_f *m : months)
        m->getdays(days);
    return days;
}

void Tvaultset_f::allholidaysClick()
{
    // The days on screen replace every server's holidays: not when this server's were not read.
    if (!m_holidaysread.maystore())
        return;
    // Sends the days as they are on screen, including marks not yet stored with Ok. The text is
    // made in the same way as for a single server; only the request differs.
    plat::StringGrid reply;
    korv::reportstored(mydocmd(u'V', QStringLiteral("Z"), kHolidaysFile, korv::vaultholidaystext(holidays()),
                               {}, korv::Receiver::of(reply))
                           .rc,
                       QStringLiteral("The holidays were not set on every server"), mytcol());
}
