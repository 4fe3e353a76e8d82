/*
 * Runs the window that shows and edits the global settings held by a collector, on eleven pages
 * chosen from a tree. The constructor builds the pages; localformshow then downloads five records,
 * the message filter list and the web user list and spreads them over the controls. Controls with
 * a tag are loaded and stored in bulk through m_tags, the others by hand. Record saves work on a
 * copy that replaces the member once its upload returned 0. Ok stores the general record and the
 * filters; groups, periodic checks, additional texts and web users are stored by their own
 * buttons.
 */
#include "shell/globsettings.h"

#include "core/passwordedit.h"
#include "core/picklisttable.h"
#include "core/request.h"
#include "display/comboframe.h"
#include "display/headgrid.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/drepservsel.h"
#include "shell/edwebuser.h"
#include "shell/setlogic.h"
#include "shell/specmsgrecv.h"
#include "wire/commatext.h"
#include "wire/globmod.h"
#include "wire/trace.h"
#include "wire/utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One number ties four things together: the index into kPageNames, the index into kNodeTexts, the
// value stored in the tree node and the position in the notebook. A page inserted in one place
// only would make the tree open the wrong page, so both tables and the build calls in the
// constructor change together.
constexpr int kPages = 11;
const char *const kPageNames[kPages] = {"dailyreplimits",
                                        "dailyreptimings",
                                        "dailyreponeperserver",
                                        "dailyrepconsolidated",
                                        "mail",
                                        "messages",
                                        "misc",
                                        "perchecks",
                                        "addtext",
                                        "accounting",
                                        "webcust"};
const char16_t *const kNodeTexts[kPages] = {u"Daily report limits/settings",
                                            u"Daily report timings",
                                            u"Daily report receivers (one report per server)",
                                            u"Daily report receivers (consolidated report)",
                                            u"Mail server setup",
                                            u"Message handling",
                                            u"Other settings",
                                            u"Periodic checking",
                                            u"Additional report text",
                                            u"Accounting",
                                            u"Web access"};
// Index of "addtext" in kPageNames, so it has to move with the tables above. The tree handler
// compares the chosen node with it because the text of this page is read when the page is opened
// and not in localformshow.
constexpr int kAddTextPage = 8;
// The highlight colours of the filter memos B..E (A has none).
constexpr uint32_t kFilterColours[5] = {0, 0xCCFFCC, 0xCCFFFF, 0xBBBBFF, 0xFFCCCC};

const QString kInfo = QStringLiteral("Info");
const QString kError = QStringLiteral("Error");
const QString kSaved = QStringLiteral("Settings has been saved");
const QString kReceiversTooLong = QStringLiteral(
    "The receivers do not fit in 1023 characters or hold characters that cannot be sent; nothing was saved");

// The position in the list is the hour itself, 7 giving "07:00". A combo filled from here
// therefore has an index equal to its hour, which lets setallbutClick copy a plain index from one
// combo to another.
QStringList hourItems()
{
    QStringList items;
    for (int h = 0; h < 24; ++h)
        items.append(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    return items;
}

// Trims the lines and drops the blank ones, so "ops", an empty line and "  dba " come back as the
// two entries "ops" and "dba". Order is kept and duplicates stay. An empty memo gives an empty
// list.
QStringList memoLines(const QPlainTextEdit *memo)
{
    QStringList out;
    for (const QString &l : memo->toPlainText().split(u'\n'))
        if (!l.trimmed().isEmpty())
            out.append(l.trimmed());
    return out;
}

// Takes the first rows entries of drepopts. Both group pages start at row 0, so the options meant
// for the consolidated report have to be the leading part of that table, and rows must not exceed
// its size.
void fillOptions(QListWidget *list, int rows)
{
    for (int r = 0; r < rows; ++r) {
        const tdrepopt &o = drepopts[size_t(r)];
        auto *it = new QListWidgetItem(QString::fromUtf16(o.text), list);
        if (o.header) {
            QFont f = it->font();
            f.setBold(true);
            it->setFont(f);
            // Without the checkable flag and a check state a heading shows no box. showOptions
            // sets a check state on rows whose opt is not negative, so a heading needs a negative
            // opt to stay that way.
            it->setFlags(Qt::ItemIsEnabled);
        } else {
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        // The option number travels with the row. showOptions and storeOptions find the flag in
        // the record through it and not through the row number, which the headings shift.
        it->setData(Qt::UserRole, o.opt);
    }
}

// Sets the boxes from the flags of group g, counted from 0. Rows with a negative opt have no flag
// in the record and are passed over.
void showOptions(QListWidget *list, const tdreprec &rec, int g)
{
    for (int r = 0; r < list->count(); ++r) {
        QListWidgetItem *it = list->item(r);
        const int opt = it->data(Qt::UserRole).toInt();
        if (opt >= 0)
            it->setCheckState(rec.bol(g, opt) ? Qt::Checked : Qt::Unchecked);
    }
}

// The reverse of showOptions, writing into the record the caller passes, which in the save methods
// is a copy. Flags that have no row in the list keep the value they had in rec.
void storeOptions(const QListWidget *list, tdreprec &rec, int g)
{
    for (int r = 0; r < list->count(); ++r) {
        const QListWidgetItem *it = list->item(r);
        const int opt = it->data(Qt::UserRole).toInt();
        if (opt >= 0)
            rec.setBol(g, opt, it->checkState() == Qt::Checked);
    }
}

// Turns the comma text of a record into one receiver per line. The save methods go the other way
// with commatext(memoLines(...)), so blank lines typed into a memo are gone when the group is
// shown again.
QString recvLines(const QString &comma)
{
    return korv::fromcommatext(comma).join(u'\n');
}

} // namespace

namespace korv {

QStringList globsettingsnodes()
{
    QStringList out;
    for (const char16_t *t : kNodeTexts)
        out.append(QString::fromUtf16(t));
    return out;
}

QStringList globsettingspages()
{
    QStringList out;
    for (const char *p : kPageNames)
        out.append(QLatin1String(p));
    return out;
}

// The position in this list is the number in the file name that addtextselectChange asks for:
// group 3 sits at index 2 and is read from custtext2.txt, the text for failed schedules at index
// 14 from custtext14.txt. Reordering or inserting entries would attach stored texts to other
// reports. localformshow also relies on the ten groups coming first.
QStringList addtextitems()
{
    QStringList items;
    for (int g = 1; g <= 10; ++g)
        items.append(QStringLiteral("Daily report, one per server (Group %1)").arg(g));
    items << QStringLiteral("Vaulting checkin report") << QStringLiteral("Vaulting checkout report")
          << QStringLiteral("Alerts sent because of error/warning/severe server messages")
          << QStringLiteral("Alerts sent because of missed schedules")
          << QStringLiteral("Alerts sent because of failed schedules");
    return items;
}

QString savefailedtext(const QString &step, int rc)
{
    return QStringLiteral("The settings were not saved: %1 failed, return code=%2").arg(step).arg(rc);
}

} // namespace korv

// Creates the widgets and connections but reads no settings; that is left to localformshow. The
// notebook has to exist before the build methods run, because page() adds to it, and Loaded()
// comes last, when the controls and their connections are in place.
Tglobsettings_f::Tglobsettings_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("globsettings_f"));
    setWindowTitle(QStringLiteral("Global settings"));
    capsave = windowTitle();

    auto *outer = new QVBoxLayout(this);
    unreadlab = new QLabel(this);
    unreadlab->setObjectName(QStringLiteral("unreadlab"));
    unreadlab->setWordWrap(true);
    unreadlab->setStyleSheet(QStringLiteral("color: red;"));
    unreadlab->hide();
    outer->addWidget(unreadlab);
    auto *body = new QHBoxLayout;
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    for (int i = 0; i < kPages; ++i) {
        auto *node = new QTreeWidgetItem(tree, {QString::fromUtf16(kNodeTexts[i])});
        node->setData(0, Qt::UserRole, i);
    }
    notebook = new QStackedWidget(this);
    notebook->setObjectName(QStringLiteral("notebook"));
    body->addWidget(tree, 1);
    body->addWidget(notebook, 3);
    outer->addLayout(body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okbut = new QPushButton(QStringLiteral("&Ok"), this);
    okbut->setObjectName(QStringLiteral("okbut"));
    cancelbut = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    buttons->addWidget(okbut);
    buttons->addWidget(cancelbut);
    outer->addLayout(buttons);

    // A build method appends its page to the end of the notebook through page(). The calls must
    // keep the order of kPageNames, since showpage uses the node number directly as the notebook
    // position.
    buildlimits();
    buildtimings();
    buildoneperserver();
    buildconsolidated();
    buildmail();
    buildmessages();
    buildmisc();
    buildperchecks();
    buildaddtext();
    buildaccounting();
    buildwebcust();

    // Qt also reports a change to no item at all, hence the null check. Coming back to the
    // additional text page through the tree reads the selected text again, so what was typed there
    // without saving is replaced.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        const int node = item->data(0, Qt::UserRole).toInt();
        if (node == kAddTextPage)
            addtextselectChange(addtextselect->currentIndex());
        showpage(node);
    });
    connect(okbut, &QPushButton::clicked, this, &Tglobsettings_f::okbutClick);
    connect(cancelbut, &QPushButton::clicked, this, &QWidget::close);
    Loaded();
}

// Returns the inner widget and not the scroll area: the caller lays its controls out on the inner
// one, while the scroll area is what the notebook holds and what carries the page name.
QWidget *Tglobsettings_f::page(const char *name)
{
    auto *scroll = new QScrollArea(notebook);
    scroll->setObjectName(QLatin1String(name));
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    scroll->setWidget(inner);
    notebook->addWidget(scroll);
    return inner;
}

// Besides creating the field it registers control, tag and caption in m_tags, which is what makes
// tagload and tagsave handle it without further code. The registered caption loses a closing " :",
// so "SMTP port :" is kept as "SMTP port" while the form shows the full label.
QLineEdit *Tglobsettings_f::tagedit(QFormLayout *form, const QString &label, int tag, bool password)
{
    auto *ed = new QLineEdit(form->parentWidget());
    ed->setObjectName(QStringLiteral("tag%1").arg(tag));
    if (password)
        korv::makepassword(ed);
    form->addRow(label, ed);
    m_tags.push_back({ed, tag, label.chopped(label.endsWith(QLatin1String(" :")) ? 2 : 0)});
    return ed;
}

QCheckBox *Tglobsettings_f::tagcheck(QFormLayout *form, const QString &caption, int tag)
{
    auto *box = new QCheckBox(caption, form->parentWidget());
    box->setObjectName(QStringLiteral("tag%1").arg(tag));
    form->addRow(box);
    m_tags.push_back({box, tag, caption});
    return box;
}

QSpinBox *Tglobsettings_f::tagspin(QFormLayout *form, const QString &label, int tag, int min, int max)
{
    auto *spin = new QSpinBox(form->parentWidget());
    spin->setObjectName(QStringLiteral("tag%1").arg(tag));
    spin->setRange(min, max);
    form->addRow(label, spin);
    m_tags.push_back({spin, tag, label});
    return spin;
}

QComboBox *Tglobsettings_f::tagcombo(QFormLayout *form, const QString &label, int tag,
                                     const QStringList &items)
{
    auto *combo = new QComboBox(form->parentWidget());
    combo->setObjectName(QStringLiteral("tag%1").arg(tag));
    combo->addItems(items);
    form->addRow(label, combo);
    m_tags.push_back({combo, tag, label});
    return combo;
}

// Searches m_tags in order and returns the first control with the tag, so a tag used twice would
// hide the later control. The result is nullptr when no control has the tag.
QWidget *Tglobsettings_f::tagcontrol(int tag) const
{
    for (const korv::TagBinding &b : m_tags)
        if (b.tag == tag)
            return b.control;
    return nullptr;
}

// Ignores a node outside the tables. The tree is moved along with the notebook, with its signals
// blocked, because the currentItemChanged handler calls showpage itself and would start a read for
// the additional text page.
void Tglobsettings_f::showpage(int node)
{
    if (node < 0 || node >= kPages)
        return;
    notebook->setCurrentIndex(node);
    QTreeWidgetItem *item = tree->topLevelItem(node);
    if (tree->currentItem() != item) {
        const QSignalBlocker block(tree);
        tree->setCurrentItem(item);
    }
}

// --- pages -------------------------------------------------------------------------------------

void Tglobsettings_f::buildlimits()
{
    auto *form = new QFormLayout(page(kPageNames[0]));
    // The order here is just the order on screen. The tag is what links a field to its stored
    // value, so lines can be moved freely as long as a tag stays with its label.
    const std::pair<int, const char *> limits[] = {
        {103, "Database usage higher than (%) :"},
        {113, "Database cache hit lower than (%) :"},
        {104, "Log maximum usage higher than (%) :"},
        {105, "Clients without contact in (hours) :"},
        {106, "Filespaces not backed up completely in (days) :"},
        {162, "Filespaces not replicated in (days) :"},
        {107, "Full volumes less than (% utilized) :"},
        {108, "Sequential pools more than (% utilized) :"},
        {115, "DISK pools more than (% utilized) :"},
        {109, "Libraries with less than (% scratch volumes left) :"},
        {111, "Volumes with more than n read errors :"},
        {112, "Volumes with more than n write errors :"},
        {122, "FILE device classes utilizing more than (% of disk space) :"},
    };
    for (const auto &[tag, label] : limits)
        tagedit(form, QLatin1String(label), tag);
    tagcheck(form, QStringLiteral("Include node comments in the daily report"), 202);
    tagcheck(form, QStringLiteral("Send the daily report mail even if it is empty"), 248);
    tagcheck(form, QStringLiteral("Do not send daily reports as attachments"), 254);
    tagcheck(form, QStringLiteral("Include all client events in the report, not only exceptions"), 255);
}

void Tglobsettings_f::buildtimings()
{
    QWidget *p = page(kPageNames[1]);
    auto *grid = new QGridLayout(p);
    const QStringList hours = hourItems();
    // Thirty servers stand in two blocks of fifteen rows, a label column and a combo column per
    // block. For n = 17 that is row 2, columns 2 and 3, with tag 5017 for the label and 747 for
    // the combo. The combos end at tag 759, below the 761 of the consolidated report. The label is
    // created without text and bound through m_tags as well.
    for (int n = 0; n < 30; ++n) {
        auto *lab = new QLabel(p);
        lab->setObjectName(QStringLiteral("tag%1").arg(5000 + n));
        auto *combo = new QComboBox(p);
        combo->setObjectName(QStringLiteral("tag%1").arg(730 + n));
        combo->addItems(hours);
        grid->addWidget(lab, n % 15, (n / 15) * 2);
        grid->addWidget(combo, n % 15, (n / 15) * 2 + 1);
        m_tags.push_back({lab, 5000 + n, {}});
        m_tags.push_back({combo, 730 + n, QStringLiteral("Hour of server %1").arg(n)});
    }
    auto *form = new QFormLayout;
    auto *cons = new QComboBox(p);
    cons->setObjectName(QStringLiteral("tag761"));
    cons->addItems(hours);
    form->addRow(QStringLiteral("Consolidated report :"), cons);
    m_tags.push_back({cons, 761, QStringLiteral("Consolidated report")});
    // This combo has no tag and is not in m_tags, so its value is not stored. It only supplies the
    // hour that setallbutClick copies into the others.
    combohour = new QComboBox(p);
    combohour->setObjectName(QStringLiteral("combohour"));
    combohour->addItems(hours);
    auto *setall = new QPushButton(QStringLiteral("Set all to this time :"), p);
    setall->setObjectName(QStringLiteral("setallbut"));
    form->addRow(setall, combohour);
    auto *all = new QPushButton(QStringLiteral("Build daily report now for all servers"), p);
    all->setObjectName(QStringLiteral("butreportall"));
    butreportoneserver = new QPushButton(p);
    butreportoneserver->setObjectName(QStringLiteral("butreportoneserver"));
    auto *consbut = new QPushButton(QStringLiteral("Build consolidated report now"), p);
    consbut->setObjectName(QStringLiteral("butreportcons"));
    form->addRow(all);
    form->addRow(butreportoneserver);
    form->addRow(consbut);
    // Rows 0 to 14 are taken by the servers, so 15 is the first free one; the form spans the four
    // columns of both blocks.
    grid->addLayout(form, 15, 0, 1, 4);
    connect(setall, &QPushButton::clicked, this, &Tglobsettings_f::setallbutClick);
    // The letter is sent as the argument of the request: 'Q' for the reports of all servers, 'S'
    // for the server of this window, 'W' for the consolidated one. buildreportClick also picks its
    // failure text by it, treating anything other than 'Q' and 'S' as the consolidated report.
    connect(all, &QPushButton::clicked, this, [this] { buildreportClick('Q'); });
    connect(butreportoneserver, &QPushButton::clicked, this, [this] { buildreportClick('S'); });
    connect(consbut, &QPushButton::clicked, this, [this] { buildreportClick('W'); });
}

void Tglobsettings_f::buildoneperserver()
{
    QWidget *p = page(kPageNames[2]);
    auto *lay = new QGridLayout(p);
    drepgrouplist = new QListWidget(p);
    drepgrouplist->setObjectName(QStringLiteral("drepgrouplist"));
    drepactive = new QCheckBox(QStringLiteral("This group is active"), p);
    drepactive->setObjectName(QStringLiteral("drepactive"));
    drepcomment = new QLineEdit(p);
    drepcomment->setObjectName(QStringLiteral("drepcomment"));
    // drepsavebutClick cuts the comment to the same 80 characters, so both places change together.
    drepcomment->setMaxLength(80);
    drepoptlist = new QListWidget(p);
    drepoptlist->setObjectName(QStringLiteral("drepoptlist"));
    fillOptions(drepoptlist, kDrepOptRows);
    dreprecvmemo = new QPlainTextEdit(p);
    dreprecvmemo->setObjectName(QStringLiteral("dreprecvmemo"));
    dreprecvlocalmemo = new QPlainTextEdit(p);
    dreprecvlocalmemo->setObjectName(QStringLiteral("dreprecvlocalmemo"));
    emailrecvlab = new QLabel(p);
    emailrecvlab->setObjectName(QStringLiteral("emailrecvlab"));
    auto *save = new QPushButton(QStringLiteral("Save this group"), p);
    save->setObjectName(QStringLiteral("drepsavebut"));
    lay->addWidget(drepgrouplist, 0, 0, 6, 1);
    lay->addWidget(drepactive, 0, 1);
    lay->addWidget(new QLabel(QStringLiteral("Comment :"), p), 1, 1);
    lay->addWidget(drepcomment, 1, 2);
    lay->addWidget(drepoptlist, 2, 1, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("E-mail receivers for all TSM servers"), p), 3, 1);
    lay->addWidget(dreprecvmemo, 4, 1);
    lay->addWidget(emailrecvlab, 3, 2);
    lay->addWidget(dreprecvlocalmemo, 4, 2);
    lay->addWidget(save, 5, 2);
    // Qt passes row -1 when the list has no current row; showdrepgroup ignores it and keeps the
    // group it had.
    connect(drepgrouplist, &QListWidget::currentRowChanged, this, &Tglobsettings_f::showdrepgroup);
    connect(save, &QPushButton::clicked, this, &Tglobsettings_f::drepsavebutClick);
}

void Tglobsettings_f::buildconsolidated()
{
    QWidget *p = page(kPageNames[3]);
    auto *lay = new QGridLayout(p);
    cdrepgrouplist = new QListWidget(p);
    cdrepgrouplist->setObjectName(QStringLiteral("cdrepgrouplist"));
    cdrepactive = new QCheckBox(QStringLiteral("This group is active"), p);
    cdrepactive->setObjectName(QStringLiteral("cdrepactive"));
    cdrepcomment = new QLineEdit(p);
    cdrepcomment->setObjectName(QStringLiteral("cdrepcomment"));
    cdrepcomment->setMaxLength(80);
    // The caption for 0 servers lasts until showcdrepgroup calls consolidatedbutton, which
    // computes the number from the flags of the group.
    cdrepservbut = new QPushButton(korv::servselbuttext(0), p);
    cdrepservbut->setObjectName(QStringLiteral("cdrepservbut"));
    cdrepoptlist = new QListWidget(p);
    cdrepoptlist->setObjectName(QStringLiteral("cdrepoptlist"));
    fillOptions(cdrepoptlist, kDrepOptConsolidatedRows);
    cdreprecvmemo = new QPlainTextEdit(p);
    cdreprecvmemo->setObjectName(QStringLiteral("cdreprecvmemo"));
    auto *save = new QPushButton(QStringLiteral("Save this group"), p);
    save->setObjectName(QStringLiteral("cdrepsavebut"));
    lay->addWidget(cdrepgrouplist, 0, 0, 7, 1);
    lay->addWidget(cdrepactive, 0, 1);
    lay->addWidget(new QLabel(QStringLiteral("Comment :"), p), 1, 1);
    lay->addWidget(cdrepcomment, 1, 2);
    lay->addWidget(cdrepservbut, 2, 1, 1, 2);
    lay->addWidget(cdrepoptlist, 3, 1, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("E-mail receivers"), p), 4, 1);
    lay->addWidget(cdreprecvmemo, 5, 1, 1, 2);
    lay->addWidget(save, 6, 2);
    connect(cdrepgrouplist, &QListWidget::currentRowChanged, this, &Tglobsettings_f::showcdrepgroup);
    connect(save, &QPushButton::clicked, this, &Tglobsettings_f::cdrepsavebutClick);
    connect(cdrepservbut, &QPushButton::clicked, this, &Tglobsettings_f::cdrepservbutClick);
}

void Tglobsettings_f::buildmail()
{
    QWidget *p = page(kPageNames[4]);
    auto *form = new QFormLayout(p);
    // checksmtp finds this field by its tag 301, so a different tag here has to be changed there
    // as well.
    tagedit(form, QStringLiteral("SMTP server :"), 301);
    tagedit(form, QStringLiteral("SMTP port :"), 118);
    tagcheck(form, QStringLiteral("Use IP version 6"), 251);
    tagcheck(form, QStringLiteral("SMTP server requires authentication"), 201);
    tagedit(form, QStringLiteral("SMTP userid :"), 302);
    tagedit(form, QStringLiteral("SMTP password :"), 303, true);
    tagedit(form, QStringLiteral("Heloname :"), 310);
    tagedit(form, QStringLiteral("From address :"), 311);
    auto *test = new QPushButton(QStringLiteral("Send test mail"), p);
    test->setObjectName(QStringLiteral("testmailbut"));
    form->addRow(test);
    maillog = new QPlainTextEdit(p);
    maillog->setObjectName(QStringLiteral("maillog"));
    maillog->setReadOnly(true);
    form->addRow(maillog);
    connect(test, &QPushButton::clicked, this, &Tglobsettings_f::testmailbutClick);
}

void Tglobsettings_f::buildmessages()
{
    QWidget *p = page(kPageNames[5]);
    auto *form = new QFormLayout(p);
    tagcheck(form, QStringLiteral("Alert e-mail notification is active"), 215);
    // The four receivers get the tags 306 to 309. A fifth would get 310, which already belongs to
    // the Heloname field on the mail page.
    for (int i = 1; i <= 4; ++i)
        tagedit(form, QStringLiteral("E-mail receiver-%1 :").arg(i), 305 + i);
    // Both radio buttons have the same parent, so Qt keeps them mutually exclusive. One flag,
    // number 52 of the general record, holds the choice, and savedata reads only the plain text
    // button.
    radiohtml = new QRadioButton(QStringLiteral("HTML"), p);
    radiohtml->setObjectName(QStringLiteral("radiohtml"));
    radiotext = new QRadioButton(QStringLiteral("Plain text"), p);
    radiotext->setObjectName(QStringLiteral("radiotext"));
    auto *format = new QHBoxLayout;
    format->addWidget(radiohtml);
    format->addWidget(radiotext);
    form->addRow(QStringLiteral("Send alerts as :"), format);
    sevbut = new QCheckBox(QStringLiteral("Severe"), p);
    sevbut->setObjectName(QStringLiteral("sevbut"));
    warbut = new QCheckBox(QStringLiteral("Warning"), p);
    warbut->setObjectName(QStringLiteral("warbut"));
    errbut = new QCheckBox(QStringLiteral("Error"), p);
    errbut->setObjectName(QStringLiteral("errbut"));
    auto *sev = new QHBoxLayout;
    sev->addWidget(sevbut);
    sev->addWidget(warbut);
    sev->addWidget(errbut);
    form->addRow(QStringLiteral("Messages that trigger an alert :"), sev);
    tagedit(form, QStringLiteral("Minutes between alert e-mails for Severe messages :"), 117);
    tagedit(form, QStringLiteral("Minutes between alert e-mails for Warning messages :"), 116);
    tagedit(form, QStringLiteral("Minutes between alert e-mails for Error messages :"), 102);
    const char *const captions[5] = {
        "Messages that trigger no alert and are left out of the daily report :",
        "Specially highlighted messages (B) :", "Specially highlighted messages (C) :",
        "Specially highlighted messages (D) :", "Specially highlighted messages (E) :"};
    // The same index selects the caption, the memo in filters, its entry in FilterMemos and its
    // colour in kFilterColours. With i = 2 the memo is named filter_c, gets the caption for (C)
    // and later colour 2. Changing the order of one of them would show or store a list under
    // another letter.
    for (int i = 0; i < 5; ++i) {
        auto *memo = new QPlainTextEdit(p);
        memo->setObjectName(QStringLiteral("filter_") + QChar(char16_t(u'a' + i)));
        filters[size_t(i)] = memo;
        form->addRow(QLatin1String(captions[i]), memo);
    }
    auto *spec = new QPushButton(QStringLiteral("Define specific receivers for specific messages..."), p);
    spec->setObjectName(QStringLiteral("specrecvbut"));
    form->addRow(spec);
    connect(spec, &QPushButton::clicked, this, &Tglobsettings_f::specrecvbutClick);
}

void Tglobsettings_f::buildmisc()
{
    QWidget *p = page(kPageNames[6]);
    auto *form = new QFormLayout(p);
    tagedit(form, QStringLiteral("Folder on the collector for reports generated there :"), 312);
    // This combo has no tag. localformshow and savedata convert between its position and date
    // value 2 of the general record with histtimeindex and histtimevalue, so those two have to
    // agree with the items histtimeitems returns.
    histtime = new QComboBox(p);
    histtime->setObjectName(QStringLiteral("histtime"));
    histtime->addItems(korv::histtimeitems());
    form->addRow(QStringLiteral("Time of the daily history collection :"), histtime);
    tagspin(form, QStringLiteral("Minutes before a command to the ISP server times out :"), 421, 5, 60);
}

void Tglobsettings_f::buildperchecks()
{
    QWidget *p = page(kPageNames[7]);
    auto *outer = new QVBoxLayout(p);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Interval (minutes, 0 = off)"), p), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Limit"), p), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mail"), p), 0, 3);
    const char *const checks[9] = {"Database usage higher than (%)",
                                   "Log usage higher than (%)",
                                   "Outstanding requests to be answered",
                                   "Library has less scratch volumes than the server's setting",
                                   "Sessions waiting for more than (minutes)",
                                   "Offline drives",
                                   "Offline paths",
                                   "I/O errors",
                                   "Archive log filespace has less GB left than the server's setting"};
    // A check takes one grid row and three tags with the same last digit: "Offline drives" is i =
    // 5 and gets interval 505, limit 605 and mail 805. Row 0 holds the column titles, hence i + 1.
    // The numbers 700 to 799 stay free here, because setallbutClick treats that range as report
    // hours.
    for (int i = 0; i < 9; ++i) {
        auto *spin = new QSpinBox(p);
        spin->setObjectName(QStringLiteral("tag%1").arg(500 + i));
        spin->setRange(0, 100000);
        auto *limit = new QLineEdit(p);
        limit->setObjectName(QStringLiteral("tag%1").arg(600 + i));
        auto *mail = new QCheckBox(p);
        mail->setObjectName(QStringLiteral("tag%1").arg(800 + i));
        grid->addWidget(new QLabel(QLatin1String(checks[i]), p), i + 1, 0);
        grid->addWidget(spin, i + 1, 1);
        grid->addWidget(limit, i + 1, 2);
        grid->addWidget(mail, i + 1, 3);
        m_tags.push_back({spin, 500 + i, QLatin1String(checks[i])});
        m_tags.push_back({limit, 600 + i, QLatin1String(checks[i])});
        m_tags.push_back({mail, 800 + i, QLatin1String(checks[i])});
    }
    outer->addLayout(grid);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    tagedit(form, QStringLiteral("E-mail receiver(s) :"), 304);
    tagedit(form, QStringLiteral("Minutes between e-mails about the same check :"), 119);
    auto *save = new QPushButton(QStringLiteral("Save"), p);
    save->setObjectName(QStringLiteral("atsavebut"));
    form->addRow(save);
    connect(save, &QPushButton::clicked, this, &Tglobsettings_f::atsavebutClick);
}

void Tglobsettings_f::buildaddtext()
{
    QWidget *p = page(kPageNames[8]);
    auto *lay = new QVBoxLayout(p);
    addtextselect = new QComboBox(p);
    addtextselect->setObjectName(QStringLiteral("addtextselect"));
    addtextselect->addItems(korv::addtextitems());
    addtextmemo = new QPlainTextEdit(p);
    addtextmemo->setObjectName(QStringLiteral("addtextmemo"));
    auto *save = new QPushButton(QStringLiteral("Save"), p);
    save->setObjectName(QStringLiteral("addtextsavebut"));
    lay->addWidget(addtextselect);
    lay->addWidget(addtextmemo, 1);
    lay->addWidget(save);
    // The activated signal comes from a choice by the user and not from setCurrentIndex. With
    // currentIndexChanged, selecting entry 0 in localformshow could already start a read.
    connect(addtextselect, &QComboBox::activated, this, &Tglobsettings_f::addtextselectChange);
    connect(save, &QPushButton::clicked, this, &Tglobsettings_f::addtextsavebutClick);
}

void Tglobsettings_f::buildaccounting()
{
    QWidget *p = page(kPageNames[9]);
    auto *form = new QFormLayout(p);
    const char *const labels[3] = {"Cost unit per GB in active-data pools :",
                                   "Cost unit per GB in primary pools :", "Cost unit per GB in copy pools :"};
    // These fields have no tag; localformshow and savedata move them by hand to and from the
    // integers 23 to 25 of the general record, which hold hundredths. Two decimals and the upper
    // limit of 999.99 keep the stored number at 99999 or less.
    for (int i = 0; i < 3; ++i) {
        auto *spin = new QDoubleSpinBox(p);
        spin->setObjectName(QStringLiteral("int%1").arg(23 + i));
        spin->setDecimals(2);
        spin->setRange(0, 999.99);
        accounting[size_t(i)] = spin;
        form->addRow(QLatin1String(labels[i]), spin);
    }
}

void Tglobsettings_f::buildwebcust()
{
    QWidget *p = page(kPageNames[10]);
    auto *lay = new QVBoxLayout(p);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    tagedit(form, QStringLiteral("Port used for administrative web access :"), 110);
    tagedit(form, QStringLiteral("Port used for user web access :"), 114);
    auto *row = new QHBoxLayout;
    const std::pair<const char *, const char *> buttons[] = {{"newuserbut", "New user"},
                                                             {"edituserbut", "Edit user"},
                                                             {"copyuserbut", "Copy user"},
                                                             {"deluserbut", "Delete user"}};
    // Keeps the buttons in the order of the table above, and the connections below address them by
    // position. The table and the four connect calls therefore have to stay in step.
    QList<QPushButton *> made;
    for (const auto &[name, caption] : buttons) {
        auto *b = new QPushButton(QLatin1String(caption), p);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        made.append(b);
    }
    row->addStretch(1);
    lay->addLayout(row);
    hg = new Theadgrid_f(p, this);
    hg->setObjectName(QStringLiteral("hg"));
    hg->setcolumns(
        {{QStringLiteral("User"), 120}, {QStringLiteral("Server"), 120}, {QStringLiteral("Domain"), 200}});
    // Rows stay in list order: the row is the line of the list.
    hg->sortedgrid = false;
    lay->addWidget(hg, 1);
    connect(made[0], &QPushButton::clicked, this, &Tglobsettings_f::newuserbutClick);
    connect(made[1], &QPushButton::clicked, this, &Tglobsettings_f::edituserbutClick);
    connect(made[2], &QPushButton::clicked, this, &Tglobsettings_f::copyuserbutClick);
    connect(made[3], &QPushButton::clicked, this, &Tglobsettings_f::deluserbutClick);
}

// --- show --------------------------------------------------------------------------------------

korv::TagRecords Tglobsettings_f::records()
{
    // Points at the members themselves, so tagload fills the controls from what was downloaded.
    // The save methods do not use this: they pass one pointer to a copy and leave the others null,
    // which gives tagsave just that record to write to. m_col has to be set before the call.
    return {&set, &att, nullptr, nullptr, &servarr.row(m_col)};
}

// Works in a fixed order: first the collector and server, then the downloads, then the controls,
// and shownotread at the end, when the outcome of the reads is known. A failed read does not stop
// the ones after it; the record or guard remembers it. Later saves use the m_col, m_slot and
// m_server set here, so data goes back to where it was read from even if the selection elsewhere
// in the program has moved on.
void Tglobsettings_f::localformshow()
{
    tracelog(QStringLiteral("Tglobsettings_f localformshow start"));
    // A negative pmytcol falls back to the current column. In the same way an empty pmytserv is
    // replaced by the name found in the server row at m_slot, unless that slot is negative too;
    // then the name stays empty.
    m_col = pmytcol >= 0 ? pmytcol : currentcol;
    m_slot = mytservnum();
    m_server =
        pmytserv.isEmpty() && m_slot >= 0 ? servarr.row(m_col)[m_slot].con(tservrec::conName) : pmytserv;

    showpage(0);
    tree->setCurrentItem(tree->topLevelItem(0));
    for (int i = 1; i < 5; ++i) {
        QPalette pal = filters[size_t(i)]->palette();
        pal.setColor(QPalette::Base, QColor::fromRgba(fromTColor(kFilterColours[i])));
        filters[size_t(i)]->setPalette(pal);
    }

    // A record that was not read stays unloaded: the line above the pages names it, its controls
    // show as not read, and it is never stored.
    for (tsettingsrec *rec : {static_cast<tsettingsrec *>(&set), static_cast<tsettingsrec *>(&loc),
                              static_cast<tsettingsrec *>(&drep), static_cast<tsettingsrec *>(&cdrep),
                              static_cast<tsettingsrec *>(&att)})
        (void)korv::downloadrecord(*rec, m_col, m_server, this);

    // The labels name the server whose records the window holds.
    emailrecvlab->setText(QStringLiteral("E-mail receivers for ") + m_server + QStringLiteral(" only"));
    butreportoneserver->setText(QStringLiteral("Build daily report now for ") + m_server +
                                QStringLiteral(" only"));

    histtime->setCurrentIndex(korv::histtimeindex(set.dt(2)));
    korv::tagload(m_tags, korv::TagWindow::Global, records());
    const tseverity sev = tsetrec::severitylevels(set.intv(tsetrec::intSeverity));
    sevbut->setChecked(sev.severe);
    warbut->setChecked(sev.warning);
    errbut->setChecked(sev.error);
    // The stored integers are hundredths: 1234 is shown as 12.34. Dividing by 100 instead of 100.0
    // would be integer division and lose the decimals.
    for (int i = 0; i < 3; ++i)
        accounting[size_t(i)]->setValue(set.intv(23 + i) / 100.0);
    // Flag 52 set means plain text. Setting the second button to the opposite leaves exactly one
    // of them checked, whatever was checked before.
    radiotext->setChecked(set.bol(52));
    radiohtml->setChecked(!set.bol(52));

    plat::StringGrid cell;
    int rc = 0;
    // The reply to 'E' arrives in cell (0, 0). filterread remembers whether it succeeded, because
    // savedata always writes the whole list: storing after a failed read would replace the
    // collector's filters with memos that were never filled from it.
    testcmd(u'E', {}, {}, {}, {}, m_server, korv::Receiver::of(cell), m_col, rc, this, 0);
    filterread.setread(rc == 0);
    const korv::FilterMemos memos = korv::parsefilterlist(rc == 0 ? cell.cell(0, 0) : QString());
    for (int i = 0; i < 5; ++i)
        filters[size_t(i)]->setPlainText(memos[size_t(i)].join(u'\n'));

    const QStringList texts = korv::addtextitems();
    {
        // clear and setCurrentRow would emit currentRowChanged and run the show methods in the
        // middle of the refill. The signals are blocked for this scope, which is why
        // showdrepgroup(0) and showcdrepgroup(0) are called explicitly afterwards.
        const QSignalBlocker b1(drepgrouplist), b2(cdrepgrouplist);
        drepgrouplist->clear();
        cdrepgrouplist->clear();
        for (int g = 1; g <= 10; ++g) {
            // Groups are numbered 1 to 10 on screen and 0 to 9 in the records, so group 4 takes
            // the comment at index 3.
            const QString c1 = drep.comment(g - 1), c2 = cdrep.comment(g - 1);
            drepgrouplist->addItem(QStringLiteral("Group %1 (%2)").arg(g).arg(c1));
            // The caption is put together from the fresh list in texts and not from the text now
            // in the drop-down. Showing the window again then replaces the comment in brackets
            // instead of adding a second one.
            addtextselect->setItemText(g - 1, texts[g - 1] + QStringLiteral(" (") + c1 + u')');
            cdrepgrouplist->addItem(QStringLiteral("Group %1 (%2)").arg(g).arg(c2));
        }
        drepgrouplist->setCurrentRow(0);
        cdrepgrouplist->setCurrentRow(0);
    }
    addtextselect->setCurrentIndex(0);
    showdrepgroup(0);
    showcdrepgroup(0);

    const korv::TextResult users = korv::readText('B', {}, m_col, m_server, this, &webusersread);
    webusers = korv::webuserlines(users.text);
    fillwebusergrid();
    shownotread();
    tracelog(QStringLiteral("Tglobsettings_f localformshow end"));
}

void Tglobsettings_f::buildcontent()
{
    korv::BuildScope scope(*this);
}

// Marks the controls that have no tag, each group of them by the record or guard it depends on,
// and then fills the red line above the pages. The memo with the receivers of one server stands on
// the group page but belongs to loc, so it is marked apart from its neighbours. The periodic
// checks have only tagged controls and so appear here just in the list of names.
void Tglobsettings_f::shownotread()
{
    const bool setread = set.loaded();
    for (QWidget *w : std::initializer_list<QWidget *>{sevbut, warbut, errbut, radiohtml, radiotext, histtime,
                                                       accounting[0], accounting[1], accounting[2]})
        korv::shownotread(w, !setread);
    for (QPlainTextEdit *memo : filters)
        korv::shownotread(memo, !filterread.isread());
    for (QWidget *w :
         std::initializer_list<QWidget *>{drepgrouplist, drepactive, drepcomment, drepoptlist, dreprecvmemo})
        korv::shownotread(w, !drep.loaded());
    korv::shownotread(dreprecvlocalmemo, !loc.loaded());
    for (QWidget *w : std::initializer_list<QWidget *>{cdrepgrouplist, cdrepactive, cdrepcomment,
                                                       cdrepservbut, cdrepoptlist, cdreprecvmemo})
        korv::shownotread(w, !cdrep.loaded());
    korv::shownotread(hg, !webusersread.isread());

    QStringList unread;
    for (const tsettingsrec *rec :
         std::initializer_list<const tsettingsrec *>{&set, &loc, &drep, &cdrep, &att})
        if (!rec->loaded())
            unread << korv::recordguard(*rec).what();
    for (const korv::ReadGuard *g : {&filterread, &webusersread})
        if (!g->isread())
            unread << g->what();
    // The names follow a colon in the middle of a sentence, so their first letter is lowered. This
    // needs names that are not empty.
    for (QString &u : unread)
        u[0] = u[0].toLower();
    unreadlab->setText(QStringLiteral("Could not be read from the collector, so not shown and not saved: ") +
                       unread.join(QStringLiteral(", ")) + u'.');
    unreadlab->setVisible(!unread.isEmpty());
}

// The object in column 0 is the index of the user in webusers, which edit, copy and delete read
// back with obj_as_int(0). After a change to the list these numbers are stale: with user 1 of 0, 1
// and 2 deleted, the old 2 is now 1. storewebusers therefore refills the grid each time it runs.
void Tglobsettings_f::fillwebusergrid()
{
    plat::StringGrid &g = hg->buildgrid();
    g.setRowCount(int(webusers.size()));
    g.setColCount(3);
    for (int r = 0; r < webusers.size(); ++r) {
        const korv::WebUser u = korv::parsewebuser(webusers[r]);
        g.setRowCells(r, {u.user, u.server, u.domains});
        g.setObject(0, r, r);
    }
    hg->adjustgrid();
}

// --- saves -------------------------------------------------------------------------------------

void Tglobsettings_f::reportsave(int rc, const QString &step)
{
    // Tells the outcome of a save: success, or the failed step with its return code. kRcRefused
    // gets no message here; savedata, for one, returns it after it has already shown what was
    // wrong with a value.
    if (rc == 0)
        plat::showMessage(kInfo, kSaved);
    else if (rc != proto::kRcRefused)
        plat::showMessage(kError, korv::savefailedtext(step, rc));
}

// Stores the general record first and the filter list second, and returns 0 only when both were
// stored. Ok, the report buttons, the test mail and the periodic checks go on only with 0. Failure
// messages are shown here, so callers add none. When just the filter list fails, the record is
// already stored and set already updated; a second try sends both again.
int Tglobsettings_f::savedata()
{
    tracelog(QStringLiteral("Tglobsettings_f savedata start"));
    // Both are stored whole: nothing is stored unless both were read.
    if (!korv::recordguard(set).maystore() || !filterread.maystore())
        return proto::kRcRefused;
    // The screen is collected into a copy. A value rejected by tagsave or a failed upload then
    // leaves set as it was last read or stored, and only a successful upload makes the copy the
    // new set.
    tsetrec next = set;
    const QString problem =
        korv::tagsave(m_tags, korv::TagWindow::Global, {&next, nullptr, nullptr, nullptr, nullptr});
    if (!problem.isEmpty()) {
        plat::showMessage(kError, problem);
        return proto::kRcRefused;
    }
    // The three levels are passed by position, with error first and severe last, which is the
    // reverse of the order on screen. Swapping them would store a different alert level without
    // any message.
    next.setIntv(tsetrec::intSeverity,
                 tsetrec::severitycode({errbut->isChecked(), warbut->isChecked(), sevbut->isChecked()}));
    // Rounding is needed because the product is not exact in floating point: 0.29 * 100 gives
    // 28.999999999999996, which a plain conversion would store as 28 instead of 29.
    for (int i = 0; i < 3; ++i)
        next.setIntv(23 + i, int32_t(qRound(accounting[size_t(i)]->value() * 100)));
    next.setBol(52, radiotext->isChecked());
    next.setDt(2, korv::histtimevalue(histtime->currentIndex()));
    int rc = korv::uploadrecord(next, m_col, m_slot, m_server);
    if (rc != 0) {
        if (rc != proto::kRcRefused)
            plat::showMessage(kError,
                              korv::savefailedtext(QStringLiteral("the upload of the global settings"), rc));
        return rc;
    }
    set = next;
    korv::FilterMemos memos;
    for (int i = 0; i < 5; ++i)
        memos[size_t(i)] = filters[size_t(i)]->toPlainText().split(u'\n');
    testcmd(u'B', korv::buildfilterlist(memos), {}, {}, {}, m_server, korv::Receiver{}, m_col, rc, this, 0);
    if (rc != 0)
        plat::showMessage(kError,
                          korv::savefailedtext(QStringLiteral("storing the message filter list"), rc));
    tracelog(QStringLiteral("Tglobsettings_f savedata end"));
    return rc;
}

void Tglobsettings_f::okbutClick()
{
    // The window stays open when something was not stored, so that nothing typed is lost.
    if (savedata() == 0)
        close();
}

// Checks only that the SMTP server field holds more than three characters once trimmed; whether
// the server exists is not looked at. A missing control counts as not filled in, because
// qobject_cast passes a null pointer through.
bool Tglobsettings_f::checksmtp() const
{
    const auto *smtp = qobject_cast<QLineEdit *>(tagcontrol(301));
    return smtp && smtp->text().trimmed().size() > 3;
}

// Saves before ordering the report, so that it is built with the settings on screen. With no
// usable SMTP server the click ends without a message, and after a failed save savedata has dealt
// with the message. A return code of 0 means the request was accepted; the failure text says "not
// ordered" for the same reason.
void Tglobsettings_f::buildreportClick(char which)
{
    if (!checksmtp() || savedata() != 0)
        return;
    int rc = 0;
    testcmd(u'U', QString(QChar::fromLatin1(which)), {}, {}, {}, m_server, korv::Receiver{}, m_col, rc, this,
            0);
    const QString what = which == 'Q'   ? QStringLiteral("The daily report of all servers")
                         : which == 'S' ? QStringLiteral("The daily report of ") + m_server
                                        : QStringLiteral("The consolidated report");
    korv::reportstored(rc, what + QStringLiteral(" was not ordered"), m_col);
}

// The settings are saved before the receiver is asked for, so cancelling the question still leaves
// them stored. The mail is then sent by the collector with the values just saved.
void Tglobsettings_f::testmailbutClick()
{
    if (savedata() != 0)
        return;
    const std::optional<QString> to =
        plat::ui().inputQuery(QStringLiteral("Send test mail"),
                              QStringLiteral("Enter the receiver of the test mail"), QString(), false);
    if (!to || to->trimmed().isEmpty())
        return;
    plat::StringGrid reply;
    int rc = 0;
    testcmd(u'U', QStringLiteral("M"), to->trimmed(), {}, {}, m_server, korv::Receiver::of(reply), m_col, rc,
            this, 0);
    // On failure the log is emptied, so the log of an earlier test cannot be taken for this one.
    maillog->setPlainText(rc == 0 ? reply.cell(0, 0) : QString());
    korv::reportstored(rc, QStringLiteral("The test mail was not sent"), m_col);
}

// Picks its targets by tag: 700 to 799 takes in the server hours 730 to 759 and the consolidated
// report at 761. Copying the index is enough because these combos and combohour share the list
// from hourItems. Nothing is stored until the next save.
void Tglobsettings_f::setallbutClick()
{
    for (const korv::TagBinding &b : m_tags)
        if (b.tag >= 700 && b.tag <= 799)
            if (auto *combo = qobject_cast<QComboBox *>(b.control))
                combo->setCurrentIndex(combohour->currentIndex());
}

// --- daily report groups ---------------------------------------------------------------------

void Tglobsettings_f::showdrepgroup(int g)
{
    // Fills the page from the records in memory without a new read. What was typed for the
    // previous group and not saved is overwritten. m_drepgroup remembers the group for
    // drepsavebutClick, which does not ask the list again.
    if (g < 0 || g >= tdreprec::itemCount)
        return;
    m_drepgroup = g;
    drepactive->setChecked(drep.bol(g, tdreprec::bolActive));
    drepcomment->setText(drep.comment(g));
    showOptions(drepoptlist, drep, g);
    dreprecvmemo->setPlainText(recvLines(drep.recv(g)));
    // The record of the single server counts its receiver lists one higher than drep does: group
    // index 0 has recv(0) in drep and recv(1) in loc. The same shift is needed when saving.
    dreprecvlocalmemo->setPlainText(recvLines(loc.recv(g + 1)));
}

// A group is spread over two records, drep for all servers and loc for this one, so both must have
// been read before anything is stored. Each record goes up whole: only group g is changed in the
// copies, and the other groups are sent as they were last read or saved.
void Tglobsettings_f::drepsavebutClick()
{
    const int g = m_drepgroup;
    if (!korv::recordguard(drep).maystore() || !korv::recordguard(loc).maystore())
        return;
    tdreprec next = drep;
    tlocsetrec nextloc = loc;
    next.setBol(g, tdreprec::bolActive, drepactive->isChecked());
    next.setComment(g, drepcomment->text().left(80));
    storeOptions(drepoptlist, next, g);
    // Both receiver lists are checked before the first upload. A list that is too long therefore
    // stops the save while neither record has been sent.
    if (!next.setRecv(g, korv::commatext(memoLines(dreprecvmemo))) ||
        !nextloc.setRecv(g + 1, korv::commatext(memoLines(dreprecvlocalmemo)))) {
        plat::showMessage(kError, kReceiversTooLong);
        return;
    }
    int rc = korv::uploadrecord(next, m_col, m_slot, m_server);
    if (rc != 0)
        return reportsave(rc, QStringLiteral("the upload of the daily report groups"));
    // The copy is taken over before the second upload starts. If that one fails, drep still
    // matches what the collector now holds, and the message names only the settings of this
    // server.
    drep = next;
    rc = korv::uploadrecord(nextloc, m_col, m_slot, m_server);
    if (rc != 0)
        return reportsave(rc, QStringLiteral("the upload of the settings of ") + m_server);
    loc = nextloc;
    drepgrouplist->item(g)->setText(QStringLiteral("Group %1 (%2)").arg(g + 1).arg(drep.comment(g)));
    reportsave(0, {});
}

// Sets the caption of the server button from the 31 server flags of the group. They are stored one
// after another from bolFirstServer, so server 4 is flag bolFirstServer + 4. The server row goes
// into the count as well, so the number need not equal the number of flags set.
void Tglobsettings_f::consolidatedbutton(int g)
{
    std::array<bool, 31> flags{};
    for (int n = 0; n < 31; ++n)
        flags[size_t(n)] = cdrep.bol(g, tdreprec::bolFirstServer + n);
    cdrepservbut->setText(korv::servselbuttext(korv::consolidatedcount(flags, servarr.row(m_col))));
}

// Works like showdrepgroup on the consolidated record, with the server button in place of the
// receivers of a single server.
void Tglobsettings_f::showcdrepgroup(int g)
{
    if (g < 0 || g >= tdreprec::itemCount)
        return;
    m_cdrepgroup = g;
    cdrepactive->setChecked(cdrep.bol(g, tdreprec::bolActive));
    cdrepcomment->setText(cdrep.comment(g));
    showOptions(cdrepoptlist, cdrep, g);
    cdreprecvmemo->setPlainText(recvLines(cdrep.recv(g)));
    consolidatedbutton(g);
}

// The dialog works on a copy of the flags, so cancelling leaves the record as it was. An accepted
// choice goes into cdrep in memory only; it reaches the collector when cdrepsavebutClick copies
// cdrep and uploads it.
void Tglobsettings_f::cdrepservbutClick()
{
    const int g = m_cdrepgroup;
    std::array<bool, 31> flags{};
    for (int n = 0; n < 31; ++n)
        flags[size_t(n)] = cdrep.bol(g, tdreprec::bolFirstServer + n);
    if (!korv::rundrepservsel(this, flags, m_col))
        return;
    for (int n = 0; n < 31; ++n)
        cdrep.setBol(g, tdreprec::bolFirstServer + n, flags[size_t(n)]);
    consolidatedbutton(g);
}

// The server flags are not collected here, since cdrepservbutClick has already put them into cdrep
// and the copy brings them along. The remaining fields come from the controls, and cdrep changes
// only after the upload has returned 0.
void Tglobsettings_f::cdrepsavebutClick()
{
    const int g = m_cdrepgroup;
    tdreprec next = cdrep;
    next.setBol(g, tdreprec::bolActive, cdrepactive->isChecked());
    next.setComment(g, cdrepcomment->text().left(80));
    storeOptions(cdrepoptlist, next, g);
    if (!next.setRecv(g, korv::commatext(memoLines(cdreprecvmemo)))) {
        plat::showMessage(kError, kReceiversTooLong);
        return;
    }
    const int rc = korv::uploadrecord(next, m_col, m_slot, m_server);
    if (rc != 0)
        return reportsave(rc, QStringLiteral("the upload of the consolidated report groups"));
    cdrep = next;
    cdrepgrouplist->item(g)->setText(QStringLiteral("Group %1 (%2)").arg(g + 1).arg(cdrep.comment(g)));
    reportsave(0, {});
}

// --- periodic checks, texts ------------------------------------------------------------------

void Tglobsettings_f::atsavebutClick()
{
    // The general save follows: the periodic checks are not stored alone when it would be refused.
    if (!korv::recordguard(att).maystore() || !korv::recordguard(set).maystore() || !filterread.maystore())
        return;
    // PeriodicChecks and the single non-null pointer make this pass write to the copy of the
    // periodic checks alone. The general settings follow through savedata further down.
    tattrec next = att;
    const QString problem =
        korv::tagsave(m_tags, korv::TagWindow::Global, {nullptr, &next, nullptr, nullptr, nullptr},
                      korv::TagSave::PeriodicChecks);
    if (!problem.isEmpty()) {
        plat::showMessage(kError, problem);
        return;
    }
    int rc = korv::uploadrecord(next, m_col, m_slot, m_server);
    if (rc != 0)
        return reportsave(rc, QStringLiteral("the upload of the periodic checks"));
    att = next;
    // The message of success waits for both saves. If this second one fails, savedata has reported
    // it, and the periodic checks stored just before remain stored.
    rc = savedata();
    if (rc == 0)
        reportsave(0, {});
}

void Tglobsettings_f::addtextselectChange(int item)
{
    if (item < 0)
        return;
    // The read waits with events running: a report chosen meanwhile is read inside this read
    // and shown first. This reply then belongs to a report no longer chosen and is dropped.
    const int load = ++m_addtextload;
    const QString file = QStringLiteral("custtext%1.txt").arg(item);
    // With the file name empty, a click on Save during the wait does nothing. Otherwise the text
    // still in the memo could be stored while another report is already selected.
    m_addtextfile.clear();
    korv::ReadGuard read(QStringLiteral("The additional report text ") + file);
    const korv::TextResult r = korv::readText('X', file, m_col, m_server, this, &read);
    // Say report 3 is being read as load 7 when report 5 is chosen as load 8. Report 5 is read and
    // shown inside the wait; back here 7 no longer equals 8, so the late reply changes neither the
    // memo nor the file name.
    if (load != m_addtextload)
        return;
    addtextread = read;
    korv::shownotread(addtextmemo, !addtextread.isread());
    if (addtextread.isread())
        addtextmemo->setPlainText(r.text);
    m_addtextfile = file;
}

void Tglobsettings_f::addtextsavebutClick()
{
    // The text goes to the file it was read from, whatever the drop-down shows meanwhile.
    const QString file = m_addtextfile;
    // The name is empty before the first read and while a read is under way, so there is no file
    // the text could belong to.
    if (file.isEmpty())
        return;
    const QString text = addtextmemo->toPlainText();
    // An empty text removes the file rather than storing an empty one.
    const int rc = text.isEmpty() ? korv::deleteFile(addtextread, 'B', file, m_col, m_server)
                                  : korv::storeText(addtextread, 'X', file, text, m_col, m_server);
    if (rc != 0 && rc != proto::kRcRefused)
        plat::showMessage(kError, korv::savefailedtext(QStringLiteral("storing ") + file, rc));
}

void Tglobsettings_f::specrecvbutClick()
{
    korv::runspecmsgrecv(this, m_col, m_server);
}

// --- web users -------------------------------------------------------------------------------

int Tglobsettings_f::storewebusers()
{
    // The handlers below change webusers first and then call this, which sends the whole list with
    // one user per line. If storing fails, the list is read again, which takes the change back.
    // Either way the grid is refilled, so its row objects match the list.
    const int rc =
        korv::storeText(webusersread, 'B', {}, webusers.join(QStringLiteral("\r\n")), m_col, m_server);
    if (!korv::reportstored(rc, QStringLiteral("The web user list was not stored"), m_col)) {
        // What the grid shows is what the collector holds.
        webusers = korv::webuserlines(korv::readText('B', {}, m_col, m_server, nullptr, &webusersread).text);
        korv::shownotread(hg, !webusersread.isread());
    }
    fillwebusergrid();
    return rc;
}

// An empty line asks the dialog for a new user, and no value comes back when it is left without a
// result. The check for an existing user runs before the append, so a rejected name changes
// nothing.
void Tglobsettings_f::newuserbutClick()
{
    if (!webusersread.maystore())
        return;
    const std::optional<QString> line = korv::runedwebuser(this, QString(), m_col, m_server);
    if (!line)
        return;
    if (korv::webuserexists(webusers, *line)) {
        plat::showMessage(kError, QStringLiteral("This user already exists"));
        return;
    }
    webusers.append(*line);
    storewebusers();
}

// The index comes from the object of the selected row and is checked against the list before use.
// An empty grid is caught first, as it has no row to take an object from.
void Tglobsettings_f::edituserbutClick()
{
    if (!webusersread.maystore())
        return;
    if (hg->rowcount() == 0)
        return;
    const int r = hg->obj_as_int(0);
    if (r < 0 || r >= webusers.size())
        return;
    const std::optional<QString> line = korv::runedwebuser(this, webusers[r], m_col, m_server);
    if (!line)
        return;
    webusers[r] = *line;
    storewebusers();
}

// Copies the entry of the selected user under a new name. The name is tested twice before the list
// changes: for its form with webuserproblem, and for being taken with webuserexists.
void Tglobsettings_f::copyuserbutClick()
{
    if (!webusersread.maystore())
        return;
    if (hg->rowcount() == 0)
        return;
    const int r = hg->obj_as_int(0);
    if (r < 0 || r >= webusers.size())
        return;
    const std::optional<QString> name = plat::ui().inputQuery(
        QStringLiteral("Copy user"), QStringLiteral("Enter the name of the new user"), QString(), false);
    if (!name)
        return;
    // Trimmed and put in upper case before any check, so " ops1 " is tested and stored as "OPS1".
    // A name of blanks only ends the copy without a message.
    const QString upper = name->trimmed().toUpper();
    if (upper.isEmpty())
        return;
    if (!korv::webuserproblem({upper, {}, {}, {}}).isEmpty()) {
        plat::showMessage(kError, korv::webuserproblem({upper, {}, {}, {}}));
        return;
    }
    const QString line = korv::copywebuser(webusers[r], upper);
    if (korv::webuserexists(webusers, line)) {
        plat::showMessage(kError, QStringLiteral("This user already exists"));
        return;
    }
    webusers.append(line);
    storewebusers();
}

// Asks before removing, and any answer but Yes leaves the list alone. The entry is removed in
// memory first; if storing then fails, storewebusers reads the list again.
void Tglobsettings_f::deluserbutClick()
{
    if (!webusersread.maystore())
        return;
    if (hg->rowcount() == 0)
        return;
    const int r = hg->obj_as_int(0);
    if (r < 0 || r >= webusers.size())
        return;
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you wish to delete this user ?"),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    webusers.removeAt(r);
    storewebusers();
}
