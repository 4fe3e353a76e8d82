/*
 * Describes the dialog that exports nodes straight to another server as data rather than code: one
 * table entry per input field, with its label, length or choice list, default and checks. The
 * table goes into a dialog description, which the constructor hands to the base form together with
 * the command words and the message for a started export. The static row list is derived from the
 * same table, so a field added or changed there reaches both the dialog and that list.
 */
#include "clients/expdir_node.h"

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "node", .label = "Node :", .maxlen = 255, .help = "#226020"},
    {.name = "files", .label = "Filespaces :", .ctlno = 1, .maxlen = 255, .help = "#226017"},
    {.name = "fsid", .label = "Filespace IDs :", .ctlno = 2, .maxlen = 255, .help = "#226024"},
    {.name = "unifiles", .label = "Unicode filespaces :", .ctlno = 3, .maxlen = 255, .help = "#226009"},
    {.name = "domains", .label = "Domains :", .ctlno = 4, .maxlen = 255, .help = "#226010"},
    {.name = "filed", .label = "File data :", .kind = List, .ctlno = 5, .items = "None|All|Archive|Backup|BACKUPActive|ALLActive|Spacemanaged", .deflt = "None", .help = "#226011"},
    {.name = "fromd", .label = "From date :", .ctlno = 6, .maxlen = 20, .help = "#226012", .val = CalendarDate},
    {.name = "fromt", .label = "From time :", .ctlno = 7, .maxlen = 20, .help = "#226013", .val = TimeOfDay},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 8, .items = "|No|Yes", .help = "#226002"},
    {.name = "tos", .label = "To server :", .kind = List, .ctlno = 9, .help = "#226007", .required = true},
    {.name = "replacedef", .label = "Replace definitions :", .kind = List, .ctlno = 10, .items = "|No|Yes", .help = "#226008"},
    {.name = "merge", .label = "Merge file spaces :", .kind = List, .ctlno = 11, .items = "|No|Yes", .help = "#226021"},
    {.name = "prox", .label = "Proxy nodes :", .kind = List, .ctlno = 12, .vers = 530, .items = "|No|Yes", .help = "#226022"},
    {.name = "enc", .label = "Encryption :", .kind = List, .ctlno = 13, .vers = 530, .items = "AES|DES", .deflt = "AES", .help = "#226001"},
    {.name = "allowshred", .label = "Allow shreddable :", .kind = List, .ctlno = 14, .vers = 540, .items = "|No|Yes", .help = "#226014"},
    {.name = "tod", .label = "To date :", .ctlno = 15, .vers = 550, .maxlen = 20, .help = "#226015", .val = CalendarDate},
    {.name = "tot", .label = "To time :", .ctlno = 16, .vers = 550, .maxlen = 20, .help = "#226016", .val = TimeOfDay},
    {.name = "exportid", .label = "Export identifier :", .ctlno = 17, .vers = 550, .maxlen = 64, .help = "#226023"},
};
// clang-format on

const korv::DialogSpec kSpec{
    .caption = "Export node directly to server", .controls = kControls, .ok = "Start"};

} // namespace

// The description and its table have static storage, so what the base form is given stays valid
// for as long as the window lives.
Texpdir_node_f::Texpdir_node_f(QWidget *owner)
    : Texpform(owner, kSpec, "exp node", "node", "Export has started")
{
    setObjectName(QStringLiteral("expdir_node_f"));
}

std::span<const Teditformrec> Texpdir_node_f::table()
{
    // Built once, on the first call, and kept for the life of the program: the returned span only
    // points into this vector, so a plain local would leave the caller with a dangling view.
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
