/*
 * Lists client option sets in a window and edits, copies, deletes, exports and imports them
 * through three dialogs. Options and descriptions are read with selects, become CloptRow values,
 * and go back to a server as one macro that is built and checked whole before it is sent. The
 * caller of a dialog passes its data as texts that arrive in mydata, mydata2 and mydata3; for the
 * set editor these are the set name and "1" (new) or "0" (existing). The editor has to keep loaded
 * in step with the server, because a save removes options by the names found there.
 */
#include "clients/cloptset.h"

#include "core/buttonrow.h"
#include "core/cmdrun.h"
#include "core/flatbutton.h"
#include "core/gettext.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "display/export.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/servselect.h"
#include "wire/quoting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korv {

// The names are one literal split at single spaces, so every piece but the last has to end with a
// space: without it the last name of a piece and the first of the next would join into one entry,
// and a doubled space would give an empty one. The line editor's box is editable, so a name
// missing here can still be typed.
QStringList cloptoptionnames()
{
    return QStringLiteral(
               "ARCHSYMLINKASFILE CASESENSITIVEAWARE CHANGINGRETRIES COLLOCATEBYFILESPEC COMPRESSALWAYS "
               "COMPRESSION "
               "DEDUPLICATION DIRMC DISABLENQR DISKCACHELOCATION DOMAIN DOMAIN.IMAGE DOMAIN.NAS "
               "ENABLECLIENTENCRYPTKEY ENCRYPTIONTYPE ENCRYPTKEY EXCLUDE.FS.NAS INCLEXCL INCLUDE.FS.NAS "
               "MANAGEDSERVICES MAXCANDPROCS MAXCMDRETRIES MAXMIGRATORS MEMORYEFFICIENTBACKUP NFSTIMEOUT "
               "POSTNSCHEDULECMD POSTSCHEDULECMD POSTSNAPSHOTCMD PRENSCHEDULECMD PRESCHEDULECMD "
               "PRESERVELASTACCESSDATE PRESNAPSHOTCMD QUERYSCHEDPERIOD QUIET RESETARCHIVEATTRIBUTE "
               "RESOURCEUTILIZATION RETRYPERIOD SCHEDMODE SCROLLLINES SCROLLPROMPT SLOWINCREMENTAL "
               "SNAPSHOTCACHELOCATION SNAPSHOTCACHESIZE SNAPSHOTFSIDLERETRIES SNAPSHOTFSIDLEWAIT "
               "SNAPSHOTPROVIDERFS "
               "SNAPSHOTPROVIDERIMAGE SNAPSHOTROOT SUBDIR SUBFILEBACKUP SUBFILECACHEPATH SUBFILECACHESIZE "
               "TAPEPROMPT "
               "TXNBYTELIMIT VERBOSE VMCHOST VMCPW VMCUSER VMLIST VSSALTSTAGINGDIR")
        .split(u' ');
}

} // namespace korv

namespace {

const QString kError = QStringLiteral("Error");

// The options of set on server of collector, sorted by sequence number; nothing when they could
// not be read: a name that cannot be sent is put in error, a failed select is told here. An
// empty set gives no rows.
std::optional<std::vector<korv::CloptRow>> readoptions(const QString &set, const QString &server,
                                                       int collector, QString *error)
{
    // The literal goes directly after the equals sign of the select, so it has to bring its own
    // quotes; a name that cannot be written that way ends the read before anything is sent.
    const korv::Quoted lit = korv::sqlstring(u"Option set", set);
    if (!lit) {
        *error = lit.error;
        return std::nullopt;
    }
    plat::StringGrid g;
    int rc = 0;
    const int n =
        testcmd(u'S',
                QStringLiteral("select option_name,option_value,force,seqnumber from clientopts where "
                               "optionset_name=") +
                    lit.text,
                {}, {}, {}, server, korv::Receiver::of(g), collector, rc, nullptr, 0);
    // An empty list and nullopt mean different things to the callers: with an empty list a save,
    // copy or export goes on, with nullopt it stops. This return code is therefore answered before
    // reportread sees it.
    if (rc == 11)
        return std::vector<korv::CloptRow>{};
    if (!korv::reportread(rc, QStringLiteral("The options of option set ") + set, collector))
        return std::nullopt;
    // cloptrows works on the rows of the grid, so the grid is given the number of rows the select
    // returned; a negative count becomes 0.
    g.setRowCount(std::max(0, n));
    return korv::cloptrows(g);
}

// The description of set, or nothing when the set does not exist there (or cannot be read);
// the select's return code in *rc when asked for.
std::optional<QString> readdescription(const QString &set, const QString &server, int collector,
                                       int *selectrc = nullptr)
{
    // A name that cannot be quoted returns before the return code is written, so a caller that
    // passes selectrc has to initialise its variable.
    const korv::Quoted lit = korv::sqlstring(u"Option set", set);
    if (!lit)
        return std::nullopt;
    plat::StringGrid g;
    int local = 0;
    // rc refers to the caller's variable when there is one, so testcmd writes straight into it and
    // the failure path below needs no copying.
    int &rc = selectrc ? *selectrc : local;
    const int n =
        testcmd(u'S', QStringLiteral("select description from cloptsets where optionset_name=") + lit.text,
                {}, {}, {}, server, korv::Receiver::of(g), collector, rc, nullptr, 0);
    // Existence is told by the optional and not by the text: a set with an empty description gives
    // an empty string, which still counts as found.
    if (rc != 0 || n <= 0)
        return std::nullopt;
    return g.cell(0, 0);
}

// Returns an empty path when the dialog is cancelled. With the default suffix, a name typed as
// "set1" comes back as "set1.mac"; for reading, the dialog accepts just a file that exists.
QString pickmacrofile(QWidget *parent, bool save)
{
    QFileDialog dlg(parent);
    dlg.setNameFilter(QStringLiteral("Macro file (*.mac)"));
    dlg.setDefaultSuffix(QStringLiteral("mac"));
    if (save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                             : QString();
}

} // namespace

// ---- window 177 -------------------------------------------------------------------------------

Tcloptset_f::FilePicker &Tcloptset_f::filepicker()
{
    // One picker is shared by all windows of this class and handed out by reference, so that
    // assigning to it replaces the file dialog. While it is empty, export and import fall back to
    // pickmacrofile. It gets the parent and whether the file is to be saved, and an empty path
    // from it means cancelled.
    static FilePicker picker;
    return picker;
}

// The order of the columns is part of the contract with the handlers: counting Server as 0,
// optionset reads cell 1 (Name) and exportClick reads cell 2 (Description). A column added in
// front of these shifts both.
Tcloptset_f::Tcloptset_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("cloptset_f"));
    setWindowTitle(QStringLiteral("Client option sets"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // clang-format off
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Server"), 80),
         ListColumn(QStringLiteral("Name"), 80, -1001, QStringLiteral("optionset_name")),
         ListColumn(QStringLiteral("Description"), 400, -201, QStringLiteral("description")),
         ListColumn(QStringLiteral("Profile"), 100, -1, QStringLiteral("profile"))},
        {ListAction(QStringLiteral("Copy to another server..."), QStringLiteral("copyother"), 0, 0, n, [this] { copyotherClick(); }),
         ListAction(QStringLiteral("Copy within this server"), QStringLiteral("copywithin"), 0, 0, n, [this] { copywithinClick(); }),
         ListAction(QStringLiteral("Create new..."), QStringLiteral("createnew"), 0, -1, n, [this] { createClick(); }),
         ListAction(QStringLiteral("Delete"), QStringLiteral("delset"), 0, 0, n, [this] { deleteClick(); }),
         ListAction(QStringLiteral("Export"), QStringLiteral("exportset"), 0, 0, n, [this] { exportClick(); }),
         ListAction(QStringLiteral("Import"), QStringLiteral("importset"), 0, -1, n, [this] { importClick(); }),
         ListAction(QStringLiteral("Update..."), QStringLiteral("updset"), 0, 0, n, [this] { updateClick(); })});
    // clang-format on
    Loaded();
}

void Tcloptset_f::buildcontent()
{
    // The scope lives until the end of the method, so both the select and the showing of the list
    // happen inside it.
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from cloptsets"));
    list->show();
}

// The row count is tested first so that no cell is asked for in an empty list. An empty result
// makes the update, both copies and the export return without a message.
QString Tcloptset_f::optionset() const
{
    return list->hg->rowcount() > 0 ? list->hg->cell(1) : QString();
}

void Tcloptset_f::createClick()
{
    // The editor takes any second text other than "0" as a new set, for which it ignores the first
    // text; hence the empty name.
    if (rundialog(new Tclopted_f(this), QString(), QStringLiteral("1")) == kDialogOk)
        updatecontent();
}

void Tcloptset_f::updateClick()
{
    if (optionset().isEmpty())
        return;
    rundialog(new Tclopted_f(this), optionset(), QStringLiteral("0"));
    // Rebuilt also after a failed save, which may have changed part of the set.
    updatecontent();
}

void Tcloptset_f::copywithinClick()
{
    const QString set = optionset();
    if (set.isEmpty())
        return;
    const QString to =
        asktext(this, QStringLiteral("Name of new option set to be copied to ?"), QString()).trimmed();
    // A blank answer counts as a cancelled question, since the text was trimmed first.
    if (to.isEmpty())
        return;
    // Both names are quoted before the command is put together, so one refused name is enough to
    // send nothing. When both are refused, the message tells about the source name.
    const korv::Quoted from = korv::ispname(u"Option set", set), name = korv::ispname(u"New option set", to);
    if (!from || !name) {
        plat::showMessage(kError, !from ? from.error : name.error);
        return;
    }
    if (performcmd(QStringLiteral("copy cloptset ") + from.text + u' ' + name.text, QString(), mytcol(),
                   mytserv()))
        updatecontent();
}

void Tcloptset_f::copyotherClick()
{
    if (optionset().isEmpty())
        return;
    // The dialog's result is not looked at: its copy button leaves it open and shows the outcome
    // in a label, so closing it says nothing about whether a copy ran. The list is rebuilt either
    // way.
    rundialog(new Tcopyclopt_f(this), optionset());
    updatecontent();
}

void Tcloptset_f::deleteClick()
{
    // The name is checked before the question is asked, so the user does not confirm a deletion
    // that could not be sent.
    const korv::Quoted set = korv::ispname(u"Option set", optionset());
    if (!set) {
        plat::showMessage(kError, set.error);
        return;
    }
    if (!askyesno(QStringLiteral("Are you sure you want to delete this option set ?")))
        return;
    if (performcmd(QStringLiteral("delete cloptset ") + set.text, QString(), mytcol(), mytserv()))
        updatecontent();
}

void Tcloptset_f::exportClick()
{
    // The export goes from rows to macro text to bytes and touches the chosen path last. A failure
    // in any earlier step therefore leaves a file that already has that name as it was.
    const QString set = optionset();
    if (set.isEmpty())
        return;
    const QString desc = list->hg->cell(2);
    const QString path = filepicker() ? filepicker()(this, true) : pickmacrofile(this, true);
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<std::vector<korv::CloptRow>> rows = readoptions(set, mytserv(), mytcol(), &error);
    if (!rows) {
        // readoptions fills error just for a name that cannot be sent and reports a failed select
        // itself, so an empty error here means that the user has already been told.
        if (!error.isEmpty())
            plat::showMessage(kError, error);
        return;
    }
    const korv::Quoted macro = korv::cloptexportmacro(set, desc, *rows);
    if (!macro) {
        plat::showMessage(kError, macro.error + QStringLiteral("\n\nNothing was written."));
        return;
    }
    const korv::CloptFile file = korv::cloptfilebytes(macro.text);
    if (!file.error.isEmpty()) {
        plat::showMessage(kError, file.error);
        return;
    }
    // The lambda compares the count written with the full size, so a short write, for instance 100
    // of 300 bytes, counts as a failure just as the -1 of a failed write does.
    if (!korv::writeatomically(
            path, [&file](QIODevice &d) { return d.write(file.bytes) == file.bytes.size(); }, &error)) {
        plat::showMessage(kError, error);
        return;
    }
    list->message(QStringLiteral("Option set was exported to ") + path);
}

void Tcloptset_f::importClick()
{
    const QString path = filepicker() ? filepicker()(this, false) : pickmacrofile(this, false);
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        plat::showMessage(kError,
                          QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + f.errorString());
        return;
    }
    const QString text = korv::cloptfiletext(f.readAll());
    // The whole text is judged before the first line is sent, because the server carries out the
    // lines in order and a refusal halfway would come too late.
    if (const QString refused = korv::cloptimportrefusal(text); !refused.isEmpty()) {
        plat::showMessage(kError, refused);
        return;
    }
    if (performmcmd(text, QString(), korv::CollectorIndex(mytcol()), korv::ServerName(mytserv()))) {
        list->message(QStringLiteral("Option set was imported successfully !"));
        updatecontent();
    } else {
        plat::showMessage(kError, QStringLiteral("Syntax error, option was NOT imported !"));
        // The list is rebuilt after a failure as well: lines before the failing one were carried
        // out and may already have defined a set or changed its description.
        updatecontent();
    }
}

// ---- the editor -------------------------------------------------------------------------------

Tclopted_f::Tclopted_f(QWidget *owner)
    : Teditform(owner)
{
    setObjectName(QStringLiteral("clopted_f"));
    setWindowTitle(QStringLiteral("Client option set editing"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    name_ed = new QLineEdit(this);
    name_ed->setObjectName(QStringLiteral("name_ed"));
    desc_ed = new QLineEdit(this);
    desc_ed->setObjectName(QStringLiteral("desc_ed"));
    desc_ed->setMinimumWidth(400);
    form->addRow(QStringLiteral("Name :"), name_ed);
    form->addRow(QStringLiteral("Description :"), desc_ed);
    layout->addLayout(form);
    // The four columns are the fields of CloptRow in their order, which gridrows and putrow rely
    // on by number.
    editgrid = new QTableWidget(0, 4, this);
    editgrid->setObjectName(QStringLiteral("editgrid"));
    editgrid->setHorizontalHeaderLabels(
        {QStringLiteral("Option"), QStringLiteral("Value"), QStringLiteral("Force"), QStringLiteral("Key")});
    editgrid->verticalHeader()->hide();
    editgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    editgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into. Changes to a line go through the line editor, which puts the
    // option name in upper case and limits the force column to "Yes" or "No".
    editgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    editgrid->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: #FFFF80; "
                                           "selection-color: black; }"));
    const int widths[] = {150, 250, 60, 50};
    for (int c = 0; c < 4; ++c)
        editgrid->setColumnWidth(c, widths[c]);
    editgrid->setMinimumSize(530, 300);
    editgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Edit"), this, &Tclopted_f::editClick);
        menu.addAction(QStringLiteral("Insert line"), this, &Tclopted_f::insertClick);
        menu.addAction(QStringLiteral("Delete this line"), this, &Tclopted_f::deleteClick);
        menu.addAction(QStringLiteral("Duplicate this line"), this, &Tclopted_f::duplicateClick);
        menu.addAction(QStringLiteral("Move up"), this, [this] { moveClick(-1); });
        menu.addAction(QStringLiteral("Move down"), this, [this] { moveClick(1); });
        // The position arrives in coordinates of the table's viewport and not of the table with
        // its header, so the viewport has to do the mapping or the menu would open too high.
        menu.exec(editgrid->viewport()->mapToGlobal(at));
    });
    // The row and column of the signal are dropped because the double click has already made that
    // cell the current one, which is what editClick works on.
    connect(editgrid, &QTableWidget::cellDoubleClicked, this, [this] { editClick(); });
    layout->addWidget(editgrid, 1);
    const korv::ButtonRow row =
        korv::buttonrow(this, QStringLiteral("Save and exit"), QStringLiteral("Cancel"));
    okbut = row.ok;
    findbut =
        korv::addbutton(row.box, QStringLiteral("Find value..."), "findbut", QDialogButtonBox::ActionRole);
    findnextbut =
        korv::addbutton(row.box, QStringLiteral("Find next"), "findnextbut", QDialogButtonBox::ActionRole);
    connect(okbut, &QPushButton::clicked, this, &Tclopted_f::okbutClick);
    connect(findbut, &QPushButton::clicked, this, &Tclopted_f::findClick);
    connect(findnextbut, &QPushButton::clicked, this, &Tclopted_f::findnextClick);
    layout->addWidget(row.box);
    setbuttons(okbut, {row.cancel, findbut, findnextbut});
}

void Tclopted_f::FormShow()
{
    fline = -1;
    const bool existing = mydata2 == u"0";
    // The name of an existing set is locked because loaded belongs to that set: under another
    // name, a save would send the removals of one set's options to a different set.
    name_ed->setReadOnly(existing);
    if (!existing) {
        setgridrows({});
        return;
    }
    name_ed->setText(mydata);
    QString error;
    const std::optional<QString> desc = readdescription(mydata, mytserv, mytcol);
    const std::optional<std::vector<korv::CloptRow>> rows = readoptions(mydata, mytserv, mytcol, &error);
    if (!desc || !rows) {
        // Saving would remove options that were never read.
        if (!error.isEmpty())
            plat::showMessage(kError, error);
        currentunread();
        return;
    }
    desc_ed->setText(*desc);
    // loaded stays apart from the grid so that a save can tell what has to go. With DOMAIN and
    // QUIET loaded and just QUIET left in the grid, the macro removes both and defines QUIET
    // again, so DOMAIN is gone.
    loaded = *rows;
    setgridrows(loaded);
}

// Gives one entry per grid row, blank rows included, so that an index into the result is also a
// grid row. The save numbers the options by that position, so dropping blank rows here would
// change the numbers. A cell without an item reads as empty text.
std::vector<korv::CloptRow> Tclopted_f::gridrows() const
{
    std::vector<korv::CloptRow> rows;
    auto text = [this](int r, int c) {
        const QTableWidgetItem *item = editgrid->item(r, c);
        return item ? item->text() : QString();
    };
    for (int r = 0; r < editgrid->rowCount(); ++r)
        rows.push_back({text(r, 0), text(r, 1), text(r, 2), text(r, 3)});
    return rows;
}

// Replaces all four cells of a row that has to exist already. The table takes ownership of the new
// items and deletes those they replace.
void Tclopted_f::putrow(int row, const korv::CloptRow &r)
{
    const QString cells[] = {r.option, r.value, r.force, r.seq};
    for (int c = 0; c < 4; ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(c == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        editgrid->setItem(row, c, item);
    }
}

void Tclopted_f::setgridrows(const std::vector<korv::CloptRow> &rows)
{
    // The grid keeps at least one row, so there is a line to select and edit even in an empty set.
    // A blank row does no harm in a save, because a row without an option name defines nothing.
    editgrid->setRowCount(std::max<int>(1, int(rows.size())));
    for (int r = 0; r < editgrid->rowCount(); ++r)
        putrow(r, size_t(r) < rows.size() ? rows[size_t(r)] : korv::CloptRow{});
    editgrid->selectRow(0);
}

int Tclopted_f::currentrow() const
{
    // Qt gives -1 when no cell is current. Row 0 is taken instead, and it exists because the grid
    // is not emptied below one row.
    return std::max(0, editgrid->currentRow());
}

void Tclopted_f::okbutClick()
{
    // A click that arrives while a command is still running is ignored, so a second save cannot
    // start on top of the first with the same loaded options.
    if (running())
        return;
    const QString name = name_ed->text().trimmed();
    if (name.isEmpty()) {
        plat::showMessage(kError, QStringLiteral("You must specify a name for the option set"));
        return;
    }
    const bool isnew = mydata2 != u"0";
    // A new set must not be one that exists: its options would be taken for this editor's, and
    // the next save would remove them. Whether it exists must be known before the define is
    // sent, so that a failed save can tell a set it created part way from one it found.
    if (isnew) {
        int rc = 0;
        if (readdescription(name, mytserv, mytcol, &rc)) {
            plat::showMessage(kError, QStringLiteral("An option set named %1 already exists. Choose another "
                                                     "name, or change that set with \"Update...\".\n\n"
                                                     "Nothing was sent.")
                                          .arg(name));
            return;
        }
        // A missing description can mean that there is no such set or that the read failed. The
        // return code decides: when reportread returns false the save stops, because a set that
        // could not be looked for cannot be treated as new.
        if (!korv::reportread(rc, QStringLiteral("Whether an option set named %1 exists").arg(name), mytcol))
            return;
    }
    // Every value is checked before anything is sent: a refused value leaves the set untouched.
    const korv::Quoted macro = korv::cloptsavemacro(name, isnew, desc_ed->text(), loaded, gridrows());
    if (!macro) {
        plat::showMessage(kError,
                          macro.error + QStringLiteral("\n\nNothing was sent, the option set is unchanged."));
        return;
    }
    if (performmcmd(macro.text, QString(), korv::CollectorIndex(mytcol), korv::ServerName(mytserv))) {
        accept();
        return;
    }
    // The server ran the lines up to the one that failed: show what the set holds now.
    // A new set found now was created by this save's first line: the next save updates it.
    QString error;
    if (isnew && readdescription(name, mytserv, mytcol)) {
        // From here on the editor behaves as if opened on an existing set: the next save sends
        // removals and definitions instead of a second define, which would fail on the set just
        // created.
        mydata2 = QStringLiteral("0");
        name_ed->setReadOnly(true);
    }
    // mydata2 is tested again and not isnew, so a set found just above is read too. If DOMAIN and
    // QUIET were loaded and the macro failed after removing DOMAIN, loaded becomes QUIET alone and
    // the next save removes just that. When the read fails, loaded keeps its earlier content; the
    // grid is left alone in both cases.
    if (mydata2 == u"0")
        if (const std::optional<std::vector<korv::CloptRow>> rows =
                readoptions(name, mytserv, mytcol, &error))
            loaded = *rows;
    plat::showMessage(kError,
                      QStringLiteral("Syntax error, option set is NOT saved !\n\nThe lines before the "
                                     "failing one were carried out: the option set on the server may be "
                                     "partly changed. The options it holds now were read again; your "
                                     "lines are kept here."));
}

void Tclopted_f::editClick()
{
    const int row = currentrow();
    const std::vector<korv::CloptRow> rows = gridrows();
    if (size_t(row) >= rows.size())
        return;
    // The line editor writes into this copy through the pointer, so the copy has to live until
    // rundialog returns. Cancel leaves the grid row as it was. The sequence number is not among
    // the fields the dialog sets, so the row keeps its key.
    korv::CloptRow r = rows[size_t(row)];
    auto *dlg = new Tcliented_f(this, &r);
    // The line editor is given the server of this editor before it is run.
    dlg->presettarget(mytserv, mytcol, mytservnum);
    if (::rundialog(dlg, r.option, r.value, r.force) == kDialogOk)
        putrow(row, r);
}

// The blank line goes above the current one, which moves down by one, and becomes the current row.
void Tclopted_f::insertClick()
{
    const int row = currentrow();
    editgrid->insertRow(row);
    putrow(row, {});
    editgrid->selectRow(row);
}

void Tclopted_f::deleteClick()
{
    const int row = currentrow();
    // The last remaining row is blanked and not removed, which keeps the rule of at least one row
    // that currentrow depends on.
    if (editgrid->rowCount() <= 1) {
        putrow(0, {});
        return;
    }
    editgrid->removeRow(row);
    // The line that moved up into the gap is selected. After removing row 2 of three rows, two are
    // left and min(2, 1) selects row 1, the new last one.
    editgrid->selectRow(std::min(row, editgrid->rowCount() - 1));
}

void Tclopted_f::duplicateClick()
{
    const int row = currentrow();
    // The rows are copied before the insertion, so the index of the current row still fits. The
    // duplicate also carries the same key, which does not matter to a save, since it numbers lines
    // by their position.
    const std::vector<korv::CloptRow> rows = gridrows();
    if (size_t(row) >= rows.size())
        return;
    editgrid->insertRow(row + 1);
    putrow(row + 1, rows[size_t(row)]);
    editgrid->selectRow(row + 1);
}

void Tclopted_f::moveClick(int by)
{
    const int row = currentrow(), to = row + by;
    if (to < 0 || to >= editgrid->rowCount())
        return;
    // The two lines swap contents, both taken from a copy made beforehand; read from the grid, the
    // second would already be overwritten by the first. The keys move along with their lines, so
    // the key column can be out of order, but the position in the grid is what the save uses.
    const std::vector<korv::CloptRow> rows = gridrows();
    putrow(row, rows[size_t(to)]);
    putrow(to, rows[size_t(row)]);
    editgrid->selectRow(to);
}

// The search text is put in upper case once here and the values in findfrom, which makes the
// search ignore case. Setting fline to -1 lets "Find next" start at row 0 again if this search
// finds nothing.
void Tclopted_f::findClick()
{
    findarg = asktext(this, QStringLiteral("Search for ?"), QString()).toUpper();
    fline = -1;
    findfrom(0);
}

void Tclopted_f::findnextClick()
{
    findfrom(fline + 1);
}

// Searches the value column from row downwards without wrapping round. After a hit in row 2, "Find
// next" starts at row 3. Without a hit fline stays as it is, so another "Find next" looks through
// the same remaining rows and reports the same.
void Tclopted_f::findfrom(int row)
{
    // With no search text, or a grid of one row, it returns without even the "Not found" message.
    if (findarg.isEmpty() || editgrid->rowCount() <= 1)
        return;
    const std::vector<korv::CloptRow> rows = gridrows();
    for (int r = std::max(0, row); r < int(rows.size()); ++r)
        if (rows[size_t(r)].value.toUpper().contains(findarg)) {
            fline = r;
            editgrid->selectRow(r);
            return;
        }
    plat::showMessage(QStringLiteral("Info"), QStringLiteral("Not found"));
}

// ---- the line editor ------------------------------------------------------------------------

Tcliented_f::Tcliented_f(QWidget *owner, korv::CloptRow *result)
    : Teditform(owner)
    , m_result(result ? result : &m_own)
{
    // m_result points to the caller's row, or to the dialog's own m_own when none was given, as
    // happens in the registration below. okbutClick can therefore write through it without a test.
    setObjectName(QStringLiteral("cliented_f"));
    setWindowTitle(QStringLiteral("Edit client option"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    option_ed = new QComboBox(this);
    option_ed->setObjectName(QStringLiteral("option_ed"));
    option_ed->setEditable(true);
    option_ed->addItems(korv::cloptoptionnames());
    value_ed = new QLineEdit(this);
    value_ed->setObjectName(QStringLiteral("value_ed"));
    value_ed->setMinimumWidth(350);
    force = new QCheckBox(this);
    force->setObjectName(QStringLiteral("force"));
    form->addRow(QStringLiteral("Option :"), option_ed);
    form->addRow(QStringLiteral("Value :"), value_ed);
    form->addRow(QStringLiteral("Force :"), force);
    layout->addLayout(form);
    const korv::ButtonRow row = korv::buttonrow(this, QStringLiteral("&Ok"), QStringLiteral("&Cancel"));
    okbut = row.ok;
    connect(okbut, &QPushButton::clicked, this, &Tcliented_f::okbutClick);
    layout->addWidget(row.box);
    setbuttons(okbut, {row.cancel});
}

void Tcliented_f::FormShow()
{
    // The text is set directly and not looked up in the list, so an option that the list lacks is
    // still shown and kept.
    option_ed->setEditText(mydata);
    value_ed->setText(mydata2);
    // Case is ignored, so "YES" and "Yes" both tick the box; any other text, the empty one of a
    // blank row included, leaves it clear.
    force->setChecked(mydata3.compare(u"YES", Qt::CaseInsensitive) == 0);
}

void Tcliented_f::okbutClick()
{
    // The option name is trimmed and put in upper case, while the value is taken exactly as typed,
    // because blanks at its ends may belong to it.
    m_result->option = option_ed->currentText().trimmed().toUpper();
    m_result->value = value_ed->text();
    m_result->force = force->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    accept();
}

// ---- copy to another server -------------------------------------------------------------------

Tcopyclopt_f::Tcopyclopt_f(QWidget *owner)
    : Teditform(owner)
{
    setObjectName(QStringLiteral("copyclopt_f"));
    setWindowTitle(QStringLiteral("Copy a client option set to another server"));
    auto *layout = new QVBoxLayout(this);
    labsrc_script = new QLabel(this);
    labsrc_script->setObjectName(QStringLiteral("labsrc_script"));
    layout->addWidget(labsrc_script);
    auto *form = new QFormLayout;
    ed_target_name = new QLineEdit(this);
    ed_target_name->setObjectName(QStringLiteral("ed_target_name"));
    form->addRow(QStringLiteral("Name of option set on target server :"), ed_target_name);
    auto *targ = new QHBoxLayout;
    edtargserv = new QLineEdit(this);
    edtargserv->setObjectName(QStringLiteral("edtargserv"));
    edtargserv->setReadOnly(true);
    butseltarg = new TButton(QStringLiteral("Select target server..."), this);
    butseltarg->setObjectName(QStringLiteral("butseltarg"));
    targ->addWidget(edtargserv);
    targ->addWidget(butseltarg);
    form->addRow(QStringLiteral("Target server :"), targ);
    layout->addLayout(form);
    deltarget =
        new QCheckBox(QStringLiteral("Overwrite option set on target server if it already exists"), this);
    deltarget->setObjectName(QStringLiteral("deltarget"));
    layout->addWidget(deltarget);
    labres = new QLabel(this);
    labres->setObjectName(QStringLiteral("labres"));
    layout->addWidget(labres);
    const korv::ButtonRow row = korv::buttonrow(this, QStringLiteral("Start copy"), QStringLiteral("Close"));
    okbut = row.ok;
    connect(okbut, &QPushButton::clicked, this, &Tcopyclopt_f::okbutClick);
    connect(butseltarg, &QPushButton::clicked, this, &Tcopyclopt_f::butseltargClick);
    layout->addWidget(row.box);
    setbuttons(okbut, {row.cancel, butseltarg});
}

void Tcopyclopt_f::FormShow()
{
    labsrc_script->setText(QStringLiteral("Option set to be copied : ") + mydata);
    ed_target_name->setText(mydata);
}

// Server and collector belong together and are set together. The field that shows the server is
// read-only, so what the user sees cannot drift from the target used by the copy.
void Tcopyclopt_f::settarget(const QString &server, int collector)
{
    m_targserv = server;
    m_targcol = collector;
    edtargserv->setText(server);
}

void Tcopyclopt_f::butseltargClick()
{
    // A cancelled selection gives no value and leaves the earlier target in place.
    if (const std::optional<ServSelection> s = runservselect(this, false, 0))
        settarget(s->selserv, s->selcol);
}

void Tcopyclopt_f::result(const QString &text, bool good)
{
    labres->setText(text);
    labres->setStyleSheet(good ? QStringLiteral("color: #008000;") : QStringLiteral("color: red;"));
}

void Tcopyclopt_f::okbutClick()
{
    if (running())
        return;
    // A collector of -1 means that no target has been chosen yet; settarget replaces it.
    if (m_targcol == -1) {
        result(QStringLiteral("You must first select a target server"));
        return;
    }
    const QString target = ed_target_name->text().trimmed();
    if (target.isEmpty()) {
        result(QStringLiteral("You must specify a name for the option set"));
        return;
    }
    // Just the check is used here: cloptcopymacro is handed the plain target name. Checking now
    // refuses a bad name before any select is sent.
    const korv::Quoted name = korv::ispname(u"Option set name", target);
    if (!name) {
        result(name.error);
        return;
    }
    const bool exists = readdescription(target, m_targserv, m_targcol).has_value();
    // Replacing a set on the target needs the tick box; without it an existing set is left
    // untouched.
    if (exists && !deltarget->isChecked()) {
        result(QStringLiteral("The option set already exists on the target server"));
        return;
    }
    QString error;
    const std::optional<QString> desc = readdescription(mydata, mytserv, mytcol);
    const std::optional<std::vector<korv::CloptRow>> source = readoptions(mydata, mytserv, mytcol, &error);
    // It starts as an empty list and not as nullopt, so that a target set that does not exist yet
    // passes the test below. It becomes nullopt when the options of an existing target could not
    // be read.
    std::optional<std::vector<korv::CloptRow>> targetrows = std::vector<korv::CloptRow>{};
    if (exists)
        targetrows = readoptions(target, m_targserv, m_targcol, &error);
    // The copy needs all of these reads. Going on without the source options would strip an
    // existing target and put nothing back. The general message stands in when error is empty,
    // since error holds text just for a name that could not be sent.
    if (!desc || !source || !targetrows) {
        result(error.isEmpty() ? QStringLiteral("Copy failed") : error);
        return;
    }
    const korv::Quoted macro = korv::cloptcopymacro(target, exists, *targetrows, *desc, *source);
    if (!macro) {
        result(macro.error);
        return;
    }
    // The dialog stays open after success too, so the same set can be copied to a further server
    // by choosing another target.
    if (performmcmd(macro.text, QString(), korv::CollectorIndex(m_targcol), korv::ServerName(m_targserv)))
        result(QStringLiteral("Copy was performed without errors"), true);
    else
        result(QStringLiteral("Copy failed"));
}

// ---- registration -----------------------------------------------------------------------------

namespace korv {

void registercloptsets()
{
    registernumbered<Tcloptset_f>("Tcloptset_f", Tcloptset_f::kWinnum);
    // t1, t2 and t3 stand for the texts a caller passes to the dialog: here a set name and "0", so
    // the editor opens on an existing set and the recipe changes just its description.
    SmokeRecipe edit;
    edit.ownerwin = Tcloptset_f::kWinnum;
    edit.t1 = QStringLiteral("MIXOPTS");
    edit.t2 = QStringLiteral("0");
    edit.values = {{QStringLiteral("desc_ed"), QStringLiteral("Edited by the smoke test")}};
    registerdialog(
        {QStringLiteral("Tclopted_f"), [](QWidget *owner) { return new Tclopted_f(owner); }, {}, edit});
    // The three texts are option, value and force. The dialog is created without a result row
    // here, so its Ok writes into its own m_own.
    SmokeRecipe line;
    line.ownerwin = Tcloptset_f::kWinnum;
    line.t1 = QStringLiteral("INCLEXCL");
    line.t2 = QStringLiteral("exclude /tmp/*");
    line.t3 = QStringLiteral("No");
    line.savesonly = true;
    registerdialog(
        {QStringLiteral("Tcliented_f"), [](QWidget *owner) { return new Tcliented_f(owner); }, {}, line});
    // The target server is chosen in the server selection, which the recipe cannot fill: the
    // dialog says so and stays open (a whole copy is its own smoke test).
    SmokeRecipe copy;
    copy.ownerwin = Tcloptset_f::kWinnum;
    copy.t1 = QStringLiteral("MIXOPTS");
    copy.savesonly = true;
    copy.staysopen = true;
    registerdialog(
        {QStringLiteral("Tcopyclopt_f"), [](QWidget *owner) { return new Tcopyclopt_f(owner); }, {}, copy});
}

} // namespace korv
