/*
 * Describes the dialog that exports the current server directly to another one as a table of
 * controls. Texpform does the work: it fills the lists, collects the parameters and starts the
 * command.
 */
#include "operations/expdir_server.h"

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "filed", .label = "File data :", .kind = List, .ctlno = 1, .items = "None|All|Archive|Backup|BACKUPActive|ALLActive|Spacemanaged"},
    {.name = "fromd", .label = "From date :", .ctlno = 2, .maxlen = 64, .val = CalendarDate},
    {.name = "fromt", .label = "From time :", .ctlno = 3, .maxlen = 64, .val = TimeOfDay},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 5, .items = "|No|Yes"},
    {.name = "tos", .label = "To server :", .kind = List, .ctlno = 4, .required = true},
    {.name = "replacedef", .label = "Replace definitions :", .kind = List, .ctlno = 7, .items = "|No|Yes"},
    {.name = "merge", .label = "Merge file spaces :", .kind = List, .ctlno = 6, .items = "|No|Yes"},
    {.name = "enc", .label = "Encryption :", .kind = List, .ctlno = 9, .vers = 530, .items = "AES|DES"},
    {.name = "allowshred", .label = "Allow shreddable :", .kind = List, .ctlno = 10, .vers = 540, .items = "|No|Yes"},
    {.name = "prox", .label = "Proxy nodes :", .kind = List, .ctlno = 8, .vers = 530, .items = "|No|Yes"},
    {.name = "tod", .label = "To date :", .ctlno = 11, .vers = 550, .maxlen = 64, .val = CalendarDate},
    {.name = "tot", .label = "To time :", .ctlno = 12, .vers = 550, .maxlen = 64, .val = TimeOfDay},
    {.name = "exportid", .label = "Export identifier :", .ctlno = 13, .vers = 550, .maxlen = 64},
};
// clang-format on

const korv::DialogSpec kSpec{
    .caption = "Export server directly to another server", .controls = kControls, .ok = "Start"};

} // namespace

// The nullptr says that no object name follows the start, so the command is "exp server" and then
// the parameters alone. The target list "tos" has no items in the table, as Texpform finds it by
// that name and fills it with servers.
Texpdir_server_f::Texpdir_server_f(QWidget *owner)
    : Texpform(owner, kSpec, "exp server", nullptr, "Export has started")
{
    setObjectName(QStringLiteral("expdir_server_f"));
}

// Made from the same table as the dialog, so a control added there appears here too. The rows are
// static because the span does not own them.
std::span<const Teditformrec> Texpdir_server_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
