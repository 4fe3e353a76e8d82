/*
 * Shows the virtual filespace mappings and the image objects of NAS nodes in two list windows,
 * with dialogs that define or update a mapping and back up or restore a node. A window's
 * buildcontent() sends a query and passes the rows to its ListBlock, whose current row then
 * supplies the names for the update, delete and table of contents actions. Each dialog's command()
 * puts its leading values through words() and appends cmdarg; an empty command means that a value
 * was refused. registernasnodes() makes the windows and dialogs known to the program.
 */
#include "clients/nasnodes.h"

#include "core/cmdrun.h"
#include "core/picklists.h"
#include "core/registry.h"
#include "display/gengrid.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korv {

// Fits the seven columns of a snapmirror reply into the eight of the image list: 0 to 4 keep their
// place, "Has TOC" (5) is left empty, and 5 and 6 move to 6 and 7. The result is the new number of
// rows: at 3 with count 2 fills rows 3 and 4 and returns 5. With nothing to copy it returns at
// unchanged.
int appendsnapmirrorrows(plat::StringGrid &rows, int at, const plat::StringGrid &snapmirror, int count)
{
    if (rows.colCount() < 8)
        rows.setColCount(8);
    int to = at;
    for (int r = 0; r < count && r < snapmirror.rowCount(); ++r, ++to) {
        // The row count follows the row being written, so at has to be the number of rows already
        // filled.
        rows.setRowCount(to + 1);
        for (int c = 0; c < 5; ++c)
            rows.setCell(c, to, snapmirror.cell(c, r));
        rows.setCell(5, to, QString());
        rows.setCell(6, to, snapmirror.cell(5, r));
        rows.setCell(7, to, snapmirror.cell(6, r));
    }
    return to;
}

// Translates the database's flag into an entry of the "namet" list: "NO" becomes Server, and other
// text, an empty value included, becomes Hexadecimal.
QString vfsnametype(const QString &hexadecimal)
{
    return hexadecimal.startsWith(u'N', Qt::CaseInsensitive) ? QStringLiteral("Server")
                                                             : QStringLiteral("Hexadecimal");
}

} // namespace korv

namespace {
using enum korv::Ctl;
using enum korv::Val;

const QString kError = QStringLiteral("Error");

// The parts of a command that stand alone (node, file system, path): one value each, or the
// user told and nothing.
std::optional<QString> words(std::initializer_list<std::pair<const char16_t *, QString>> parts,
                             bool firstisname)
{
    // Each value brings its own leading blank, so the result can follow the verb directly: "del
    // virtualfs" and the values N1 and /v give "del virtualfs N1 /v" when neither needs quoting.
    QString out;
    bool first = true;
    for (const auto &[field, value] : parts) {
        // Only the first part can be an object name; the later ones are checked as plain words.
        const korv::Quoted q = first && firstisname ? korv::ispname(QStringView(field), value)
                                                    : korv::ispword(QStringView(field), value);
        first = false;
        // The first refusal ends the loop, so the user gets one message even when several values
        // are bad.
        if (!q) {
            plat::showMessage(kError, q.error);
            return std::nullopt;
        }
        out += u' ' + q.text;
    }
    return out;
}

// clang-format off
const korv::DialogControl kDefControls[] = {
    {.name = "nodename", .label = "Node name :", .kind = List, .help = "#243001"},
    {.name = "vfsname", .label = "Virtual filespace name :", .maxlen = 64, .help = "#243002", .required = true},
    {.name = "fsname", .label = "File system name :", .maxlen = 64, .help = "#243003", .required = true},
    {.name = "pathname", .label = "Path :", .maxlen = 64, .help = "#243004", .required = true},
    {.name = "namet", .label = "Nametype :", .kind = List, .ctlno = 1, .colname = "hexadecimal", .items = "Server|Hexadecimal", .deflt = "Server", .help = "#243005"},
};
// Node and virtual filespace name have no column because they are the key: filled() sets them and
// command() sends them itself. The 3 that "namet" carries as ctlno is the index filled() uses in
// colnum, so the two must change together.
const korv::DialogControl kUpdControls[] = {
    {.name = "nodename", .label = "Node name :", .maxlen = 64},
    {.name = "vfsname", .label = "Virtual filespace name :", .maxlen = 64},
    {.name = "path", .label = "Path :", .ctlno = 2, .colname = "path", .maxlen = 64},
    {.name = "files", .label = "File system name :", .ctlno = 1, .colname = "filespace_name", .maxlen = 64},
    {.name = "namet", .label = "Nametype :", .kind = List, .ctlno = 3, .colname = "hexadecimal", .items = "Server|Hexadecimal"},
};
// The type is sent under its own name "type" (from 6.1 only).
const korv::DialogControl kBackupControls[] = {
    {.name = "nodename", .label = "Node name :", .kind = List, .help = "#244001"},
    {.name = "fsname", .label = "File system name :", .maxlen = 64, .help = "#244002"},
    {.name = "wait", .label = "Wait :", .kind = List, .ctlno = 3, .items = "No|Yes", .deflt = "No", .help = "#244005"},
    {.name = "mg", .label = "Management class :", .kind = List, .ctlno = 1, .help = "#244003"},
    {.name = "toc", .label = "Table of contents :", .kind = List, .ctlno = 2, .items = "Preferred|No|Yes", .deflt = "Preferred", .help = "#244004"},
    {.name = "mode", .label = "Mode :", .kind = List, .ctlno = 4, .items = "Differential|Full", .deflt = "Differential", .help = "#244006"},
    {.name = "type", .label = "Type :", .kind = List, .ctlno = 5, .vers = 610, .items = "Backupimage|Snapmirror", .deflt = "Backupimage", .help = "#244007"},
};
// Node, source and destination carry no ctlno: command() places them by position, ahead of the
// named parameters.
const korv::DialogControl kRestoreControls[] = {
    {.name = "nodename", .label = "Node name :", .kind = List, .help = "#245001"},
    {.name = "srcfs", .label = "Source file system :", .kind = List, .help = "#245002"},
    {.name = "destfs", .label = "Destination file system :", .maxlen = 64, .help = "#245003"},
    {.name = "wait", .label = "Wait :", .kind = List, .ctlno = 5, .items = "No|Yes", .deflt = "No", .help = "#245008"},
    {.name = "namet", .label = "Name type :", .kind = List, .ctlno = 2, .items = "Server|Hexadecimal|Unicode", .deflt = "Server", .help = "#245005"},
    {.name = "filelist", .label = "File list :", .ctlno = 1, .maxlen = 128, .help = "#245004"},
    {.name = "pitdate", .label = "Point in time date :", .ctlno = 3, .maxlen = 12, .help = "#245006", .val = CalendarDate},
    {.name = "pittime", .label = "Point in time time :", .ctlno = 4, .maxlen = 10, .help = "#245007", .val = TimeOfDay},
    {.name = "type", .label = "Type :", .kind = List, .ctlno = 6, .vers = 610, .items = "Backupimage|Snapmirror", .deflt = "Backupimage", .help = "#245009"},
};
// clang-format on

const korv::DialogSpec kDefSpec{.caption = "Define virtual filespace mapping", .controls = kDefControls};
// The key here is the node alone, which can have several mappings. currentselect() therefore adds
// the virtual filespace name to its condition.
const korv::DialogSpec kUpdSpec{.caption = "Update virtual filespace mapping",
                                .controls = kUpdControls,
                                .update = true,
                                .from = "vfsmappings",
                                .key = "node_name"};
const korv::DialogSpec kBackupSpec{.caption = "Backup NAS node", .controls = kBackupControls};
const korv::DialogSpec kRestoreSpec{.caption = "Restore NAS node", .controls = kRestoreControls};

// Chooses the first node, or none (-1) when the server has no NAS nodes, in which case
// currentText() is empty.
void fillnasnodes(QComboBox *combo, int col, const QString &serv)
{
    korv::fillcombo(combo, [&](QStringList &l) { return listnasnodes(l, QString(), col, serv); });
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace

// ---- window 39 --------------------------------------------------------------------------------

Tvfsmap_f::Tvfsmap_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("vfsmap_f"));
    setWindowTitle(QStringLiteral("Virtual filespace mapping"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // The column order matters beyond the display: updateClick() and deleteClick() take the node
    // from cell 1 and the mapping's name from cell 2. The server column has no database column;
    // the other five name theirs for the select in buildcontent().
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Server"), 80),
         ListColumn(QStringLiteral("Node"), 100, -1, QStringLiteral("node_name")),
         ListColumn(QStringLiteral("VFS name"), 100, -1, QStringLiteral("virtual_fs_name")),
         ListColumn(QStringLiteral("Filesystem"), 100, -1, QStringLiteral("filespace_name")),
         ListColumn(QStringLiteral("Path"), 100, -1, QStringLiteral("path")),
         ListColumn(QStringLiteral("Hex"), 50, -1, QStringLiteral("hexadecimal"))},
        {ListAction(QStringLiteral("Define..."), QStringLiteral("defvfs"), 0, -1, n,
                    [this] { defineClick(); }),
         ListAction(QStringLiteral("Delete"), QStringLiteral("delvfs"), 0, 0, n, [this] { deleteClick(); }),
         ListAction(QStringLiteral("Update..."), QStringLiteral("updvfs"), 0, 0, n,
                    [this] { updateClick(); })});
    Loaded();
}

void Tvfsmap_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Sent as a command (request C), whose select rows come back one row per mapping.
    list->report(scope, mydomulticmd(u'C',
                                     QStringLiteral("select ") + buildselcols(list->selcols()) +
                                         QStringLiteral(" from vfsmappings"),
                                     {}, {}, {}, list->newrows(), 0));
    list->show();
}

// The list is read again after either dialog, whatever its outcome.
void Tvfsmap_f::defineClick()
{
    (void)rundialog(new Tdefvfsmap_f(this));
    updatecontent();
}

void Tvfsmap_f::updateClick()
{
    // Without rows there is no mapping whose names could be passed on.
    if (list->hg->rowcount() == 0)
        return;
    (void)rundialog(new Tupdvfsmap_f(this), list->hg->cell(1), list->hg->cell(2));
    updatecontent();
}

void Tvfsmap_f::deleteClick()
{
    if (list->hg->rowcount() == 0)
        return;
    const std::optional<QString> args =
        words({{u"Node", list->hg->cell(1)}, {u"Virtual filespace name", list->hg->cell(2)}}, true);
    // The names are checked before the question is asked, so the user never confirms a deletion
    // that cannot be sent.
    if (!args || !askyesno(QStringLiteral("Are you sure you want to delete this entry ?")))
        return;
    // A failed command leaves the list as it was; only a success reads it again.
    if (performcmd(QStringLiteral("del virtualfs") + *args, QString(), mytcol(), mytserv()))
        updatecontent();
}

// ---- mapping dialogs ---------------------------------------------------------------------------

Tdefvfsmap_f::Tdefvfsmap_f(QWidget *owner)
    : Tblockform(owner, kDefSpec)
{
    setObjectName(QStringLiteral("defvfsmap_f"));
}

std::span<const Teditformrec> Tdefvfsmap_f::table()
{
    // Built once and kept for the life of the program, because registernasnodes() hands out a span
    // over these rows.
    static const std::vector<Teditformrec> rows = korv::editrows(kDefControls);
    return rows;
}

void Tdefvfsmap_f::picklists()
{
    fillnasnodes(combo("nodename"), mytcol, mytserv);
}

QString Tdefvfsmap_f::command() const
{
    // The server takes these four by position, so their order is part of the command: "def
    // virtualfs", node, mapping, file system, path. The name type follows in cmdarg.
    const std::optional<QString> args = words({{u"Node", combo("nodename")->currentText()},
                                               {u"Virtual filespace name", edit("vfsname")->text().trimmed()},
                                               {u"File system name", edit("fsname")->text().trimmed()},
                                               {u"Path", edit("pathname")->text().trimmed()}},
                                              true);
    return args ? QStringLiteral("def virtualfs") + *args + cmdarg : QString();
}

Tupdvfsmap_f::Tupdvfsmap_f(QWidget *owner)
    : Tblockform(owner, kUpdSpec)
{
    setObjectName(QStringLiteral("updvfsmap_f"));
    // Both fields only show which mapping is changed. The commands and queries use mydata and
    // mydata2, not the text in these fields.
    edit("nodename")->setReadOnly(true);
    edit("vfsname")->setReadOnly(true);
}

std::span<const Teditformrec> Tupdvfsmap_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kUpdControls);
    return rows;
}

QString Tupdvfsmap_f::detailquery() const
{
    const korv::Quoted node = korv::ispname(u"Node", mydata),
                       vfs = korv::ispword(u"Virtual filespace", mydata2);
    // A refused name gives an empty query without a message; currentselect() is the one that tells
    // the user.
    return node && vfs ? QStringLiteral("-displ=list q virtualfs ") + node.text + u' ' + vfs.text : QString();
}

QString Tupdvfsmap_f::currentselect() const
{
    // These values go into an SQL condition, so they are made into string literals with
    // sqlstring() and not into command words as in command().
    const korv::Quoted node = korv::sqlstring(u"Node", mydata),
                       vfs = korv::sqlstring(u"Virtual filespace", mydata2);
    if (!node || !vfs) {
        plat::showMessage(kError, !node ? node.error : vfs.error);
        return {};
    }
    return QStringLiteral("select ") + dbcols + QStringLiteral(" from vfsmappings where node_name=") +
           node.text + QStringLiteral(" and virtual_fs_name=") + vfs.text;
}

void Tupdvfsmap_f::filled()
{
    edit("nodename")->setText(mydata);
    edit("vfsname")->setText(mydata2);
    // The flag is YES or NO in the database but Server or Hexadecimal in the list, so it needs
    // translating before an entry can be selected. A missing grid or column (a negative index) is
    // read as an empty flag.
    const int col = colnum[3];
    const QString flag = datagrid && col >= 0 ? datagrid->cell(col, 0) : QString();
    combo("namet")->setCurrentIndex(combo("namet")->findText(korv::vfsnametype(flag)));
}

QString Tupdvfsmap_f::command() const
{
    const std::optional<QString> args =
        words({{u"Node", mydata}, {u"Virtual filespace name", mydata2}}, true);
    return args ? QStringLiteral("upd virtualfs") + *args + cmdarg : QString();
}

// ---- backup and restore ------------------------------------------------------------------------

Tbackupnode_f::Tbackupnode_f(QWidget *owner)
    : Tblockform(owner, kBackupSpec)
{
    setObjectName(QStringLiteral("backupnode_f"));
}

std::span<const Teditformrec> Tbackupnode_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kBackupControls);
    return rows;
}

void Tbackupnode_f::picklists()
{
    fillnasnodes(combo("nodename"), mytcol, mytserv);
    // The first class is chosen; a server without classes leaves the list empty, and then no
    // class is sent.
    korv::fillcombo(combo("mg"), [this](QStringList &l) {
        const int n = listactiveclasses(l, QString(), QString(), QString(), mytcol, mytserv);
        // The same class name can occur in several policy domains, and the user should see it
        // once.
        l.removeDuplicates();
        return n;
    });
    // On an empty QComboBox this leaves the index at -1, so no test of the count is needed.
    combo("mg")->setCurrentIndex(0);
}

QString Tbackupnode_f::command() const
{
    // The file system is optional and has no keyword, so an empty one is left out of the parts
    // altogether: "ba no N1" as against "ba no N1 /vol/a".
    const QString fs = edit("fsname")->text().trimmed();
    const std::optional<QString> args =
        fs.isEmpty() ? words({{u"Node", combo("nodename")->currentText()}}, true)
                     : words({{u"Node", combo("nodename")->currentText()}, {u"File system name", fs}}, true);
    return args ? QStringLiteral("ba no") + *args + cmdarg : QString();
}

Trestorenode_f::Trestorenode_f(QWidget *owner)
    : Tblockform(owner, kRestoreSpec)
{
    setObjectName(QStringLiteral("restorenode_f"));
    // Filling the node list also changes its index. Those changes are ignored until the form is
    // shown, as picklists() calls fillsources() itself once the nodes are there; afterwards each
    // new node brings its own file systems.
    connect(combo("nodename"), &QComboBox::currentIndexChanged, this, [this] {
        if (formshown())
            fillsources();
    });
}

std::span<const Teditformrec> Trestorenode_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kRestoreControls);
    return rows;
}

void Trestorenode_f::fillsources()
{
    const QString node = combo("nodename")->currentText();
    korv::fillcombo(combo("srcfs"), [&](QStringList &l) {
        // Without a node no request is made and the source list ends up empty with nothing chosen.
        return node.isEmpty() ? 0 : listnasfilespaces(l, QString(), node, mytcol, mytserv);
    });
    combo("srcfs")->setCurrentIndex(combo("srcfs")->count() > 0 ? 0 : -1);
}

void Trestorenode_f::picklists()
{
    // The nodes must come first, because fillsources() reads the node that is chosen.
    fillnasnodes(combo("nodename"), mytcol, mytserv);
    fillsources();
}

QString Trestorenode_f::command() const
{
    // The destination is the third positional word and may be absent: "restore no N1 /vol/a" or
    // "restore no N1 /vol/a /vol/b". It can only follow a source, which is part of both forms.
    const QString dest = edit("destfs")->text().trimmed();
    const QString node = combo("nodename")->currentText(), src = combo("srcfs")->currentText();
    const std::optional<QString> args =
        dest.isEmpty()
            ? words({{u"Node", node}, {u"Source file system", src}}, true)
            : words({{u"Node", node}, {u"Source file system", src}, {u"Destination file system", dest}},
                    true);
    return args ? QStringLiteral("restore no") + *args + cmdarg : QString();
}

// ---- window 178 -------------------------------------------------------------------------------

Tqnasbackup_f::Tqnasbackup_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("qnasbackup_f"));
    setWindowTitle(QStringLiteral("NAS image objects"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const auto c = [](const char *caption, int width, int code, bool text = true) {
        return ListColumn(QLatin1String(caption), width, code, QString(), 0, text);
    };
    // The columns stand in the order of the "q nasbackup" reply, which buildcontent() copies
    // straight across. tocClick() reads cells 1 and 4, and appendsnapmirrorrows() leaves column 5
    // empty, so a column cannot be moved without changing those too.
    list =
        new korv::ListBlock(this,
                            {c("Node", 100, -1001), c("Filespace name", 120, -1), c("Object type", 100, -1),
                             c("Size (MB)", 60, -3, false), c("Creation date", 120, -1), c("Has TOC", 60, -1),
                             c("MG class", 100, -1), c("Storage pool", 100, -1001)},
                            {ListAction(QStringLiteral("Show table of contents"), QStringLiteral("showtoc"),
                                        0, 0, QString(), [this] { tocClick(); })});
    auto *row = new QHBoxLayout;
    nodesel = new QComboBox(this);
    nodesel->setObjectName(QStringLiteral("nodesel"));
    nodesel->setToolTip(QStringLiteral("#007002"));
    pselect = new Tperselect_f(this);
    pselect->setObjectName(QStringLiteral("pselect"));
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    row->addWidget(new QLabel(QStringLiteral("Node :"), this));
    row->addWidget(nodesel);
    row->addWidget(pselect);
    row->addWidget(gobut);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    hidden = new plat::StringGrid;
    // The grid has no parent to free it. The pointer is captured by value because destroyed is
    // emitted from the QObject destructor, when this window's own members are already gone.
    connect(this, &QObject::destroyed, [g = hidden] { delete g; });
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            updatecontent();
    });
    // activated comes only from the user's choice, unlike currentIndexChanged, so filling the list
    // in localformshow() starts no query.
    connect(nodesel, &QComboBox::activated, this, [this] {
        if (!busy())
            updatecontent();
    });
    Loaded();
}

void Tqnasbackup_f::localformshow()
{
    // The old rows belong to the node chosen before, and the choice starts over at the first node
    // below.
    list->hg->clear();
    korv::fillcombo(nodesel,
                    [this](QStringList &l) { return listnasnodes(l, QString(), mytcol(), mytserv()); });
    nodesel->setCurrentIndex(nodesel->count() > 0 ? 0 : -1);
}

namespace {

// The image rows of a "q nasbackup" reply: none when it failed, and none when it found nothing:
// the server's "no match" message then comes back as the reply's one row.
int imagerows(const korv::RequestResult &r, const plat::StringGrid &reply)
{
    // The first cell is looked at only when the count is 1: one row starting with "ANR2034E"
    // counts as 0, one row starting with a node name as 1. Longer replies are taken as they are.
    if (r.rc != 0 || r.count <= 0 || (r.count == 1 && reply.cell(0, 0).startsWith(u"ANR2034E")))
        return 0;
    return r.count;
}

} // namespace

void Tqnasbackup_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // With no node chosen, or with its name refused, show() is still called, just without image
    // rows.
    plat::StringGrid &rows = list->newrows();
    const QString node = nodesel->currentText();
    if (!node.isEmpty()) {
        const korv::Quoted n = korv::ispname(u"Node", node);
        if (!n) {
            plat::showMessage(kError, n.error);
            list->show();
            return;
        }
        // Read once, so both requests cover the same period. It is joined on without a blank and
        // so has to bring its own.
        const QString period = pselect->periodact();
        // One grid receives both replies in turn, so it is cleared before each to keep rows of an
        // earlier reply out.
        cleargrid(*hidden);
        const korv::RequestResult images = list->report(
            scope, mydocmd(u'C', QStringLiteral("q nasbackup ") + n.text + QStringLiteral(" *") + period, {},
                           {}, {}, korv::Receiver::of(*hidden)));
        // Rows filled so far. It stays 0 when the first request finds nothing, and the snapmirror
        // rows then start at the top.
        int count = 0;
        if (const int found = imagerows(images, *hidden); found > 0) {
            count = found;
            rows.setRowCount(count);
            for (int r = 0; r < count; ++r)
                for (int c = 0; c < 8; ++c)
                    rows.setCell(c, r, hidden->cell(c, r));
        }
        // The snapmirror type exists from 6.1 only, the same limit the backup and restore dialogs
        // put on their type. Its reply is one column shorter, so it cannot be copied straight like
        // the first.
        if (checkvers(610)) {
            cleargrid(*hidden);
            const korv::RequestResult mirrors =
                list->report(scope, mydocmd(u'C',
                                            QStringLiteral("q nasbackup ") + n.text +
                                                QStringLiteral(" * type=snapmirror") + period,
                                            {}, {}, {}, korv::Receiver::of(*hidden)));
            if (const int found = imagerows(mirrors, *hidden); found > 0)
                count = korv::appendsnapmirrorrows(rows, count, *hidden, found);
        }
        // The tag holds the total of both replies, 0 when neither had images.
        rows.setTag(count);
    }
    list->show();
}

void Tqnasbackup_f::tocClick()
{
    if (list->hg->rowcount() == 0)
        return;
    // The cell holds date and time in one text, but the command wants them apart. It is cut at the
    // first blank: "D T" gives D and T, and a text without a blank is all date with an empty time.
    const QString created = list->hg->cell(4);
    const qsizetype blank = created.indexOf(u' ');
    const QString date = blank < 0 ? created : created.left(blank),
                  time = blank < 0 ? QString() : created.mid(blank + 1);
    const std::optional<QString> args =
        words({{u"Node", nodesel->currentText()}, {u"File space", list->hg->cell(1)}}, true);
    const korv::Quoted d = korv::ispword(u"Creation date", date),
                       t = korv::ispword(u"Creation time", time.trimmed());
    // words() has already told the user about a bad name, so this leaves quietly; errors in the
    // date or time are shown just below.
    if (!args)
        return;
    if (!d || !t) {
        plat::showMessage(kError, !d ? d.error : t.error);
        return;
    }
    // display() takes the server before mytcol(), the reverse of the list calls above.
    gengrid_f()->display(3,
                         QStringLiteral("q toc") + *args + QStringLiteral(" creationd=") + d.text +
                             QStringLiteral(" creationt=") + t.text + QStringLiteral(" f=d"),
                         mytserv(), mytcol());
}

// ---- registration -----------------------------------------------------------------------------

namespace korv {

void registernasnodes()
{
    registernumbered<Tvfsmap_f>("Tvfsmap_f", Tvfsmap_f::kWinnum);
    // Images are asked for the first NAS node; the demo keeps them for the last ten days.
    SmokeRecipe images;
    images.win = Tqnasbackup_f::kWinnum;
    // localformshow() only fills the node list, so the recipe has to ask for the images itself.
    images.drive = [](Tjform *w) { w->updatecontent(); };
    registerwindow(
        {QStringLiteral("Tqnasbackup_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tqnasbackup_f(owner, crosscap, num); }, true,
         images});

    SmokeRecipe def;
    def.ownerwin = Tvfsmap_f::kWinnum;
    // These are the three required text fields; the node is already chosen by fillnasnodes(). The
    // names must match those in kDefControls.
    def.values = {{QStringLiteral("vfsname"), QStringLiteral("/smokevfs")},
                  {QStringLiteral("fsname"), QStringLiteral("/vol/smoke")},
                  {QStringLiteral("pathname"), QStringLiteral("/data")}};
    registerdialog({QStringLiteral("Tdefvfsmap_f"), [](QWidget *owner) { return new Tdefvfsmap_f(owner); },
                    Tdefvfsmap_f::table(), def});
    SmokeRecipe upd;
    upd.ownerwin = Tvfsmap_f::kWinnum;
    // The update dialog works on an existing mapping, named by its node and virtual filespace just
    // as updateClick() passes them.
    upd.t1 = QStringLiteral("NAS0009");
    upd.t2 = QStringLiteral("/vfshex");
    upd.values = {{QStringLiteral("path"), QStringLiteral("/smoke")}};
    registerdialog({QStringLiteral("Tupdvfsmap_f"), [](QWidget *owner) { return new Tupdvfsmap_f(owner); },
                    Tupdvfsmap_f::table(), upd});
    // No values are needed: the first node is preselected, the file system may be empty and the
    // lists have defaults.
    registerdialog({QStringLiteral("Tbackupnode_f"),
                    [](QWidget *owner) { return new Tbackupnode_f(owner); },
                    Tbackupnode_f::table(),
                    {}});
    SmokeRecipe restore;
    // A destination is given so that the longer form of the command, with three positional words,
    // is the one built. The source comes from the list of the first node.
    restore.values = {{QStringLiteral("destfs"), QStringLiteral("/vol/restore")},
                      {QStringLiteral("filelist"), QStringLiteral("/etc/type1.conf")}};
    registerdialog({QStringLiteral("Trestorenode_f"),
                    [](QWidget *owner) { return new Trestorenode_f(owner); }, Trestorenode_f::table(),
                    restore});
}

} // namespace korv
