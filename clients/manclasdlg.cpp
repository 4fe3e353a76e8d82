/*
 * Holds the dialogs that define management classes and copy groups, and one that updates a class
 * together with its copy groups. The define dialogs share a base that fills domains, policy sets
 * and classes in cascade, and differ in their control tables and in command(). The update dialog
 * reads the current values in readcurrent(), fills its pool lists in picklists(), sets the
 * controls in fillcontrols() and sends up to three commands from okbutClick(). The pool lists have
 * to be filled before fillcontrols(), as a value can be selected only when its list holds it.
 */
#include "clients/manclasdlg.h"

#include "core/choicesread.h"
#include "core/cmdrun.h"
#include "core/hintdisp.h"
#include "core/jform.h"
#include "core/picklists.h"
#include "core/request.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/globmod.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace korv {
namespace {

// One value after its keyword, or the refusal in error.
bool keyword(QString &cmd, const char *key, const char16_t *field, const QString &value, QString &error,
             bool quoted)
{
    const Quoted q = quoted ? ispvalue(field, value.trimmed()) : ispword(field, value.trimmed());
    if (!q) {
        error = q.error;
        return false;
    }
    // With key "retv" and value "365" this adds " retv=365"; the leading space lets the parts be
    // strung together without a separator. A refused value returns before this and leaves cmd as
    // it was.
    cmd += u' ' + QLatin1String(key) + u'=' + q.text;
    return true;
}

// The same for a value that is given; an empty one is left out.
bool given(QString &cmd, const char *key, const char16_t *field, const QString &value, QString &error,
           bool quoted)
{
    // An empty value counts as success and leaves cmd untouched, which lets the chains of && below
    // go on to the next value.
    return value.trimmed().isEmpty() || keyword(cmd, key, field, value, error, quoted);
}

} // namespace

QString classupdatecommand(const QString &a, const ClassUpdate &v, QString &error)
{
    // The names in a are already checked and joined by spaces. The chain below stops at the first
    // refused value, so error tells of that one. An empty result means a refusal, as an accepted
    // command has at least this beginning.
    QString cmd = QStringLiteral("upd mg ") + a;
    // An empty choice or number was not read (the class was not found): it is left out. An
    // emptied description clears the one read, but there is none to clear of a class not found.
    const bool ok = given(cmd, "spacemgtech", u"Space migration technique", v.spacemgtech, error, false) &&
                    given(cmd, "automign", u"Auto migration on use", v.automign, error, false) &&
                    given(cmd, "migrequiresb", u"Migration requires backup", v.migrequiresb, error, false) &&
                    (v.found ? keyword(cmd, "desc", u"Description", v.desc, error, true)
                             : given(cmd, "desc", u"Description", v.desc, error, true)) &&
                    given(cmd, "migdest", u"Migration destination", v.migdest, error, false);
    return ok ? cmd : QString();
}

QString archiveupdatecommand(const QString &a, const ArchiveUpdate &v, QString &error)
{
    // A value the dialog does not hold (a destination of a pool list that found none) is left
    // out, never sent empty.
    QString cmd = QStringLiteral("upd co ") + a + QStringLiteral(" standard t=a");
    // With destination POOL, 365 days and the other two empty, the names D S C give "upd co D S C
    // standard t=a dest=POOL retv=365".
    const bool ok = given(cmd, "dest", u"Destination", v.dest, error, false) &&
                    given(cmd, "retv", u"Retain days", v.retv, error, false) &&
                    given(cmd, "ser", u"Serialization", v.ser, error, false) &&
                    given(cmd, "retm", u"Minimum retention", v.retm, error, false);
    return ok ? cmd : QString();
}

} // namespace korv

namespace {
using enum korv::Ctl;
using enum korv::Val;

// One constant for the serialization lists of the define and update dialogs, so that they offer
// the same words. selectitem() matches the value read from the server against these items.
constexpr const char *kSer = "SHRSTATIC|STATIC|SHRDYNAMIC|DYNAMIC";
// Given as .words, it is accepted beside the number range: vere takes 1 to 9999 or NOLIMIT.
constexpr const char *kNolimit = "NOLIMIT";

// clang-format off
const korv::DialogControl kMgcre[] = {
    {.name = "listdom", .label = "Domain :", .kind = List, .help = "#201001", .required = true},
    {.name = "listpol", .label = "Policy set :", .kind = List, .help = "#201002", .required = true},
    {.name = "edname", .label = "Name :", .maxlen = 30, .help = "#201003", .required = true},
    {.name = "desc", .label = "Description :", .ctlno = 1, .tag = 1, .maxlen = 255, .help = "#201004"},
    {.name = "migdest", .label = "Migration destination :", .kind = List, .ctlno = 2, .help = "#201005"},
    {.name = "spacemgtech", .label = "Space migration technique :", .kind = List, .ctlno = 3, .items = "AUTOMATIC|SELECTIVE|NONE", .deflt = "NONE", .help = "#201006"},
    {.name = "automigno", .label = "Auto migration on use :", .ctlno = 4, .deflt = "0", .help = "#201007", .val = Number, .lo = 0, .hi = 9999},
    {.name = "migrequiresb", .label = "Migration requires backup :", .kind = List, .ctlno = 5, .items = "YES|NO", .deflt = "YES", .help = "#201008"},
};

// The first three rows have no ctlno: target() sends them by position as names, while the numbered
// ones reach the command through cmdarg.
const korv::DialogControl kCopyba[] = {
    {.name = "listdom", .label = "Domain :", .kind = List, .help = "#201001", .required = true},
    {.name = "listpol", .label = "Policy set :", .kind = List, .help = "#201002", .required = true},
    {.name = "listclass", .label = "Class name :", .kind = List, .help = "#201009", .required = true},
    {.name = "dest", .label = "Destination :", .kind = List, .ctlno = 1, .help = "#201010", .required = true},
    {.name = "freq", .label = "Frequency :", .ctlno = 2, .deflt = "0", .help = "#201011", .val = Number, .lo = 0, .hi = 9999},
    {.name = "vere", .label = "Versions exists (versions) :", .ctlno = 3, .deflt = "2", .help = "#201012", .val = Number, .lo = 1, .hi = 9999, .words = kNolimit},
    {.name = "rete", .label = "Retain extra (days) :", .ctlno = 4, .deflt = "30", .help = "#201013", .val = Number, .lo = 0, .hi = 9999, .words = kNolimit},
    {.name = "verd", .label = "Versions deleted (versions) :", .ctlno = 5, .deflt = "1", .help = "#201014", .val = Number, .lo = 0, .hi = 9999, .words = kNolimit},
    {.name = "reto", .label = "Retain only (days) :", .ctlno = 6, .deflt = "60", .help = "#201015", .val = Number, .lo = 0, .hi = 9999, .words = kNolimit},
    {.name = "mode", .label = "Mode :", .kind = List, .ctlno = 7, .items = "MODIFIED|ABSOLUTE", .deflt = "MODIFIED", .help = "#201016"},
    {.name = "ser", .label = "Serialization :", .kind = List, .ctlno = 8, .items = kSer, .deflt = "SHRSTATIC", .help = "#201017"},
    {.name = "tocd", .label = "TOC destination :", .kind = List, .ctlno = 9, .tag = 1, .help = "#201018"},
};

// reti and retm carry vers 530, the level at which readcurrent() also asks for retmin. dest has to
// stay the first numbered row, because Tcopyar_cre_f::command() looks for it at the start of
// cmdarg.
const korv::DialogControl kCopyar[] = {
    {.name = "listdom", .label = "Domain :", .kind = List, .help = "#201001", .required = true},
    {.name = "listpol", .label = "Policy set :", .kind = List, .help = "#201002", .required = true},
    {.name = "listclass", .label = "Class name :", .kind = List, .help = "#201009", .required = true},
    {.name = "dest", .label = "Destination :", .kind = List, .ctlno = 1, .help = "#201010", .required = true},
    {.name = "retv", .label = "Retention (days) :", .ctlno = 2, .deflt = "365", .help = "#201019", .val = Number, .lo = 0, .hi = 30000, .words = kNolimit},
    {.name = "ser", .label = "Serialization :", .kind = List, .ctlno = 3, .items = kSer, .deflt = "SHRSTATIC", .help = "#201017"},
    {.name = "reti", .label = "Retention init :", .kind = List, .ctlno = 4, .vers = 530, .items = "Creation|Event", .deflt = "Creation", .help = "#201020"},
    {.name = "retm", .label = "Minimum retention (days) :", .ctlno = 5, .vers = 530, .deflt = "365", .help = "#201020", .val = Number, .lo = 0, .hi = 30000},
};

// Every control has a number so that the version and the binding (Tag) hold; the values are
// read and sent by the dialog's own steps.
const korv::DialogControl kUpdmanclas[] = {
    {.name = "mg1", .label = "Space migration technique :", .kind = List, .ctlno = 1, .items = "AUTOMATIC|SELECTIVE|NONE", .group = "Class", .help = "#201006"},
    {.name = "mg2", .label = "Auto migration on use :", .ctlno = 2, .group = "Class", .help = "#201007", .val = Number, .lo = 0, .hi = 9999},
    {.name = "mg3", .label = "Migration requires backup :", .kind = List, .ctlno = 3, .items = "YES|NO", .group = "Class", .help = "#201008"},
    {.name = "mg4", .label = "Migration destination :", .kind = List, .ctlno = 4, .group = "Class", .help = "#201005"},
    {.name = "mg5", .label = "Description :", .ctlno = 5, .maxlen = 255, .group = "Class", .help = "#201004"},
    {.name = "dest", .label = "Destination :", .kind = List, .ctlno = 6, .group = "Backup", .help = "#201010"},
    {.name = "freq", .label = "Frequency :", .ctlno = 7, .group = "Backup", .help = "#201011", .val = Number, .lo = 0, .hi = 9999},
    {.name = "vere", .label = "Versions exists (versions) :", .ctlno = 8, .group = "Backup", .help = "#201012", .val = Number, .lo = 1, .hi = 9999, .words = kNolimit},
    {.name = "rete", .label = "Retain extra (days) :", .ctlno = 9, .group = "Backup", .help = "#201013", .val = Number, .lo = 0, .hi = 9999, .words = kNolimit},
    {.name = "verd", .label = "Versions deleted (versions) :", .ctlno = 10, .group = "Backup", .help = "#201014", .val = Number, .lo = 0, .hi = 9999, .words = kNolimit},
    {.name = "reto", .label = "Retain only (days) :", .ctlno = 11, .group = "Backup", .help = "#201015", .val = Number, .lo = 0, .hi = 9999, .words = kNolimit},
    {.name = "mode", .label = "Mode :", .kind = List, .ctlno = 12, .items = "MODIFIED|ABSOLUTE", .group = "Backup", .help = "#201016"},
    {.name = "ser", .label = "Serialization :", .kind = List, .ctlno = 13, .items = kSer, .group = "Backup", .help = "#201017"},
    {.name = "tocd", .label = "TOC destination :", .kind = List, .ctlno = 14, .tag = 1, .group = "Backup", .help = "#201018"},
    {.name = "ar1", .label = "Destination :", .kind = List, .ctlno = 15, .group = "Archive", .help = "#201010"},
    {.name = "ar2", .label = "Retain days :", .ctlno = 16, .group = "Archive", .help = "#201019", .val = Number, .lo = 0, .hi = 30000, .words = kNolimit},
    {.name = "ar3", .label = "Serialization :", .kind = List, .ctlno = 17, .items = kSer, .group = "Archive", .help = "#201017"},
    {.name = "retm", .label = "Minimum retention (days) :", .ctlno = 18, .vers = 530, .group = "Archive", .help = "#201020", .val = Number, .lo = 0, .hi = 30000},
};
// clang-format on

const korv::DialogSpec kMgcreSpec{.caption = "Define management class", .controls = kMgcre, .verb = "def mg"};
const korv::DialogSpec kCopybaSpec{
    .caption = "Define backup copygroup", .controls = kCopyba, .verb = "def co"};
const korv::DialogSpec kCopyarSpec{
    .caption = "Define archive copygroup", .controls = kCopyar, .verb = "def co"};
const korv::DialogSpec kUpdmanclasSpec{
    .caption = "Management class update", .controls = kUpdmanclas, .update = true, .verb = "upd mg"};

// Does nothing for a missing or an empty list, which then stays without a choice.
void selectfirst(QComboBox *c)
{
    if (c && c->count() > 0)
        c->setCurrentIndex(0);
}

// Selects the item equal to text without regard to case; none when there is none.
void selectitem(QComboBox *c, const QString &text)
{
    // Cleared first, so that a value the list does not hold leaves no choice, and not an earlier
    // item that would be sent as if it were current. "shrstatic " finds SHRSTATIC, as blanks
    // around it and case do not count.
    c->setCurrentIndex(-1);
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            c->setCurrentIndex(i);
            return;
        }
}

// Turns the parts into checked names joined by spaces, for example "STANDARD TEST GOLD". The first
// refused one is shown to the user and ends the work with an empty string, so callers stop on
// empty and add no message.
QString names(std::initializer_list<std::pair<const char16_t *, QString>> parts)
{
    QStringList out;
    for (const auto &[field, text] : parts) {
        const korv::Quoted q = korv::ispname(field, text);
        if (!q) {
            plat::showMessage(QStringLiteral("Error"), q.error);
            return {};
        }
        out.append(q.text);
    }
    return out.join(u' ');
}

} // namespace

// --- the define dialogs ----------------------------------------------------------------------

Tpolicycre_f::Tpolicycre_f(QWidget *owner, const korv::DialogSpec &spec)
    : Tblockform(owner, spec)
{}

// Both connections are made after the first fill, so filling the domains does not set off the
// cascade; fillsets() is called once by hand instead. From then on a new domain refills sets and
// classes, and a new set the classes.
void Tpolicycre_f::picklists()
{
    QComboBox *dom = combo("listdom");
    korv::fillcombo(dom, [this](QStringList &l) { return listdomains(l, QString(), mytcol, mytserv); });
    selectfirst(dom);
    fillsets();
    connect(dom, &QComboBox::currentTextChanged, this, [this] { fillsets(); });
    connect(combo("listpol"), &QComboBox::currentTextChanged, this, [this] { fillclasses(); });
}

void Tpolicycre_f::fillsets()
{
    QComboBox *pol = combo("listpol");
    // Clearing and refilling the list can emit currentTextChanged more than once, and each signal
    // would read the classes from the server. With the signals blocked, the direct call of
    // fillclasses() at the end reads them once.
    const QSignalBlocker quiet(pol);
    const QString dom = combo("listdom")->currentText();
    korv::fillcombo(pol, [this, &dom](QStringList &l) {
        return listpolicysets(l, QString(), dom, false, mytcol, mytserv);
    });
    selectfirst(pol);
    fillclasses();
}

void Tpolicycre_f::fillclasses()
{
    // Looked up by findChild() because the table of the management class dialog has no listclass;
    // there this step is skipped.
    auto *cls = findChild<QComboBox *>(QStringLiteral("listclass"));
    if (!cls)
        return;
    const QString dom = combo("listdom")->currentText(), set = combo("listpol")->currentText();
    korv::fillcombo(cls, [this, &dom, &set](QStringList &l) {
        return dom.isEmpty() || set.isEmpty() ? 0 : listmgmtclasses(l, QString(), dom, set, mytcol, mytserv);
    });
    selectfirst(cls);
}

// Gives "domain set", or "domain set class" in a dialog with a class list. Empty stands for a
// refused name, which names() has already shown to the user.
QString Tpolicycre_f::target() const
{
    auto *cls = findChild<QComboBox *>(QStringLiteral("listclass"));
    QString out = names(
        {{u"Domain", combo("listdom")->currentText()}, {u"Policy set", combo("listpol")->currentText()}});
    if (out.isEmpty() || !cls)
        return out;
    const QString c = names({{u"Class name", cls->currentText()}});
    return c.isEmpty() ? QString() : out + u' ' + c;
}

Tmg_cre_f::Tmg_cre_f(QWidget *owner)
    : Tpolicycre_f(owner, kMgcreSpec)
{
    setObjectName(QStringLiteral("mg_cre_f"));
}

std::span<const Teditformrec> Tmg_cre_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kMgcre);
    return rows;
}

void Tmg_cre_f::picklists()
{
    Tpolicycre_f::picklists();
    korv::fillcombo(combo("migdest"),
                    [this](QStringList &l) { return listprimarypools(l, QString(), mytcol, mytserv); });
    selectfirst(combo("migdest"));
}

QString Tmg_cre_f::command() const
{
    const QString t = target();
    if (t.isEmpty())
        return {};
    // The new name follows the domain and the set. cmdarg is added without a space, as its parts
    // start with one of their own.
    const QString n = names({{u"Name", edit("edname")->text()}});
    return n.isEmpty() ? QString() : QStringLiteral("def mg ") + t + u' ' + n + cmdarg;
}

Tcopyba_cre_f::Tcopyba_cre_f(QWidget *owner)
    : Tpolicycre_f(owner, kCopybaSpec)
{
    setObjectName(QStringLiteral("copyba_cre_f"));
}

std::span<const Teditformrec> Tcopyba_cre_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kCopyba);
    return rows;
}

namespace {
// The drop-downs that offer the primary pools, filled from one read of them: the first fill
// reads (and tells a failure), the others share its items and whether they could be read.
void fillprimarypools(Tblockform &dlg, std::initializer_list<const char *> names)
{
    QStringList pools;
    int n = 0;
    QComboBox *first = nullptr;
    for (const char *name : names) {
        QComboBox *c = dlg.combo(name);
        // The lambda runs inside fillcombo(), while first is still null for the first list; that
        // is how it knows that it has to read. Setting first before this call would leave the
        // lists empty.
        korv::fillcombo(c, [&](QStringList &l) {
            if (!first)
                n = listprimarypools(pools, QString(), dlg.mytcol, dlg.mytserv);
            l.append(pools);
            return n;
        });
        if (first)
            korv::setchoicesread(c, korv::choicesread(first));
        else
            first = c;
    }
}
} // namespace

void Tcopyba_cre_f::picklists()
{
    Tpolicycre_f::picklists();
    fillprimarypools(*this, {"dest", "tocd"});
}

void Tcopyba_cre_f::filled()
{
    selectfirst(combo("dest"));
    // No TOC destination unless one is chosen: sent empty.
    combo("tocd")->setCurrentIndex(-1);
}

QString Tcopyba_cre_f::command() const
{
    const QString t = target();
    return t.isEmpty() ? QString() : QStringLiteral("def co ") + t + cmdarg;
}

Tcopyar_cre_f::Tcopyar_cre_f(QWidget *owner)
    : Tpolicycre_f(owner, kCopyarSpec)
{
    setObjectName(QStringLiteral("copyar_cre_f"));
}

std::span<const Teditformrec> Tcopyar_cre_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kCopyar);
    return rows;
}

void Tcopyar_cre_f::picklists()
{
    Tpolicycre_f::picklists();
    korv::fillcombo(combo("dest"),
                    [this](QStringList &l) { return listprimarypools(l, QString(), mytcol, mytserv); });
    selectfirst(combo("dest"));
}

QString Tcopyar_cre_f::command() const
{
    const QString t = target();
    if (t.isEmpty())
        return {};
    // The destination, then the archive type, then the other values.
    const korv::Quoted dest = korv::ispword(u"Destination", combo("dest")->currentText().trimmed());
    if (!dest) {
        plat::showMessage(QStringLiteral("Error"), dest.error);
        return {};
    }
    const QString destparm = QStringLiteral(" dest=") + dest.text;
    // cmdarg begins with the destination, which is cut off here because it is written ahead of
    // t=a: " dest=POOL retv=365" leaves " retv=365", and the command ends in " dest=POOL t=a
    // retv=365". Without the cut the destination would be sent twice. For that, destparm has to
    // match the text in cmdarg to the letter.
    const QString rest = cmdarg.startsWith(destparm) ? cmdarg.mid(destparm.size()) : cmdarg;
    return QStringLiteral("def co ") + t + destparm + QStringLiteral(" t=a") + rest;
}

// --- the combined update ---------------------------------------------------------------------

Tupdmanclas_f::Tupdmanclas_f(QWidget *owner)
    : Tblockform(owner, kUpdmanclasSpec)
{
    setObjectName(QStringLiteral("updmanclas_f"));
    auto *nodelab = new QLabel(this);
    nodelab->setObjectName(QStringLiteral("nodelab"));
    addabove(nodelab);
}

std::span<const Teditformrec> Tupdmanclas_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kUpdmanclas);
    return rows;
}

QString Tupdmanclas_f::target() const
{
    // The three members hold the domain, set and class that Tmanclas_f::editClick() hands to
    // rundialog().
    return names({{u"Domain", mydata}, {u"Policy set", mydata2}, {u"Management class", mydata3}});
}

void Tupdmanclas_f::showdetail()
{
    myhd = hd;
    if (auto *lab = findChild<QLabel *>(QStringLiteral("nodelab")))
        lab->setText(mydata3);
    const QString a = target();
    if (a.isEmpty())
        return;
    // The %1 is replaced by the names from target(). The two copy group queries differ in t=a,
    // which asks for the archive group; without it the backup group is meant.
    const struct
    {
        const char *head, *tail;
    } kParts[] = {
        {"-Class---Class---Class---Class---Class---Class---Class-", "q mg %1 f=d"},
        {"-Backup---Backup---Backup---Backup---Backup---Backup---Backup-", "q co %1 f=d"},
        {"-Archive---Archive---Archive---Archive---Archive---Archive-", "q co %1 t=a f=d"},
    };
    // Each text is read whole; the three are joined, nothing cut. A text that could not be read
    // says why where it would stand.
    QString joined;
    for (const auto &p : kParts) {
        if (!joined.isEmpty())
            joined += QStringLiteral("-\n");
        joined += QLatin1String(p.head) + u'\n';
        const korv::RequestResult r =
            initfill(QStringLiteral("-displ=list ") + QString::fromLatin1(p.tail).arg(a));
        if (!r.failed.isEmpty() && !korv::lastrequestcancelled())
            joined += QStringLiteral("The details of this object could not be read: ") + failurewords(r.rc);
        else
            joined += detailtext();
        // Closes an answer that ends without a line break, so that the separator of the next part
        // starts on a line of its own.
        if (!joined.endsWith(u'\n'))
            joined += u'\n';
    }
    if (hd)
        hd->disp_detail(joined);
}

void Tupdmanclas_f::readcurrent()
{
    const korv::Quoted d = korv::sqlstring(u"Domain", mydata), s = korv::sqlstring(u"Policy set", mydata2),
                       c = korv::sqlstring(u"Management class", mydata3);
    if (!d || !s || !c) {
        plat::showMessage(QStringLiteral("Error"), !d ? d.error : !s ? s.error : c.error);
        currentunread();
        return;
    }
    const QString where = QStringLiteral(" where domain_name=") + d.text + QStringLiteral(" and set_name=") +
                          s.text + QStringLiteral(" and class_name=") + c.text;
    // A class not found leaves its fields empty: only what the user fills in is sent.
    if (!selectcurrent(QStringLiteral("select spacemgtechnique,automignonuse,migrequiresbkup,migdestination,"
                                      "description from mgmtclasses") +
                           where,
                       NoRow::Empty, mydata + u' ' + mydata2 + u' ' + mydata3))
        return;
    // The columns of the select stand in the order of mg1 to mg5, because fillcontrols() assigns
    // them by index.
    m_class = datagrid->rowCells(0);
    // A copy group exists when its row comes back; one that could not be read is said so and
    // left as it is on the server (its part is not sent).
    const auto row = [this](const QString &select, const QString &group) {
        plat::StringGrid g;
        int rc = 0;
        const int n =
            testcmd(u'S', select, {}, {}, {}, mytserv, korv::Receiver::of(g), mytcol, rc, nullptr, 0);
        if (!korv::answered(rc) && !korv::lastrequestcancelled())
            plat::showMessage(
                QStringLiteral("Error"),
                QStringLiteral("The %1 copy group of %2 could not be read: %3. It is left as it is.")
                    .arg(group, mydata3, failurewords(rc)));
        // A row is returned as read, while a group that does not exist and a failed read both give
        // an empty list. The message above is what tells these two apart for the user, and a
        // cancelled request brings none.
        return rc == 0 && n > 0 ? g.rowCells(0) : QStringList();
    };
    // Nine columns in the order of backuppart in fillcontrols(); a column added or moved here
    // needs the same change there.
    m_bu = row(QStringLiteral("select destination,frequency,verexists,retextra,verdeleted,retonly,mode,"
                              "serialization,toc_destination from bu_copygroups") +
                   where,
               QStringLiteral("backup"));
    // retmin comes last, so when checkvers(530) does not hold the other indexes stay the same and
    // m_ar.value(3) is just empty.
    m_ar = row((checkvers(530)
                    ? QStringLiteral("select destination,retver,serialization,retmin from ar_copygroups")
                    : QStringLiteral("select destination,retver,serialization from ar_copygroups")) +
                   where,
               QStringLiteral("archive"));
    // These decide two things: fillcontrols() disables the controls of a group without a row, and
    // okbutClick() builds no command for it.
    m_backup = !m_bu.isEmpty();
    m_archive = !m_ar.isEmpty();
}

void Tupdmanclas_f::picklists()
{
    fillprimarypools(*this, {"mg4", "dest", "ar1", "tocd"});
}

void Tupdmanclas_f::setvalue(const char *name, const QString &value)
{
    if (auto *c = qobject_cast<QComboBox *>(control(name)))
        selectitem(c, value);
    else if (auto *e = qobject_cast<QLineEdit *>(control(name)))
        e->setText(value.trimmed());
}

void Tupdmanclas_f::fillcontrols()
{
    compsetup(0, rows());
    const char *const classpart[] = {"mg1", "mg2", "mg3", "mg4", "mg5"};
    const char *const backuppart[] = {"dest", "freq", "vere", "rete", "verd", "reto", "mode", "ser", "tocd"};
    const char *const archivepart[] = {"ar1", "ar2", "ar3", "retm"};
    // value(i) gives an empty string past the end of a list, so a missing row or column empties
    // its controls and needs no check.
    for (int i = 0; i < 5; ++i)
        setvalue(classpart[i], m_class.value(i));
    for (int i = 0; i < 9; ++i) {
        setvalue(backuppart[i], m_bu.value(i));
        if (!m_backup) {
            control(backuppart[i])->setEnabled(false);
            labelof(backuppart[i])->setEnabled(false);
        }
    }
    for (int i = 0; i < 4; ++i) {
        setvalue(archivepart[i], m_ar.value(i));
        if (!m_archive) {
            control(archivepart[i])->setEnabled(false);
            labelof(archivepart[i])->setEnabled(false);
        }
    }
}

// Collects the parameters of several controls into one string. The optional keeps a refusal
// (nullopt) apart from an empty string, which is a valid result.
std::optional<QString> Tupdmanclas_f::params(std::initializer_list<const char *> list)
{
    QString out;
    for (const char *n : list) {
        const std::optional<QString> p = addparm(control(n), true);
        if (!p)
            return std::nullopt;
        out += *p;
    }
    return out;
}

// Builds and checks the commands for class, backup and archive before the first one is sent. A
// value refused in the archive part thus stops the update while the server is still unchanged.
void Tupdmanclas_f::okbutClick()
{
    // m_sending blocks a second click while an earlier sequence is under way; currentread() holds
    // back an update whose current values were not read.
    if (running() || m_sending || !currentread())
        return;
    const QString a = target();
    if (a.isEmpty())
        return;
    // A pool list that could not be read leaves a destination unchosen: nothing is sent.
    if (!choicesgiven())
        return;
    QString error;
    // The values go in by position, so their order has to be that of ClassUpdate. The last one is
    // false for a class that was not found, and then an empty description is left out.
    const QString classcmd = korv::classupdatecommand(
        a,
        {combo("mg1")->currentText(), edit("mg2")->text(), combo("mg3")->currentText(),
         combo("mg4")->currentText(), edit("mg5")->text(), !currentnotfound()},
        error);
    if (classcmd.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    QString backupcmd, archivecmd;
    if (m_backup) {
        const std::optional<QString> p =
            params({"dest", "freq", "vere", "rete", "verd", "reto", "mode", "ser", "tocd"});
        if (!p)
            return;
        backupcmd = QStringLiteral("upd co ") + a + QStringLiteral(" standard") + *p;
    }
    if (m_archive) {
        // A disabled retm is passed as an empty text, which given() leaves out, so the command
        // carries no retm then.
        archivecmd = korv::archiveupdatecommand(
            a,
            {combo("ar1")->currentText(), edit("ar2")->text(), combo("ar3")->currentText(),
             control("retm")->isEnabled() ? edit("retm")->text() : QString()},
            error);
        if (archivecmd.isEmpty()) {
            plat::showMessage(QStringLiteral("Error"), error);
            return;
        }
    }
    // Every command but the last leaves the dialog open; a failure stops the sequence there.
    QStringList cmds{classcmd};
    // The order is class, backup, archive, and a group without a command is skipped. The class
    // command is in the list in any case, so cmds.last() below has something to return.
    for (const QString &c : {backupcmd, archivecmd})
        if (!c.isEmpty())
            cmds.append(c);
    // The dialog can be closed and destroyed while performcmd() runs. The guarded pointer is null
    // then, and the function returns without touching a member.
    const QPointer<Tupdmanclas_f> self(this);
    m_sending = true;
    // With three commands, indexes 0 and 1 are sent here and index 2 by runcommand(); with the
    // class command alone the loop does not run.
    for (qsizetype i = 0; i + 1 < cmds.size(); ++i) {
        const bool ok = performcmd(cmds[i], QString(), mytcol, mytserv);
        if (!self)
            return;
        if (!ok) {
            // Released so that the user can correct the values and press the button again.
            // Commands that already went through stay in effect and are sent once more on the next
            // try.
            m_sending = false;
            return;
        }
    }
    // Reset before runcommand() and not after it, since the dialog may be gone once the last
    // command has succeeded.
    m_sending = false;
    runcommand(cmds.last());
}
