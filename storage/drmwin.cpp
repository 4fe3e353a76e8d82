/*
 * Shows the disaster recovery volumes, settings and recovery plans of a server, and runs the
 * dialogs that move media and generate a plan. Each window creates its lists in the constructor
 * and ends it with Loaded(); buildcontent() then reads the server inside a BuildScope and runs
 * again through updatecontent() after a dialog or a new filter. The helpers in korv::drm turn a
 * chosen state, an option or a server version into query parts and command templates. Both dialogs
 * are built from control tables, and compsetup() has to run before their command text is put
 * together, because that text ends in cmdarg.
 */
#include "storage/drmwin.h"

#include "core/picklists.h"
#include "display/detwin.h"
#include "display/headgrid.h"
#include "platform/uiport.h"
#include "wire/globmod.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korv::drm {

namespace {

// Pairs an option, spelled as in the first column of the settings list, with its command template.
// The triple escape in the literals below leaves a backslash and a double quote in the text, so
// both characters are part of the template.
struct SettingCommand
{
    const char *option, *command;
};

// The value replaces "$$$"; the frame quotes it for the quotes around it.
const SettingCommand kSettingCommands[] = {
    {"PLANPREFIX", "set drmplanprefix '$$$'"},
    {"CHECKLABEL", "set drmchecklabel $$$"},
    {"CMDFILENAME", "set drmcmdfilename \\\"$$$\\\""},
    {"COURIERNAME", "set drmcouriername \\\"$$$\\\""},
    {"DBBEXPIREDAYS", "set drmdbbackupexpiredays $$$"},
    {"FILEPROCESS", "set drmfileprocess $$$"},
    {"INSTRPREFIX", "set drminstrprefix '$$$'"},
    {"NONMOUNTNAME", "set drmnotmountablename \\\"$$$\\\""},
    {"PLANVPOSTFIX", "set drmplanvpostfix \\\"$$$\\\""},
    {"RPFEXPIREDAYS", "set drmrpfexpiredays $$$"},
    {"VAULTNAME", "set drmvaultname \\\"$$$\\\""},
    {"PRIMSTGPOOL", "set drmprimstgpool \\\"$$$\\\""},
    {"COPYSTGPOOL", "set drmcopystgpool \\\"$$$\\\""},
    {"COPYCONTAINERSTGPOOL", "set drmcopycontainerstgpool \\\"$$$\\\""},
    {"ACTDATASTGPOOL", "set drmactivedatastgpool \\\"$$$\\\""},
};

} // namespace

// Builds the where part for a state. An empty result has two meanings, no filter or a refused
// state, and only ok tells them apart, so a caller that skips it would list all volumes after a
// refusal.
QString volumetail(const QString &state, bool *ok)
{
    if (ok)
        *ok = true;
    // The text must stay the same as the first entry of the status box in Tdrmvolumes_f, or that
    // entry would be looked up as a state.
    if (state.isEmpty() || state == u"All volumes")
        return {};
    // The box shows mixed case but the comparison is made in upper case: "Courierretrieve" is sent
    // as COURIERRETRIEVE, in the quoted form sqlstring() gives it.
    const Quoted q = sqlstring(u"Status", state.toUpper());
    if (!q) {
        if (ok)
            *ok = false;
        return {};
    }
    return QStringLiteral(" where state=") + q.text;
}

// Compares exactly, case included. An option missing from the table gives an empty string, which
// getcmd() passes on as no command, so a column the server adds later is displayed but cannot be
// set until it gets a template.
QString settingcommand(const QString &option)
{
    for (const SettingCommand &c : kSettingCommands)
        if (option == QLatin1String(c.option))
            return QLatin1String(c.command);
    return {};
}

// The pool options are added here with the table each one is read from. A version of 0 gives two
// rows, 610 gives three and 717 gives four, with the container pools ahead of the active data
// pools. Each option name also needs its template in kSettingCommands, or its value cannot be
// changed.
std::vector<PoolRow> poolrows(int tsmvers)
{
    std::vector<PoolRow> rows{{"PRIMSTGPOOL", "Primary stgpools to manage", "drmpstgpools"},
                              {"COPYSTGPOOL", "Copy stgpools to manage", "drmcstgpools"}};
    if (tsmvers >= 717)
        rows.push_back({"COPYCONTAINERSTGPOOL", "Copycontainer stgpools to manage", "drmccstgpools"});
    if (tsmvers >= 610)
        rows.push_back({"ACTDATASTGPOOL", "Active data stgpools to manage", "drmastgpools"});
    return rows;
}

} // namespace korv::drm

using namespace korv::drm;

// ---- DRM volumes ----------------------------------------------------------------------------

Tdrmvolumes_f::Tdrmvolumes_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("drmvolumes_f"));
    setWindowTitle(QStringLiteral("DRM volumes"));
    capsave = windowTitle();
    // The last text of each column is the field it is read from. buildcontent() supplies only the
    // part of the select from "from" on, so a new column is added here alone.
    list = new korv::ListBlock(
        this,
        {{QStringLiteral("Volume"), 140, -1001, QStringLiteral("volume_name")},
         {QStringLiteral("State"), 120, -7, QStringLiteral("state")},
         {QStringLiteral("Location"), 80, -1, QStringLiteral("location")},
         {QStringLiteral("Stgpool"), 80, -1001, QStringLiteral("stgpool_name")},
         {QStringLiteral("Library"), 80, -1001, QStringLiteral("lib_name")},
         {QStringLiteral("Type"), 80, -1, QStringLiteral("voltype")}},
        {{QStringLiteral("Move DRM media"), QStringLiteral("movedrm"), 0, 1, {}, [this] { movedrmClick(); }}},
        {}, korv::kNoTopbar | korv::kStatusLine);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Status :"), this));
    statcb = new QComboBox(this);
    statcb->setObjectName(QStringLiteral("statcb"));
    statcb->addItems({QStringLiteral("All volumes"), QStringLiteral("Mountable"), QStringLiteral("Courier"),
                      QStringLiteral("Courierretrieve"), QStringLiteral("Vault"),
                      QStringLiteral("Vaultretrieve"), QStringLiteral("Onsiteretrieve"),
                      QStringLiteral("Remote")});
    row->addWidget(statcb);
    row->addStretch(1);
    list->layout->insertLayout(0, row);
    // Connected after the items are in: adding the first item to an empty box changes its current
    // index, which would otherwise start a build before the window is finished.
    connect(statcb, &QComboBox::currentIndexChanged, this, [this] { updatecontent(); });
    resize(620, 420);
    Loaded();
}

// With "Vault" chosen the request ends in a where part for VAULT; with "All volumes" it ends after
// the table name. A refused state returns before anything is asked of the server.
void Tdrmvolumes_f::buildcontent()
{
    korv::BuildScope scope(*this);
    bool ok = true;
    const QString tail = volumetail(statcb->currentText(), &ok);
    if (!ok)
        return;
    const korv::RequestResult r = list->select(scope, QStringLiteral(" from drmedia") + tail);
    list->show(korv::countline(r, r.count, QStringLiteral("%1 volumes")));
}

// The dialog gets the volume name from column 0 as its starting value. The list is read again
// whatever the dialog returned, unlike prepareClick(), which does so only after Ok.
void Tdrmvolumes_f::movedrmClick()
{
    rundialog(new Tmovedrm_f(this), list->hg->cell(0));
    updatecontent();
}

// ---- DRM settings ---------------------------------------------------------------------------

Tdrmsettings_f::Tdrmsettings_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("drmsettings_f"));
    setWindowTitle(QStringLiteral("DRM settings"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {{QStringLiteral("Option"), 120, -1},
                                      {QStringLiteral("Description"), 250, -1},
                                      {QStringLiteral("Value"), 250, -201}});
    auto *note = new QLabel(
        QStringLiteral(
            "Please note that you can use Korvane vaulting functions or DRM, but not both at the same time."),
        this);
    note->setObjectName(QStringLiteral("notepanel"));
    note->setWordWrap(true);
    list->layout->insertWidget(1, note);
    // Keeps the rows in the order buildcontent() writes them: the catalogue options by name, then
    // the pool options.
    list->hg->sortedgrid = false;
    resize(660, 420);
    Loaded();
}

// Works in two steps: the catalogue gives the column names and remarks of DRMSTATUS, then one
// select asks for exactly those columns. The options therefore follow what the server has, with no
// list of them kept here. The pool options come from tables of their own and are added below.
void Tdrmsettings_f::buildcontent()
{
    korv::BuildScope scope(*this);
    const int slot = mytservnum();
    // Without a server slot the version counts as 0, so poolrows() offers just the primary and
    // copy pools.
    const int vers = slot >= 0 ? servarr.row(mytcol())[slot].tsmvers() : 0;
    plat::StringGrid catalogue, values;
    const korv::RequestResult cr = list->report(
        scope, mydocmd(u's',
                       QStringLiteral(
                           "select colname,remarks from columns where tabname='DRMSTATUS' order by colname"),
                       {}, {}, {}, korv::Receiver::of(catalogue)));
    // A failed catalogue request counts as no options: the select for the values is then skipped
    // and only the pool rows are listed.
    const int n = cr.rc == 0 ? catalogue.rowCount() : 0;
    QStringList cols;
    for (int r = 0; r < n; ++r) {
        // Catalogue names go into the select as they came: refuse anything but a plain name.
        const korv::Quoted q = korv::ispname(u"Column", catalogue.cell(0, r));
        // One refused name ends the whole build with its error. Skipping it instead would break
        // the match between catalogue rows and value columns that the loop below relies on.
        if (!q) {
            list->show(q.error);
            return;
        }
        cols << q.text;
    }
    // Stays as constructed when there are no columns, since a select without any would not be
    // valid SQL.
    korv::RequestResult vr;
    if (n > 0)
        vr = list->report(
            scope,
            mydocmd(u's', QStringLiteral("select ") + cols.join(u',') + QStringLiteral(" from drmstatus"), {},
                    {}, {}, korv::Receiver::of(values)));
    // A value that could not be read is no empty value: it says so and offers no command, which
    // would set the option from what the user saw.
    m_unread.clear();
    // Besides choosing the text, this records the option in m_unread, which getcmd() and
    // hgcelleditrefusal() consult later. Every row must pass through it, and the set is emptied
    // first so that an option read successfully this time can be edited again.
    const auto value = [&](const QString &option, bool read, const QString &text) {
        if (!read)
            m_unread.insert(option);
        return read ? text : QStringLiteral("(not read)");
    };
    const bool valuesread = vr.complete();
    const std::vector<PoolRow> pools = poolrows(vers);
    plat::StringGrid &g = list->newrows();
    // Catalogue options take rows 0 to n-1 and pool option i takes row n+i. With 12 columns and 4
    // pool kinds that makes 16 rows, the last pool in row 15.
    g.setRowCount(n + int(pools.size()));
    // Cells are addressed column first. The values arrive as a single row, so the option in
    // catalogue row 3 finds its value in column 3 of row 0. A complete answer without a row gives
    // an empty value, which still counts as read.
    for (int r = 0; r < n; ++r)
        g.setRowCells(r, {catalogue.cell(0, r), catalogue.cell(1, r),
                          value(catalogue.cell(0, r), valuesread,
                                values.rowCount() > 0 ? values.cell(r, 0) : QString())});
    // Each pool kind has its own request, so a failure marks only that option as not read. Several
    // pools become one value, for instance "POOLA,POOLB".
    for (size_t i = 0; i < pools.size(); ++i) {
        plat::StringGrid names;
        const korv::RequestResult pr = list->report(
            scope, mydocmd(u's', QStringLiteral("select stgpool_name from ") + QLatin1String(pools[i].table),
                           {}, {}, {}, korv::Receiver::of(names)));
        QStringList joined;
        for (int r = 0; r < names.rowCount(); ++r)
            joined << names.cell(0, r);
        const QString option = QLatin1String(pools[i].option);
        g.setRowCells(n + int(i), {option, QLatin1String(pools[i].description),
                                   value(option, pr.complete(), joined.join(u','))});
    }
    list->show();
}

// Only column 2, the value, can be changed. The option is taken from column 0 of the same row, so
// the column order set in the constructor matters here and in hgcelleditrefusal().
QString Tdrmsettings_f::getcmd(int col, int row)
{
    const QString option = list->hg->cellat(0, row);
    if (col != 2 || m_unread.contains(option))
        return {};
    return settingcommand(option);
}

// The counterpart of getcmd(): it gives a reason exactly where an unread value is why no command
// was offered. For the other columns, and for options that merely lack a template, it stays empty.
QString Tdrmsettings_f::hgcelleditrefusal(int col, int row) const
{
    const QString option = list->hg->cellat(0, row);
    if (col != 2 || !m_unread.contains(option))
        return {};
    return QStringLiteral("The value of %1 could not be read, so it is not changed from here. "
                          "Update the window to read it again.")
        .arg(option);
}

// ---- recovery plans -------------------------------------------------------------------------

namespace {

// Info icons: the device class of this server's plans, and the node of the plans of other
// servers kept here (a node of this server). The node of a plan this server stored elsewhere is
// registered on that other server, which this window does not ask.
std::vector<korv::ListColumn> plancolumns(bool ofstored)
{
    // showcontents() reads the name, node and device class by position, as columns 0, 1 and 2, so
    // these three must keep their places. Both lists use the same field names, which means both
    // plan tables must have all of them.
    return {{QStringLiteral("Plan name"), 140, -1, QStringLiteral("rpf_name")},
            {QStringLiteral("Node name"), 100, ofstored ? -1001 : -1, QStringLiteral("node_name")},
            {QStringLiteral("Device class"), 100, ofstored ? -1 : -1001, QStringLiteral("devclass_name")},
            {QStringLiteral("Type"), 60, -1, QStringLiteral("type")},
            {QStringLiteral("Management class"), 120, -1, QStringLiteral("mgmtclass_name")},
            {QStringLiteral("Size"), 60, -3, QStringLiteral("rpf_size"), 0, false},
            {QStringLiteral("To be deleted"), 80, -1, QStringLiteral("rpf_delete")},
            {QStringLiteral("Deletion date"), 120, -1, QStringLiteral("rpf_deldate")}};
}

} // namespace

Trecoveryplan_f::Trecoveryplan_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("recoveryplan_f"));
    setWindowTitle(QStringLiteral("Recovery plans"));
    capsave = windowTitle();
    auto *lay = new QVBoxLayout(this);
    // Builds one titled list with its two buttons. The flag is captured by value because the
    // handler runs long after this call has returned, and it tells showcontents() which of the two
    // lists was meant. Equal stretch gives both boxes the same share of the height.
    const auto frame = [this, lay](const QString &title, const QString &name, int tag, bool ofstored) {
        auto *box = new QGroupBox(title, this);
        lay->addWidget(box, 1);
        return new korv::ListBlock(this, box, name, tag, plancolumns(ofstored),
                                   {{QStringLiteral("Generate recovery plan"),
                                     QStringLiteral("prepare"),
                                     0,
                                     -1,
                                     {},
                                     [this] { prepareClick(); }},
                                    {QStringLiteral("Show recovery plan contents"),
                                     QStringLiteral("contents"),
                                     0,
                                     1,
                                     {},
                                     [this, ofstored] { showcontents(ofstored); }}});
    };
    local = frame(QStringLiteral("Recovery plans for this server"), QStringLiteral("hg1"), 1, false);
    stored = frame(QStringLiteral("Recovery plans from other servers stored on this server"),
                   QStringLiteral("hg2"), 2, true);
    resize(820, 520);
    Loaded();
}

// Plans of this server are read from drmsrpf and plans kept for other servers from drmtrpf, both
// within one scope, so an update refreshes the two lists together.
void Trecoveryplan_f::buildcontent()
{
    korv::BuildScope scope(*this);
    local->select(scope, QStringLiteral(" from drmsrpf"));
    local->show();
    stored->select(scope, QStringLiteral(" from drmtrpf"));
    stored->show();
}

// The plan is generated in the background, so this refresh can come before the new plan is there;
// a later update then shows it.
void Trecoveryplan_f::prepareClick()
{
    if (rundialog(new Tprepare_f(this)) == kDialogOk)
        updatecontent();
}

// A plan is asked for by name plus one qualifier, which depends on the list: a stored plan by its
// node, as "q rpfc <plan> nodename=<node>", a plan of this server by its device class, as "q rpfc
// <plan> dev=<class>".
void Trecoveryplan_f::showcontents(bool ofstored)
{
    korv::ListBlock *list = ofstored ? stored : local;
    const QString plan = list->hg->cell(0);
    const korv::Quoted p = korv::ispword(u"Plan name", plan);
    const korv::Quoted by = ofstored ? korv::ispname(u"Node name", list->hg->cell(1))
                                     : korv::ispname(u"Device class", list->hg->cell(2));
    // Both parts are checked before anything is sent. If both are refused, the message is the one
    // about the plan name.
    if (!p || !by) {
        plat::showMessage(QStringLiteral("Error"), !p ? p.error : by.error);
        return;
    }
    // The title shows the plan name as listed, while the command uses the checked form.
    showgendetailtext(QStringLiteral("Contents of ") + plan,
                      QStringLiteral("q rpfc ") + p.text +
                          (ofstored ? QStringLiteral(" nodename=") : QStringLiteral(" dev=")) + by.text,
                      mytserv(), mytcol(), this);
}

// ---- the dialogs ----------------------------------------------------------------------------

namespace {

using enum korv::Ctl;

// clang-format off
const korv::DialogControl kMoveControls[] = {
    {.name = "name", .label = "Volume name :", .maxlen = 32, .required = true},
    {.name = "wherest", .label = "Where state is equal to  :", .kind = List, .ctlno = 1, .items = "|Mountable|NotMountable|Courier|VaultRetrieve|Courierretrieve"},
    {.name = "begind", .label = "Begin date :", .ctlno = 2, .val = korv::Val::CalendarDate},
    {.name = "endd", .label = "End date :", .ctlno = 3, .val = korv::Val::CalendarDate},
    {.name = "begint", .label = "Begin time :", .ctlno = 4, .val = korv::Val::TimeOfDay},
    {.name = "endt", .label = "End time :", .ctlno = 5, .val = korv::Val::TimeOfDay},
    {.name = "copy", .label = "Copy storage pool :", .kind = List, .ctlno = 6},
    {.name = "source", .label = "Source :", .kind = List, .ctlno = 7, .items = "DBBackup|DBSnapshot|DBNone", .deflt = "DBBackup"},
    {.name = "rem", .label = "Remove :", .kind = List, .ctlno = 8, .items = "Bulk|No|Yes|Untileefull", .deflt = "Bulk"},
    {.name = "tost", .label = "To state :", .kind = List, .ctlno = 9, .items = "|NotMountable|Courier|Vault|Courierretrieve|OnsiteRetrieve"},
    {.name = "wherelo", .label = "Where location is equal to :", .ctlno = 10, .maxlen = 255},
    {.name = "tolo", .label = "To location :", .ctlno = 11, .maxlen = 255},
    {.name = "cm", .label = "Command :", .ctlno = 12, .maxlen = 255},
    {.name = "cmdf", .label = "Command file name :", .ctlno = 13, .maxlen = 255},
    {.name = "app", .label = "Append :", .kind = List, .ctlno = 14, .items = "No|Yes", .deflt = "No"},
    {.name = "cap", .label = "Cap (x,y,z) :", .ctlno = 15, .maxlen = 32},
};

// picklists() finds its boxes by the names "dev", "copy", "actived" and "prim", so renaming one
// here means renaming it there. The active data pool carries the same version, 610, from which
// poolrows() lists those pools.
const korv::DialogControl kPrepareControls[] = {
    {.name = "source", .label = "Source :", .kind = List, .ctlno = 1, .colname = "source", .items = "DBBackup|DBSnapshot", .deflt = "DBBackup"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 2, .colname = "devclass"},
    {.name = "planp", .label = "Plan prefix :", .ctlno = 3, .colname = "planpref", .maxlen = 200},
    {.name = "instrp", .label = "Instruction prefix :", .ctlno = 4, .colname = "instpref", .maxlen = 200},
    {.name = "copy", .label = "Copy storage pool :", .kind = List, .ctlno = 5, .colname = "copypool"},
    {.name = "actived", .label = "Active data storage pool :", .kind = List, .ctlno = 6, .colname = "actpool", .vers = 610},
    {.name = "prim", .label = "Primary storage pool :", .kind = List, .ctlno = 7, .colname = "primpool"},
};
// clang-format on

const korv::DialogSpec kMoveSpec{
    .caption = "Move DRM media", .controls = kMoveControls, .verb = "mov drm", .ok = "Do it"};
// Tprepare_f::okbutClick() writes the word "prepare" itself, so a different verb has to be changed
// in both places.
const korv::DialogSpec kPrepareSpec{
    .caption = "Generate prepare plan", .controls = kPrepareControls, .verb = "prepare", .ok = "Do it"};

// A pick list with an empty first entry, so that nothing need be chosen.
void fillpools(QComboBox *cb, const std::function<int(QStringList &, const QString &)> &lister)
{
    // Clearing first keeps a repeated call from doubling the entries. The lister's return value is
    // not looked at: if it adds no names, the box holds the empty entry alone.
    QStringList l;
    lister(l, QString());
    cb->clear();
    cb->addItem(QString());
    cb->addItems(l);
}

} // namespace

Tmovedrm_f::Tmovedrm_f(QWidget *owner)
    : Tblockform(owner, kMoveSpec)
{
    setObjectName(QStringLiteral("movedrm_f"));
}

// The span owns nothing, so the rows are static: built at the first call and kept until the
// program ends. A plain local vector would leave the caller with a dangling span.
std::span<const Teditformrec> Tmovedrm_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kMoveControls);
    return rows;
}

// The copy pools are the one list that depends on the server. The other lists of this dialog have
// their fixed entries in kMoveControls.
void Tmovedrm_f::picklists()
{
    fillpools(combo("copy"),
              [this](QStringList &l, const QString &h) { return listcopypools(l, h, mytcol, mytserv); });
}

// mydata is the volume of the selected row, handed over by movedrmClick(). It is only a starting
// value, which the user can replace by another name or a pattern.
void Tmovedrm_f::filled()
{
    edit("name")->setText(mydata);
}

// Returns an empty string once the user has been told why the name was refused; okbutClick() takes
// that as the sign to send nothing and leave the dialog open.
QString Tmovedrm_f::command() const
{
    // The server moves nothing without a volume (or a pattern such as "*"): an empty name is
    // refused here rather than sent.
    const korv::Quoted q = korv::ispname(u"Volume name", edit("name")->text(), true);
    if (!q) {
        plat::showMessage(QStringLiteral("Error"), q.error);
        return {};
    }
    // The options follow the name directly, so cmdarg has to bring its own leading blank.
    return QStringLiteral("mov drm ") + q.text + cmdarg;
}

void Tmovedrm_f::okbutClick()
{
    // The order matters: compsetup() must have succeeded before command() is called, since
    // command() appends cmdarg. A refusal by either check leaves the dialog as it is.
    if (!maysend() || !compsetup(3, rows()))
        return;
    // The move runs as a server process: without a word the dialog would close as if nothing
    // had happened.
    if (const QString cmd = command(); !cmd.isEmpty())
        runcommand(cmd, QStringLiteral("Command started in the background"));
}

Tprepare_f::Tprepare_f(QWidget *owner)
    : Tblockform(owner, kPrepareSpec)
{
    setObjectName(QStringLiteral("prepare_f"));
}

// Static for the same reason as the rows of Tmovedrm_f: the returned span points into them.
std::span<const Teditformrec> Tprepare_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kPrepareControls);
    return rows;
}

// These four lists have no entries in kPrepareControls and would stay empty without this step,
// whereas "source" brings its own. Each box is offered only names of its own kind, and the empty
// first entry lets the user leave it open.
void Tprepare_f::picklists()
{
    fillpools(combo("dev"), [this](QStringList &l, const QString &h) {
        return listserverdevclasses(l, h, mytcol, mytserv);
    });
    fillpools(combo("copy"),
              [this](QStringList &l, const QString &h) { return listcopypools(l, h, mytcol, mytserv); });
    fillpools(combo("actived"), [this](QStringList &l, const QString &h) {
        return listactivedatapools(l, h, mytcol, mytserv);
    });
    fillpools(combo("prim"),
              [this](QStringList &l, const QString &h) { return listprimarypools(l, h, mytcol, mytserv); });
}

void Tprepare_f::okbutClick()
{
    // Nothing is sent while an earlier command of this dialog is still running, so a second click
    // does not start a second plan.
    if (running() || !compsetup(3, rows()))
        return;
    // No name has to be checked here, so there is no command() override as in Tmovedrm_f: the verb
    // and the collected options are the whole command.
    runcommand(QStringLiteral("prepare") + cmdarg, QStringLiteral("Command started in the background"));
}
