/*
 * Describes a command dialog as a table of controls and turns its input into one "gen backupset"
 * command. The base form is given the table, and picklists then fills the lists that depend on the
 * server and chooses their starting items. When the command is wanted, the node, prefix and file
 * spaces are checked and placed by position, and the inherited cmdarg follows them. A refused
 * value shows its error and yields an empty command.
 */
#include "clients/genbackupset.h"

#include "core/picklists.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
using enum korv::Ctl;
using enum korv::Val;

// The node, prefix and file spaces are the command's positions, not parameters.
// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "node", .label = "Node :", .kind = List, .help = "#221014"},
    {.name = "prefix", .label = "Backupset prefix :", .maxlen = 30, .help = "#221015"},
    {.name = "filespace", .label = "Filespaces :", .deflt = "*", .maxlen = 255, .help = "#221016"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 1, .vers = 520, .help = "#221001", .required = true},
    {.name = "scr", .label = "Scratch :", .kind = List, .ctlno = 2, .items = "Yes|No", .deflt = "Yes", .help = "#221002"},
    {.name = "vol", .label = "Volumes :", .ctlno = 3, .maxlen = 255, .help = "#221003"},
    {.name = "ret", .label = "Retention (days) :", .ctlno = 4, .deflt = "365", .maxlen = 8, .help = "#221004", .val = Number, .lo = 0, .hi = 30000, .words = "NOLIMIT"},
    {.name = "desc", .label = "Description :", .ctlno = 5, .maxlen = 255, .help = "#221005"},
    {.name = "namet", .label = "Name type :", .kind = List, .ctlno = 6, .items = "|Server|Unicode|FSID", .help = "#221006"},
    {.name = "codet", .label = "Code type :", .kind = List, .ctlno = 7, .items = "|Both|Unicode|Nonunicode", .help = "#221007"},
    {.name = "pitd", .label = "Point in time date :", .ctlno = 8, .vers = 540, .maxlen = 20, .help = "#221008", .val = CalendarDate},
    {.name = "pitt", .label = "Point in time time :", .ctlno = 9, .vers = 540, .maxlen = 20, .help = "#221009", .val = TimeOfDay},
    {.name = "datat", .label = "Data type :", .kind = List, .ctlno = 10, .vers = 540, .items = "File|Image|Appl|All", .deflt = "File", .help = "#221010"},
    {.name = "toc", .label = "Table of contents :", .kind = List, .ctlno = 11, .vers = 540, .items = "No|Preferred|Yes", .deflt = "No", .help = "#221011"},
    {.name = "tocmg", .label = "TOC management class :", .kind = List, .ctlno = 12, .vers = 540, .help = "#221012"},
    {.name = "allowshred", .label = "Allow shreddable :", .kind = List, .ctlno = 13, .vers = 540, .items = "No|Yes", .deflt = "No", .help = "#221013"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Generate a new backupset", .controls = kControls, .ok = "Start"};

} // namespace

Tgenbackupset_f::Tgenbackupset_f(QWidget *owner)
    : Texpform(owner, kSpec, "gen backupset", nullptr, "Command started in the background")
{
    setObjectName(QStringLiteral("genbackupset_f"));
}

std::span<const Teditformrec> Tgenbackupset_f::table()
{
    // The span returned does not own its rows, so they must outlive the call. The static vector is
    // built on the first call and stays for the rest of the program.
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

void Tgenbackupset_f::picklists()
{
    // The base runs first: the code below picks an item in the device class list but does not fill
    // that list itself.
    Texpform::picklists();
    // The device class and the management class start on their first item.
    combo("dev")->setCurrentIndex(combo("dev")->count() > 0 ? 0 : -1);
    QComboBox *tocmg = combo("tocmg");
    korv::fillcombo(tocmg, [this](QStringList &l) {
        return listmgmtclasses(l, QString(), QString(), QString(), mytcol, mytserv);
    });
    // Index -1 means no selection, which is what an empty list gets.
    tocmg->setCurrentIndex(tocmg->count() > 0 ? 0 : -1);
    QComboBox *node = combo("node");
    korv::fillcombo(node,
                    [this](QStringList &l) { return listnodes(l, QString(), QString(), mytcol, mytserv); });
    // MatchFixedString compares the whole text without regard to case, so mydata "alpha" finds the
    // item "ALPHA" but not "ALPHA2". findText gives -1 when nothing matches.
    const int at = node->findText(mydata, Qt::MatchFixedString);
    // Three cases in order: the node found, else the first item, else no selection. With five
    // nodes and a match at 2 the index is 2; with no match it is 0; with an empty list it is -1.
    node->setCurrentIndex(at >= 0 ? at : node->count() > 0 ? 0 : -1);
}

QString Tgenbackupset_f::command() const
{
    const korv::Quoted node = korv::ispname(u"Node", combo("node")->currentText());
    const QString typed = edit("prefix")->text().trimmed();
    // A prefix that is empty or just blanks becomes "A", because the file spaces that follow are
    // read by position and would otherwise move into its place.
    const korv::Quoted prefix =
        korv::ispname(u"Backupset prefix", typed.isEmpty() ? QStringLiteral("A") : typed);
    // One word (a name, a list "a,b", "*") goes bare; anything else is quoted.
    const QString names = edit("filespace")->text().trimmed();
    // Empty input gets its own error here. Without it the third position would be blank and the
    // first parameter of cmdarg would stand there instead.
    korv::Quoted fs = korv::ispword(u"Filespaces", names);
    if (fs && names.isEmpty())
        fs.error = QStringLiteral("Filespaces: enter the file spaces, or * for all");
    // Checked in the order of the command, stopping at the first refusal, so the user sees one
    // message at a time.
    for (const korv::Quoted *q : std::initializer_list<const korv::Quoted *>{&node, &prefix, &fs}) {
        if (!*q) {
            plat::showMessage(QStringLiteral("Error"), q->error);
            return {};
        }
    }
    // Node ALPHA, a blank prefix and "*" give "gen backupset ALPHA A *". cmdarg is joined on
    // without a space, so it has to begin with one, and it is added after arg, so percent signs in
    // it stay as typed.
    return QStringLiteral("gen backupset %1 %2 %3").arg(node.text, prefix.text, fs.text) + cmdarg;
}
