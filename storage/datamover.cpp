/*
 * Shows two multi-column list windows, one of data movers and one of SAN devices, and supplies the
 * dialogs that define and update a data mover. Both lists hand their column definitions to a
 * ListBlock, and buildcontent then gives it a from clause to select and show. The data mover
 * actions take the mover name from column 1 of the grid, send a command or run a dialog, and then
 * rebuild the list. The dialogs are driven by the control tables and specs below, which Tblockform
 * receives in the constructors, and they override just the steps that differ.
 */
#include "storage/datamover.h"

#include "core/cmdrun.h"
#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QLineEdit>

namespace {

using enum korv::Ctl;

// clang-format off
// The define dialog sends its parameters in the order its controls were made: data format,
// port, online, address, user, password, type.
const korv::DialogControl kDefine[] = {
    {.name = "name", .label = "Data mover name :", .maxlen = 30, .help = "#229001", .required = true},
    {.name = "dataf", .label = "Data format :", .kind = List, .ctlno = 7, .items = "NetAppDump|CelerraDump|NDMPDump", .deflt = "NetAppDump", .help = "#229007"},
    {.name = "lla", .label = "Low level address (port) :", .ctlno = 3, .deflt = "10000", .help = "#229003", .val = korv::Val::Number, .lo = 1, .hi = 32767},
    {.name = "onl", .label = "Online :", .kind = List, .ctlno = 6, .items = "Yes|No", .deflt = "Yes", .help = "#229006"},
    {.name = "hla", .label = "High level address (TCP/IP) :", .ctlno = 2, .maxlen = 64, .help = "#229002"},
    {.name = "user", .label = "User ID :", .ctlno = 4, .maxlen = 64, .help = "#229004"},
    {.name = "pas", .label = "Password :", .kind = Password, .ctlno = 5, .maxlen = 64, .help = "#229005"},
    {.name = "typ", .label = "Type :", .kind = List, .ctlno = 1, .items = "NAS|NASCLUSTER|NASVSERVER", .deflt = "NAS", .help = "#229008"},
};
// The control numbers are separate from those of the define table: the address is 1 here but 2
// there, and online is 5 here but 6 there, so a number can't be carried from one table to the
// other. The password is the one control besides the name without a colname, so no column is named
// for it.
const korv::DialogControl kUpdate[] = {
    {.name = "name", .label = "Data mover name :", .maxlen = 30, .help = "#229001"},
    {.name = "hla", .label = "High level address (TCP/IP) :", .ctlno = 1, .colname = "hl_address", .maxlen = 64, .help = "#229002"},
    {.name = "lla", .label = "Low level address (port) :", .ctlno = 2, .colname = "ll_address", .help = "#229003", .val = korv::Val::Number, .lo = 1, .hi = 32767},
    {.name = "user", .label = "User ID :", .ctlno = 3, .colname = "user_name", .maxlen = 64, .help = "#229004"},
    {.name = "pas", .label = "Password :", .kind = Password, .ctlno = 4, .maxlen = 64, .help = "#229005"},
    {.name = "onl", .label = "Online :", .kind = List, .ctlno = 5, .colname = "online", .items = "YES|NO", .help = "#229006"},
};
// clang-format on

const korv::DialogSpec kDefineSpec{.caption = "Define a datamover", .controls = kDefine, .verb = "def datam"};
const korv::DialogSpec kUpdateSpec{.caption = "Update datamover",
                                   .controls = kUpdate,
                                   .update = true,
                                   .query = "q datam",
                                   .from = "datamovers",
                                   .key = "mover_name",
                                   .verb = "upd datam"};

} // namespace

Tdefdatamover_f::Tdefdatamover_f(QWidget *owner)
    : Tblockform(owner, kDefineSpec)
{
    setObjectName(QStringLiteral("defdatamover_f"));
}

std::span<const korv::DialogControl> Tdefdatamover_f::controls()
{
    return kDefine;
}

// Builds the define command from the checked name and the collected parameters. No blank is put
// between the name and cmdarg, so cmdarg has to bring its own leading one. An empty result means
// the name was refused, and the user has been told why by then.
QString Tdefdatamover_f::command() const
{
    const korv::Quoted name = korv::ispname(u"Data mover name", edit("name")->text());
    if (!name) {
        plat::showMessage(QStringLiteral("Error"), name.error);
        return {};
    }
    return QStringLiteral("def datam ") + name.text + cmdarg;
}

Tupddatamover_f::Tupddatamover_f(QWidget *owner)
    : Tblockform(owner, kUpdateSpec)
{
    setObjectName(QStringLiteral("upddatamover_f"));
}

std::span<const korv::DialogControl> Tupddatamover_f::controls()
{
    return kUpdate;
}

// Extends the inherited query so that it covers movers of all types: a base query of "q datam
// nas1" becomes "q datam nas1 type=*". An empty base query is handed on as it is, because the
// suffix alone would turn "nothing to ask" into a malformed command.
QString Tupddatamover_f::detailquery() const
{
    const QString q = Tblockform::detailquery();
    return q.isEmpty() ? q : q + QStringLiteral(" type=*");
}

// The name control has no colname in the update table, so it is filled here from mydata. It is
// read only because it identifies the mover to change; an edited name would aim the update at
// another one.
void Tupddatamover_f::filled()
{
    edit("name")->setText(mydata);
    edit("name")->setReadOnly(true);
}

Tdatamover_f::Tdatamover_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("datamover_f"));
    setWindowTitle(QStringLiteral("Datamovers"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    // Spares the column list the arguments that are the same for each column, so a column differs
    // just in caption, width, code and select name.
    const auto c = [](const char *caption, int width, int code, const char *select) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select), 0, true, true);
    };
    const QString n;
    // The order of the columns matters: Name must stay at index 1, because the delete and update
    // handlers read the mover name with hg->cell(1).
    list = new korv::ListBlock(
        this,
        {c("Server", 80, -1, ""), c("Name", 80, -1001, "mover_name"), c("Type", 80, -1, "type"),
         c("Address", 80, -1, "hl_address"), c("Port #", 80, -1, "ll_address"),
         c("User name", 80, -1, "user_name"), c("Data format", 80, -1, "data_format"),
         c("Online", 50, -1, "online")},
        {ListAction(QStringLiteral("Delete datamover"), QStringLiteral("Deletedatamover1"), 0, 0, n,
                    [this] { Deletedatamover1Click(); }),
         ListAction(QStringLiteral("Define datamover"), QStringLiteral("Definedatamover1"), 0, -1, n,
                    [this] { Definedatamover1Click(); }),
         ListAction(QStringLiteral("Update datamover"), QStringLiteral("Updatedatamover1"), 0, 0, n,
                    [this] { Updatedatamover1Click(); })});
    // A shortcut to the grid that the list made, so it can be set only after the list exists.
    hg = list->hg;
    // Comes last because buildcontent and the click handlers use list and hg without checking them
    // for null.
    Loaded();
}

void Tdatamover_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Only the from clause is given; the columns to select are those named in the ListBlock
    // definitions.
    list->select(scope, QStringLiteral(" from datamovers"));
    list->show();
}

// Deletes the mover of the current row after a confirmation. An empty grid ends the method at
// once, without a question or a rebuild. The success message depends on performcmd returning true.
void Tdatamover_f::Deletedatamover1Click()
{
    if (hg->rowcount() == 0)
        return;
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete this datamover ?"),
                              plat::Buttons::YesNo) == plat::Answer::Yes) {
        const korv::Quoted name = korv::ispname(u"Data mover", hg->cell(1));
        if (!name)
            plat::showMessage(QStringLiteral("Error"), name.error);
        else if (performcmd(QStringLiteral("del datam ") + name.text, QString(), mytcol(), mytserv()))
            list->message(QStringLiteral("Datamover has been deleted"));
    }
    // Reached after Yes and No alike, and also after a refused name or a failed command, so the
    // list is read again in each of these cases.
    updatecontent();
}

// Finds the dialog by its class name in the registry instead of constructing it directly. If no
// creator is found, no dialog runs, but the list is still rebuilt. No row is needed, so the row
// count isn't checked.
void Tdatamover_f::Definedatamover1Click()
{
    if (const auto create = korv::dialogcreator(QStringLiteral("Tdefdatamover_f")))
        rundialog(create(this));
    updatecontent();
}

// Unlike the define action, this one returns before the rebuild when there is no creator or no
// row. The creator is looked up first, but the dialog itself is made only after both checks, so
// nothing is left to release on the early return.
void Tdatamover_f::Updatedatamover1Click()
{
    const auto create = korv::dialogcreator(QStringLiteral("Tupddatamover_f"));
    if (!create || hg->rowcount() == 0)
        return;
    rundialog(create(this), hg->cell(1));
    updatecontent();
}

Tquerysan_f::Tquerysan_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("querysan_f"));
    setWindowTitle(QStringLiteral("SAN devices"));
    capsave = windowTitle();
    using korv::ListColumn;
    const auto c = [](const char *caption, const char *select) {
        return ListColumn(QLatin1String(caption), 80, -1, QLatin1String(select), 0, true, true);
    };
    // No actions are passed, which is what makes this window a plain display.
    list = new korv::ListBlock(this, {c("Server", ""), c("Device type", "device_type"), c("Vendor", "vendor"),
                                      c("Product", "product"), c("Serial", "serial"), c("Device", "device"),
                                      c("Datamover", "is_datamover"), c("Node WWN", "node_wwn"),
                                      c("Port WWN", "port_wwn"), c("Lun", "lun"), c("SCSI port", "scsi_port"),
                                      c("SCSI bus", "scsi_bus"), c("SCSI target", "scsi_target")});
    Loaded();
}

void Tquerysan_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from san"));
    list->show();
}
