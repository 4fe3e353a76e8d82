/*
 * Builds the checkin, checkout, audit and label commands for tape libraries and volumes, and the
 * window that sends them. Showing the window fills four library lists from one query and keeps the
 * library types in m_types under the same index. A press of the Do it button reads the controls
 * into a plain TapeFuncValues, has tapefunccommand turn it into text or a refusal, and sends the
 * text only when nothing was refused. Tab order, the Page enum and the array in values() must
 * agree, since the tab index picks both the command and the library list.
 */
#include "storage/tapefunc.h"

#include "core/cmdrun.h"
#include "core/noticeline.h"
#include "core/winservices.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/consolekey.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korv {

namespace {

// " <name>" of a library, a volume or a range end that must be one word.
bool word(QString &out, QStringView field, const QString &value, QString *error)
{
    // A refusal passes the message on through error and leaves out as it was.
    const Quoted q = ispname(field, value);
    if (!q) {
        *error = q.error;
        return false;
    }
    // The blank comes with the name, so callers end their text without one: "checkin libv" and
    // LIB1 make "checkin libv LIB1".
    out += u' ' + q.text;
    return true;
}

// " volr=<from>,<to>" when both ends are given.
bool range(QString &out, const QString &from, const QString &to, QString *error)
{
    // An end that is empty or all blanks means no range, which counts as success and adds nothing.
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
        return true;
    // Both ends go to scratch strings first, so a refused second end leaves no half range in out.
    QString a, b;
    if (!word(a, u"Volume range from", from, error) || !word(b, u"Volume range to", to, error))
        return false;
    // mid(1) takes off the blank that word puts in front: " A00001" and " A00020" become "
    // volr=A00001,A00020".
    out += QStringLiteral(" volr=") + a.mid(1) + u',' + b.mid(1);
    return true;
}

// Appends prefix and the number if ispnumber accepts the value for the bounds lo and hi. The
// prefix brings its own leading blank and may hold a whole operand before the number, as "
// stat=clean cle=" does.
bool number(QString &out, const QString &prefix, QStringView field, const QString &value, int64_t lo,
            int64_t hi, QString *error)
{
    const Quoted q = ispnumber(field, value, lo, hi);
    if (!q) {
        *error = q.error;
        return false;
    }
    out += prefix + q.text;
    return true;
}

} // namespace

// The comparison is exact, case included. lv_combolibChange makes the same test through its own
// flags, so a type added here has to be added there too, or the label page and its command
// disagree.
bool tapefunciostation(const QString &librarytype)
{
    return librarytype == u"SCSI" || librarytype == u"VTL";
}

// Each case starts c with the verb and appends the operands in turn. A refused field sets error
// and breaks out of the switch, so the half-built text is dropped and the last return carries an
// empty command with the message of the first refused field.
Quoted tapefunccommand(const TapeFuncValues &v)
{
    QString c, error;
    const auto yn = [](bool b) { return b ? QStringLiteral("y") : QStringLiteral("n"); };
    switch (v.page) {
    case TapeFuncValues::Checkin:
        c = QStringLiteral("checkin libv");
        if (!word(c, u"Library", v.library, &error))
            break;
        // A search of the I/O station takes neither volume nor range; what those fields hold is
        // not even checked.
        if (v.cisearch == u'b')
            c += QStringLiteral(" search=b");
        else if (v.cisearch == u'n') {
            if (!word(c, u"Volume", v.civolume, &error))
                break;
        } else {
            // Any letter other than b and n lands here, and so does the null QChar of a group
            // without a choice.
            c += QStringLiteral(" search=y");
            if (!range(c, v.civolfrom, v.civolto, &error))
                break;
        }
        c += QStringLiteral(" checkl=") + v.cilabel;
        // Cleaner is the fallback: a status other than p or s needs a number of cleanings from 1
        // to 1000. For private and scratch that field is not looked at.
        if (v.cistatus == u'p')
            c += QStringLiteral(" stat=priv");
        else if (v.cistatus == u's')
            c += QStringLiteral(" stat=scratch");
        else if (!number(c, QStringLiteral(" stat=clean cle="), u"Cleanings", v.cicleanings, 1, 1000, &error))
            break;
        // Below level 530 the wait time is neither checked nor sent. With library LIB1 and the
        // defaults of the struct, level 530 gives "checkin libv LIB1 search=b checkl=b
        // stat=scratch waitt=60", and level 520 the same without the last operand.
        if (v.vers >= 530 &&
            !number(c, QStringLiteral(" waitt="), u"Wait time (minutes)", v.ciwait, 0, 9999, &error))
            break;
        return {c, {}};
    case TapeFuncValues::Checkout:
        c = QStringLiteral("checkout libv");
        // The || stops at a refused library, so the volume cannot overwrite its message.
        if (!word(c, u"Library", v.library, &error) || !word(c, u"Volume", v.covolume, &error))
            break;
        return {c + QStringLiteral(" rem=") + v.coremove + QStringLiteral(" checkl=") + v.colabel, {}};
    case TapeFuncValues::AuditLibrary:
        c = QStringLiteral("audit libr");
        if (!word(c, u"Library", v.library, &error))
            break;
        return {c + QStringLiteral(" checkl=") + v.allabel, {}};
    case TapeFuncValues::AuditVolume:
        // The volume name stands alone here; v.library is empty for this page and is not used.
        c = QStringLiteral("audit vol");
        if (!word(c, u"Volume", v.avvolume, &error))
            break;
        return {c + QStringLiteral(" fix=") + yn(v.avfix) + QStringLiteral(" skipp=") + yn(v.avskip) +
                    QStringLiteral(" quiet=") + yn(v.avquiet),
                {}};
    // The braces confine io to this case. Without them the jump to default would cross its
    // initialization, which C++ does not allow.
    case TapeFuncValues::Label: {
        c = QStringLiteral("label libv");
        if (!word(c, u"Library", v.library, &error))
            break;
        const bool io = tapefunciostation(v.librarytype);
        // An empty volume is allowed here and simply left out. This branch sends no search= and no
        // labels= either, whatever the library type.
        if (v.lvsearch == u'n') {
            if (!v.lvvolume.trimmed().isEmpty() && !word(c, u"Volume", v.lvvolume, &error))
                break;
        } else {
            // A library without an I/O station is searched whole.
            c += v.lvsearch == u'b' && io ? QStringLiteral(" search=b") : QStringLiteral(" search=y");
            if (!range(c, v.lvvolfrom, v.lvvolto, &error))
                break;
            // The label source goes with a search of a library that has an I/O station. With LIB1
            // and the defaults, type SCSI gives "label libv LIB1 search=b labels=b checkin=scr
            // overwrite=n", while type 349X gives "label libv LIB1 search=y checkin=scr
            // overwrite=n".
            if (io)
                c += QStringLiteral(" labels=") + v.lvsource;
        }
        // Without a checkin a lone blank is added, so two blanks stand before overwrite= in that
        // command.
        c += v.lvcheckin == u'p'   ? QStringLiteral(" checkin=priv")
             : v.lvcheckin == u's' ? QStringLiteral(" checkin=scr")
                                   : QStringLiteral(" ");
        return {c + QStringLiteral(" overwrite=") + yn(v.lvoverwrite), {}};
    }
    // Reached by a tab index outside the enum, such as the -1 of a tab widget without a current
    // page.
    default:
        error = QStringLiteral("Unknown page");
    }
    return {{}, error};
}

} // namespace korv

namespace {

// A group of radio buttons "name=Caption"; the one named checked is checked.
QGroupBox *radiogroup(QWidget *parent, const QString &title,
                      std::initializer_list<std::pair<const char *, const char *>> buttons,
                      const char *checked, QList<QWidget *> extra = {})
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    // A button group of its own keeps each choice exclusive within its box and independent of the
    // other boxes on the page.
    auto *group = new QButtonGroup(box);
    for (const auto &[name, caption] : buttons) {
        auto *b = new QRadioButton(QLatin1String(caption), box);
        b->setObjectName(QLatin1String(name));
        // checked has to equal one of the names; otherwise the group starts without a choice, and
        // pick in values() answers a null QChar for it.
        b->setChecked(qstrcmp(name, checked) == 0);
        group->addButton(b);
        layout->addWidget(b);
    }
    // The layout makes these widgets children of the box, although they were created on the page.
    // They sit below the buttons and are no part of the exclusive choice.
    for (QWidget *w : extra)
        layout->addWidget(w);
    return box;
}

// Creates the field without placing it; the caller puts it in a row or hands it to radiogroup.
QLineEdit *lineedit(QWidget *parent, const char *name, const char *text = "")
{
    auto *e = new QLineEdit(QLatin1String(text), parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Starts empty: localformshow fills all the library lists together, so that one index means the
// same library in each.
QComboBox *libcombo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

// The pages are added in the order of TapeFuncValues::Page, because values() takes the current tab
// index as the page. The object names given here are the keys that radio() searches by, so
// renaming a button means changing values() and lv_combolibChange as well.
Ttapefunc_f::Ttapefunc_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("tapefunc_f"));
    setWindowTitle(QStringLiteral("Library / Volume functions"));
    capsave = windowTitle();
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    const auto page = [this](const char *caption) {
        auto *w = new QWidget(PageControl1);
        auto *v = new QVBoxLayout(w);
        PageControl1->addTab(w, QLatin1String(caption));
        return std::pair{w, v};
    };
    // The row's layout has no parent when created; addLayout hands it to v, which owns it from
    // then on.
    const auto row = [](QWidget *p, QVBoxLayout *v, const char *label, QWidget *field) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QLatin1String(label), p));
        h->addWidget(field, 1);
        v->addLayout(h);
    };

    {
        auto [w, v] = page("Checkin volumes");
        ci_combolib = libcombo(w, "ci_combolib");
        row(w, v, "Library : ", ci_combolib);
        ci_waittime = lineedit(w, "ci_waittime", "60");
        row(w, v, "Wait time (minutes) :", ci_waittime);
        v->addWidget(
            radiogroup(w, QStringLiteral("Checklabel"),
                       {{"ci_labelyes", "Yes"}, {"ci_labelno", "No"}, {"ci_labelbarcode", "Barcode"}},
                       "ci_labelbarcode"));
        // Created on the page for now; the two row layouts below take these fields over.
        ci_edvolfrom = lineedit(w, "ci_edvolfrom");
        ci_edvolto = lineedit(w, "ci_edvolto");
        ci_edvolume = lineedit(w, "ci_edvolume");
        auto *rangerow = new QWidget(w);
        auto *rh = new QHBoxLayout(rangerow);
        rh->addWidget(new QLabel(QStringLiteral("Volume range  from :"), rangerow));
        rh->addWidget(ci_edvolfrom);
        rh->addWidget(new QLabel(QStringLiteral("to"), rangerow));
        rh->addWidget(ci_edvolto);
        auto *volrow = new QWidget(w);
        auto *vh = new QHBoxLayout(volrow);
        vh->addWidget(new QLabel(QStringLiteral("Volume :"), volrow));
        vh->addWidget(ci_edvolume);
        // Range and volume stay visible under every search choice. tapefunccommand reads the range
        // for Yes, the volume for No and neither for the I/O station.
        v->addWidget(
            radiogroup(w, QStringLiteral("Search"),
                       {{"ci_searchyes", "Yes"}, {"ci_searchno", "No"}, {"ci_searchbulk", "I/O station"}},
                       "ci_searchbulk", {rangerow, volrow}));
        ci_edcleanings = lineedit(w, "ci_edcleanings", "50");
        v->addWidget(radiogroup(w, QStringLiteral("Status"),
                                {{"ci_statprivate", "Private"},
                                 {"ci_statscratch", "Scratch"},
                                 {"ci_statcleaner", "Cleaner     Cleanings :"}},
                                "ci_statscratch", {ci_edcleanings}));
        v->addStretch(1);
    }
    {
        auto [w, v] = page("Checkout volumes");
        co_combolib = libcombo(w, "co_combolib");
        row(w, v, "Library : ", co_combolib);
        co_edvol = lineedit(w, "co_edvol");
        row(w, v, "Volume :", co_edvol);
        v->addWidget(radiogroup(w, QStringLiteral("Checklabel"),
                                {{"co_checklyes", "Yes"}, {"co_checklno", "No"}}, "co_checklno"));
        v->addWidget(
            radiogroup(w, QStringLiteral("Remove"),
                       {{"co_removeyes", "Yes"}, {"co_removeno", "No"}, {"co_removebulk", "I/O station"}},
                       "co_removebulk"));
        v->addStretch(1);
    }
    {
        auto [w, v] = page("Audit library");
        al_combolib = libcombo(w, "al_combolib");
        row(w, v, "Library : ", al_combolib);
        v->addWidget(radiogroup(w, QStringLiteral("Checklabel"),
                                {{"al_checklyes", "Yes"}, {"al_checklbar", "Barcode"}}, "al_checklbar"));
        v->addStretch(1);
    }
    {
        // This page has no library list, which is why values() holds a nullptr at index 3.
        auto [w, v] = page("Audit volume");
        av_edvol = lineedit(w, "av_edvol");
        row(w, v, "Volume :", av_edvol);
        v->addWidget(
            radiogroup(w, QStringLiteral("Fix"), {{"av_fixyes", "Yes"}, {"av_fixno", "No"}}, "av_fixno"));
        v->addWidget(radiogroup(w, QStringLiteral("Skippartial"),
                                {{"av_skipyes", "Yes"}, {"av_skipno", "No"}}, "av_skipno"));
        v->addWidget(radiogroup(w, QStringLiteral("Quiet"), {{"av_quietyes", "Yes"}, {"av_quietno", "No"}},
                                "av_quietno"));
        v->addStretch(1);
    }
    {
        auto [w, v] = page("Label volumes");
        lv_combolib = libcombo(w, "lv_combolib");
        row(w, v, "Library : ", lv_combolib);
        lv_edvolfrom = lineedit(w, "lv_edvolfrom");
        lv_edvolto = lineedit(w, "lv_edvolto");
        lv_edvol = lineedit(w, "lv_edvol");
        auto *rangerow = new QWidget(w);
        auto *rh = new QHBoxLayout(rangerow);
        rh->addWidget(new QLabel(QStringLiteral("Volume range  from :"), rangerow));
        rh->addWidget(lv_edvolfrom);
        rh->addWidget(new QLabel(QStringLiteral("to"), rangerow));
        rh->addWidget(lv_edvolto);
        auto *volrow = new QWidget(w);
        auto *vh = new QHBoxLayout(volrow);
        vh->addWidget(new QLabel(QStringLiteral("Volume :"), volrow));
        vh->addWidget(lv_edvol);
        v->addWidget(
            radiogroup(w, QStringLiteral("Search"),
                       {{"lv_searchyes", "Yes"}, {"lv_searchbulk", "I/O station"}, {"lv_searchno", "No"}},
                       "lv_searchbulk", {rangerow, volrow}));
        v->addWidget(radiogroup(
            w, QStringLiteral("Checkin"),
            {{"lv_checkinp", "Private"}, {"lv_checkins", "Scratch"}, {"lv_checkinno", "No checkin"}},
            "lv_checkins"));
        v->addWidget(radiogroup(w, QStringLiteral("Overwrite"), {{"lv_overwy", "Yes"}, {"lv_overwn", "No"}},
                                "lv_overwn"));
        // Kept in a member because lv_combolibChange shows or hides the whole box.
        lv_labels_grp = radiogroup(w, QStringLiteral("Label source"),
                                   {{"lv_labelsb", "Barcode"}, {"lv_labelsp", "Prompt"}}, "lv_labelsb");
        lv_labels_grp->setObjectName(QStringLiteral("lv_labels_grp"));
        v->addWidget(lv_labels_grp);
        v->addStretch(1);
        // Connected last on this page, since the slot uses the label source box and the search
        // buttons, which must exist by then.
        connect(lv_combolib, &QComboBox::currentIndexChanged, this, &Ttapefunc_f::lv_combolibChange);
    }

    auto *bottom = new QHBoxLayout;
    // The command sent, on a line of its own above the buttons: the window's whole width for
    // it (a longer one shows elided, whole as its tooltip), and the buttons stay where they
    // were pressed.
    cmdres = new korv::NoticeLine(this);
    cmdres->setObjectName(QStringLiteral("cmdres"));
    butdoit = new QPushButton(QStringLiteral("&Do it"), this);
    butdoit->setObjectName(QStringLiteral("butdoit"));
    butexit = new QPushButton(QStringLiteral("&Exit"), this);
    butexit->setObjectName(QStringLiteral("butexit"));
    lv_requestsbut = new QPushButton(QStringLiteral("Open outstanding requests window"), this);
    lv_requestsbut->setObjectName(QStringLiteral("lv_requestsbut"));
    bottom->addStretch(1);
    bottom->addWidget(lv_requestsbut);
    bottom->addWidget(butdoit);
    bottom->addWidget(butexit);
    layout->addWidget(cmdres);
    layout->addLayout(bottom);
    connect(butdoit, &QPushButton::clicked, this, &Ttapefunc_f::butdoitClick);
    connect(butexit, &QPushButton::clicked, this, &QWidget::close);
    // The server and colour arguments are read at the press, not when the window is built.
    connect(lv_requestsbut, &QPushButton::clicked, this,
            [this] { korv::services().startwindow(21, mytserv(), QString(), mytcol()); });
}

// Searches the whole window, at any depth, and gives null for an unknown name. The callers use the
// result unchecked, so each name must match one passed to radiogroup.
QRadioButton *Ttapefunc_f::radio(const char *name) const
{
    return findChild<QRadioButton *>(QLatin1String(name));
}

void Ttapefunc_f::localformshow()
{
    // The wait time saved by localclosequery; with nothing saved yet the field keeps the 60 from
    // the constructor.
    const QVariant wait = korv::consolekey().value(QStringLiteral("checkinwait"));
    if (wait.isValid())
        ci_waittime->setText(wait.toString());
    plat::StringGrid grid;
    const korv::RequestResult read = mydocmd(
        u's', QStringLiteral("select library_name,library_type from libraries where library_type<>'FILE'"),
        {}, {}, {}, korv::Receiver::of(grid));
    // Libraries that could not be read are told, not offered as none.
    tellreadfailure(read);
    // A failed read counts as no rows, so the lists end up empty instead of keeping libraries from
    // an earlier show.
    const int rows = read.rc == 0 ? read.count : 0;
    QStringList names;
    m_types.clear();
    // The loop stops at the smaller of the reported count and the rows in the grid. Name and type
    // are appended together, which keeps m_types in step with the lists.
    for (int r = 0; r < rows && r < grid.rowCount(); ++r) {
        names << grid.cell(0, r);
        m_types << grid.cell(1, r);
    }
    // Clearing and filling lv_combolib would run lv_combolibChange for the steps in between; with
    // its signals blocked, the one direct call at the end does the work.
    const QSignalBlocker block(lv_combolib);
    for (QComboBox *c : {ci_combolib, co_combolib, al_combolib, lv_combolib}) {
        c->clear();
        c->addItems(names);
        c->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    lv_combolibChange();
}

void Ttapefunc_f::lv_combolibChange()
{
    // With no library the index is -1, for which value() gives an empty string: no flag is set and
    // the I/O station choices go away.
    const QString type = m_types.value(lv_combolib->currentIndex());
    lv_scsi = type == u"SCSI";
    lv_vtl = type == u"VTL";
    lv_349x = type == u"349X";
    const bool io = lv_scsi || lv_vtl;
    lv_labels_grp->setVisible(io);
    QRadioButton *bulk = radio("lv_searchbulk");
    // For a type such as 349X the I/O station search is greyed out and a standing choice of it
    // moves to Yes. Going back to a SCSI library enables it again but does not choose it.
    bulk->setEnabled(io);
    // A disabled choice cannot stay the one chosen.
    if (!io && bulk->isChecked())
        radio("lv_searchyes")->setChecked(true);
}

// Saves the wait time as typed; its range is checked when a checkin command is built, not here.
bool Ttapefunc_f::localclosequery()
{
    korv::consolekey().setValue(QStringLiteral("checkinwait"), ci_waittime->text());
    return true;
}

korv::TapeFuncValues Ttapefunc_f::values() const
{
    korv::TapeFuncValues v;
    v.page = PageControl1->currentIndex();
    // Reduced to two levels, because 530 is the one limit tapefunccommand compares with.
    v.vers = checkvers(530) ? 530 : 520;
    // Indexed by page, with the clamp keeping an index of -1 inside the array. v.page itself stays
    // unclamped, so tapefunccommand still refuses it.
    const QComboBox *libs[] = {ci_combolib, co_combolib, al_combolib, nullptr, lv_combolib};
    if (const QComboBox *c = libs[std::clamp(v.page, 0, 4)])
        v.library = c->currentText();
    // Taken from the label page's list whichever page is current, as no other command depends on
    // the type.
    v.librarytype = m_types.value(lv_combolib->currentIndex());
    // Gives the letter of the first checked button, or a null QChar if none is. With "Barcode"
    // checked in the checkin page's label group it returns b, which ends up as checkl=b.
    const auto pick = [this](std::initializer_list<std::pair<const char *, char16_t>> choices) {
        for (const auto &[name, letter] : choices)
            if (radio(name)->isChecked())
                return QChar(letter);
        return QChar();
    };
    v.ciwait = ci_waittime->text();
    v.cilabel = pick({{"ci_labelyes", u'y'}, {"ci_labelno", u'n'}, {"ci_labelbarcode", u'b'}});
    v.cisearch = pick({{"ci_searchyes", u'y'}, {"ci_searchno", u'n'}, {"ci_searchbulk", u'b'}});
    v.civolfrom = ci_edvolfrom->text();
    v.civolto = ci_edvolto->text();
    v.civolume = ci_edvolume->text();
    v.cistatus = pick({{"ci_statprivate", u'p'}, {"ci_statscratch", u's'}, {"ci_statcleaner", u'c'}});
    v.cicleanings = ci_edcleanings->text();
    v.covolume = co_edvol->text();
    v.colabel = pick({{"co_checklyes", u'y'}, {"co_checklno", u'n'}});
    v.coremove = pick({{"co_removeyes", u'y'}, {"co_removeno", u'n'}, {"co_removebulk", u'b'}});
    v.allabel = pick({{"al_checklyes", u'y'}, {"al_checklbar", u'b'}});
    v.avvolume = av_edvol->text();
    v.avfix = radio("av_fixyes")->isChecked();
    v.avskip = radio("av_skipyes")->isChecked();
    v.avquiet = radio("av_quietyes")->isChecked();
    v.lvsearch = pick({{"lv_searchyes", u'y'}, {"lv_searchbulk", u'b'}, {"lv_searchno", u'n'}});
    v.lvvolfrom = lv_edvolfrom->text();
    v.lvvolto = lv_edvolto->text();
    v.lvvolume = lv_edvol->text();
    v.lvcheckin = pick({{"lv_checkinp", u'p'}, {"lv_checkins", u's'}, {"lv_checkinno", u'n'}});
    v.lvoverwrite = radio("lv_overwy")->isChecked();
    v.lvsource = pick({{"lv_labelsb", u'b'}, {"lv_labelsp", u'p'}});
    return v;
}

void Ttapefunc_f::butdoitClick()
{
    // The line tells of this press alone: a refused or failed command leaves no earlier
    // "Submitted" standing.
    cmdres->clear();
    // A refused value ends here with a message box, and nothing is sent to the server.
    const korv::Quoted cmd = korv::tapefunccommand(values());
    if (!cmd) {
        plat::showMessage(QStringLiteral("Error"), cmd.error);
        return;
    }
    // Through the command runner: a failure shows its output in the log window.
    if (myperformcmd(cmd.text, QString()))
        cmdres->setText(QStringLiteral("Submitted : ") + cmd.text);
}
