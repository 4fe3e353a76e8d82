/*
 * Lists the device classes and starts the work on them from a popup: define, update, delete,
 * reconcile and directory space. buildcontent reads the rows and folds library, directory and
 * server name into one "Destination" column. The click methods take the class from the current
 * row, column 1 for its name and column 2 for its device type. Dialogs are found by class name
 * through the registry, so the names in the two tables here must match the dialogs' own. Commands
 * use the name as checked by classname, messages the name as listed.
 */
#include "storage/devclass.h"

#include "core/editform.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "display/gengrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

namespace korv {

// The comparison is exact: "LTO" gives "Tupddevc_lto_f", while "lto" gives an empty string. The
// scan runs through the whole table, so a type must be entered only once, or its last entry would
// win.
QString devclassupdatedialog(const QString &devtype)
{
    static const std::pair<const char *, const char *> types[] = {
        {"3570", "Tupddevc_3570_f"},      {"3590", "Tupddevc_3590_f"},
        {"3592", "Tupddevc_3592_f"},      {"4MM", "Tupddevc_4mm_f"},
        {"8MM", "Tupddevc_8mm_f"},        {"DLT", "Tupddevc_dlt_f"},
        {"DTF", "Tupddevc_dtf_f"},        {"ECARTRIDGE", "Tupddevc_ecart_f"},
        {"FILE", "Tupddevc_file_f"},      {"GENERICTAPE", "Tupddevc_gentape_f"},
        {"LTO", "Tupddevc_lto_f"},        {"NAS", "Tupddevc_nas_f"},
        {"QIC", "Tupddevc_qic_f"},        {"REMOVABLEFILE", "Tupddevc_remfile_f"},
        {"SERVER", "Tupddevc_server_f"},  {"VOLSAFE", "Tupddevc_volsafe_f"},
        {"OPTICAL", "Tupddevc_worm_f"},   {"WORM", "Tupddevc_worm_f"},
        {"WORM12", "Tupddevc_worm_f"},    {"WORM14", "Tupddevc_worm_f"},
        {"CENTERA", "Tupddevc_centera_f"}};
    QString cls;
    for (const auto &[type, dialog] : types)
        if (devtype == QLatin1String(type))
            cls = QLatin1String(dialog);
    return cls;
}

// With library "LIB1" and server "SRV2" the result is "SRV2"; with only the directory "/data" set
// it is "/data". All three empty give an empty string.
QString devclassdestination(const QString &library, const QString &directory, const QString &server)
{
    QString dest;
    for (const QString *s : {&library, &directory, &server})
        if (!s->isEmpty())
            dest = *s;
    return dest;
}

} // namespace korv

namespace {

// The define entries of the popup's submenu: caption and dialog class.
const std::pair<const char *, const char *> kDefines[] = {{"3570", "Tdefdevc_3570_f"},
                                                          {"3590", "Tdefdevc_3590_f"},
                                                          {"3592", "Tdefdevc_3592_f"},
                                                          {"4MM", "Tdefdevc_4mm_f"},
                                                          {"8MM", "Tdefdevc_8mm_f"},
                                                          {"Centera", "Tdefdevc_centera_f"},
                                                          {"DLT", "Tdefdevc_dlt_f"},
                                                          {"DTF", "Tdefdevc_dtf_f"},
                                                          {"Ecartridge", "Tdefdevc_ecart_f"},
                                                          {"File", "Tdefdevc_file_f"},
                                                          {"Generictape", "Tdefdevc_gentape_f"},
                                                          {"LTO", "Tdefdevc_lto_f"},
                                                          {"NAS", "Tdefdevc_nas_f"},
                                                          {"Optical/Worm", "Tdefdevc_worm_f"},
                                                          {"QIC", "Tdefdevc_qic_f"},
                                                          {"Removable file", "Tdefdevc_remfile_f"},
                                                          {"Server", "Tdefdevc_server_f"},
                                                          {"Volsafe", "Tdefdevc_volsafe_f"}};

} // namespace

Tdevclass_f::Tdevclass_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("devclass_f"));
    setWindowTitle(QStringLiteral("Device classes"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    const QString defs = QStringLiteral("defdevc");
    // The parent entry has an empty handler; the define entries below hang under it by passing its
    // id, defs, as their last argument.
    std::vector<ListAction> popup = {ListAction(QStringLiteral("Define device class"), defs, 0, -1, n, {})};
    for (const auto &[caption, cls] : kDefines) {
        // The class name yields the entry's id: "Tdefdevc_3570_f" loses its first letter and its
        // last two and becomes "defdevc_3570". The handler captures the name by value, as it runs
        // long after this loop has ended.
        const QString c = QLatin1String(cls);
        popup.emplace_back(
            QLatin1String(caption), c.mid(1).chopped(2), 0, -1, n, [this, c] { defineClick(c); }, defs);
    }
    popup.emplace_back(QStringLiteral("Delete device class"), QStringLiteral("deldevc"), 0, 0, n,
                       [this] { deleteClick(); });
    popup.emplace_back(QStringLiteral("Query directory space"), QStringLiteral("dirspace"), 54, 0, n,
                       [this] { dirspaceClick(); });
    popup.emplace_back(QStringLiteral("reconcile volumes fix=no"), QStringLiteral("reconno"), 0, 0, n,
                       [this] { reconcileClick(false); });
    popup.emplace_back(QStringLiteral("Reconcile volumes fix=yes"), QStringLiteral("reconyes"), 0, 0, n,
                       [this] { reconcileClick(true); });
    popup.emplace_back(QStringLiteral("Update device class"), QStringLiteral("upddevc"), 0, 0, n,
                       [this] { updateClick(); });
    // The select argument names the column to read; "Server" leaves it empty because no column of
    // devclasses supplies it. The positions matter too: the click methods read columns 1 and 2,
    // and buildcontent counts on "Destination" being number 11.
    const auto c = [](const char *caption, int width, int code, const char *select, bool text = true) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select), 0, text, true);
    };
    // "Destination" is filled from library_name, directory and servername after the select.
    list = new korv::ListBlock(
        this,
        {c("Server", 80, -1, ""), c("Name", 80, -1001, "devclass_name"), c("Dev. type", 60, -1, "devtype"),
         c("Format", 60, -1, "format"), c("Access", 60, -1, "access_strategy"), c("Shared", 50, -1, "shared"),
         c("Stg. pools", 60, -1001, "stgpool_count"), c("Capacity", 60, -201, "capacity"),
         c("Mountlimit", 60, -201, "mountlimit"), c("Mountwait", 70, -201, "mountwait", false),
         c("Retention", 60, -201, "mountretention"), c("Destination", 100, -1, "library_name")},
        popup);
    hg = list->hg;
    tb = list->tb;
    Loaded();
}

void Tdevclass_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows(); // the store select fills
    // The text continues the select's column list, hence the leading comma: directory and
    // servername land in columns 12 and 13, behind the 12 listed columns.
    list->select(scope, QStringLiteral(",directory,servername from devclasses"));
    // Counted from 0, "Destination" is column 11, so the loop needs at least 14 columns in the
    // grid.
    constexpr int kDest = 11; // library_name; directory and servername follow it
    // A select that failed left the grid without the three columns the destination is made of.
    if (g.colCount() > kDest + 2)
        for (int r = 0; r < g.rowCount(); ++r)
            g.setCell(
                kDest, r,
                korv::devclassdestination(g.cell(kDest, r), g.cell(kDest + 1, r), g.cell(kDest + 2, r)));
    // Drops the two helper columns, which have no caption. It must follow the loop that reads them
    // and come before the list is shown.
    g.setColCount(kDest + 1);
    list->show();
}

// The list is read again whatever the dialog returned, also after a cancel.
void Tdevclass_f::defineClick(const QString &cls)
{
    if (const auto create = korv::dialogcreator(cls))
        rundialog(create(this));
    updatecontent();
}

// An empty list gives an empty name without a message, so callers only have to test for an empty
// result.
QString Tdevclass_f::classname()
{
    if (hg->rowcount() == 0)
        return {};
    const korv::Quoted q = korv::ispname(u"Device class", hg->cell(1));
    if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    return q.text;
}

void Tdevclass_f::deleteClick()
{
    if (hg->rowcount() == 0)
        return;
    const QString name = hg->cell(1);
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete %1 ?").arg(name),
                              plat::Buttons::YesNo) == plat::Answer::Yes) {
        // The command takes the name as ispname returns it, while the question and the message
        // show it as listed. A refused name has already been reported by classname and no command
        // is sent.
        const QString q = classname();
        if (!q.isEmpty() && myperformcmd(QStringLiteral("del dev ") + q, QString()))
            tb->display(QStringLiteral("%1 has been deleted").arg(name), 0);
    }
    // Also reached after "No" or a failed command, so the list shows the server's present state in
    // each case.
    updatecontent();
}

// Asks for the directory space on the server this window belongs to; without a usable name nothing
// opens.
void Tdevclass_f::dirspaceClick()
{
    const QString q = classname();
    if (!q.isEmpty())
        gengrid_f()->display(1, q, mytserv(), mytcol());
}

// For class FILECL with fix false the command is "recon vol FILECL fix=n". The message appears
// only when the command was accepted, and the list is not read again.
void Tdevclass_f::reconcileClick(bool fix)
{
    const QString q = classname();
    if (!q.isEmpty() &&
        myperformcmd(QStringLiteral("recon vol ") + q + QLatin1String(fix ? " fix=y" : " fix=n"), QString()))
        tb->display(QStringLiteral("Reconcile has been started"), 0);
}

void Tdevclass_f::updateClick()
{
    if (hg->rowcount() == 0)
        return;
    // The type in column 2 picks the dialog; a type without an update dialog gives an empty class,
    // for which the registry is not asked.
    const QString cls = korv::devclassupdatedialog(hg->cell(2));
    const auto create = cls.isEmpty() ? korv::DialogCreator() : korv::dialogcreator(cls);
    rundialog(create ? create(this) : nullptr, hg->cell(1));
    updatecontent();
}
