/*
 * Holds the field table of the dialog that exports nodes to sequential media, where a device class
 * must be chosen instead of a target server. The constructor passes the dialog description built
 * on that table to the base form, which also receives the command words and the message for a
 * started export. The static row list is made from the same table, so the two cannot drift apart
 * when a field is edited.
 */
#include "clients/expseq_node.h"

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
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 6, .items = "|No|Yes", .help = "#226002"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 7, .help = "#226003", .required = true},
    {.name = "scratch", .label = "Scratch :", .kind = List, .ctlno = 8, .items = "No|Yes", .deflt = "Yes", .help = "#226004"},
    {.name = "vol", .label = "Volumes :", .ctlno = 9, .maxlen = 255, .help = "#226005"},
    {.name = "usedv", .label = "Use volume history :", .ctlno = 10, .maxlen = 64, .help = "#226006"},
    {.name = "fromd", .label = "From date :", .ctlno = 11, .maxlen = 20, .help = "#226012", .val = CalendarDate},
    {.name = "fromt", .label = "From time :", .ctlno = 12, .maxlen = 20, .help = "#226013", .val = TimeOfDay},
    {.name = "enc", .label = "Encryption :", .kind = List, .ctlno = 13, .vers = 530, .items = "AES|DES", .deflt = "AES", .help = "#226001"},
    {.name = "allowshred", .label = "Allow shreddable :", .kind = List, .ctlno = 14, .vers = 540, .items = "|No|Yes", .help = "#226014"},
    {.name = "tod", .label = "To date :", .ctlno = 15, .vers = 550, .maxlen = 20, .help = "#226015", .val = CalendarDate},
    {.name = "tot", .label = "To time :", .ctlno = 16, .vers = 550, .maxlen = 20, .help = "#226016", .val = TimeOfDay},
};
// clang-format on

const korv::DialogSpec kSpec{
    .caption = "Export node to sequential media", .controls = kControls, .ok = "Start"};

} // namespace

// The base form gets the same command words as the export straight to a server; what tells the two
// dialogs apart is the field table behind the description.
Texpseq_node_f::Texpseq_node_f(QWidget *owner)
    : Texpform(owner, kSpec, "exp node", "node", "Export has started")
{
    setObjectName(QStringLiteral("expseq_node_f"));
}

std::span<const Teditformrec> Texpseq_node_f::table()
{
    // The vector is static because the caller receives a span, which owns nothing; the rows are
    // converted on the first call and later calls return the same storage.
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
