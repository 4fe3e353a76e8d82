/*
 * Describes the dialog that starts the import of a node and leaves the further work to its base
 * class Texpform. The controls stand in one constant table that is used twice: the constructor
 * passes it on inside kSpec, together with the command text "imp node", and table() turns it into
 * edit rows. As both read the same rows, a control added or renamed there changes both together.
 */
#include "clients/import_node.h"

namespace {
using enum korv::Ctl;
using enum korv::Val;

// No version on any row: every value given is sent, whatever the server's level.
// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "node", .label = "Node :", .maxlen = 255, .help = "#227006"},
    {.name = "files", .label = "Filespaces :", .ctlno = 1, .maxlen = 255, .help = "#227007"},
    {.name = "hexfiles", .label = "Hex filespaces :", .ctlno = 2, .maxlen = 255, .help = "#227008"},
    {.name = "unifiles", .label = "Unicode filespaces :", .ctlno = 3, .maxlen = 255, .help = "#227009"},
    {.name = "domains", .label = "Domains :", .ctlno = 4, .maxlen = 255, .help = "#227010"},
    {.name = "filed", .label = "File data :", .kind = List, .ctlno = 5, .items = "None|All|Archive|Backup|BACKUPActive|ALLActive|Spacemanaged", .deflt = "None", .help = "#227011"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 6, .items = "No|Yes", .deflt = "No", .help = "#227002"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 7, .help = "#227003", .required = true},
    {.name = "dates", .label = "Dates :", .kind = List, .ctlno = 8, .items = "Absolute|Relative", .deflt = "Absolute", .help = "#227012"},
    {.name = "vol", .label = "Volumes :", .ctlno = 9, .maxlen = 255, .help = "#227004"},
    {.name = "replacedef", .label = "Replace definitions :", .kind = List, .ctlno = 10, .items = "|No|Yes", .help = "#227005"},
    {.name = "merge", .label = "Merge file spaces :", .kind = List, .ctlno = 11, .items = "|No|Yes", .help = "#227014"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Import a node", .controls = kControls, .ok = "Start"};

} // namespace

Timport_node_f::Timport_node_f(QWidget *owner)
    : Texpform(owner, kSpec, "imp node", "node", "Import has started")
{
    setObjectName(QStringLiteral("import_node_f"));
}

std::span<const Teditformrec> Timport_node_f::table()
{
    // Built from kControls on the first call and kept until the program ends. The span returned
    // points into this vector, so a plain local would leave the caller with freed memory.
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
