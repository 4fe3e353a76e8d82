/*
 * Describes the controls of the dialog that imports administrators and leaves its working to
 * Texpform, which gets the control table, the command verb and the message for a started import.
 */
#include "operations/import_admin.h"

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "admin", .label = "Administrator :", .maxlen = 64, .help = "#227001"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 1, .items = "No|Yes", .help = "#227002"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 2, .help = "#227003", .required = true},
    {.name = "vol", .label = "Volumes :", .ctlno = 3, .maxlen = 64, .help = "#227004"},
    {.name = "replacedef", .label = "Replace definitions :", .kind = List, .ctlno = 4, .items = "|No|Yes", .help = "#227005"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Import admin", .controls = kControls, .ok = "Start"};

} // namespace

// "admin" is the name of the first control in the table, so the two must change together.
Timport_admin_f::Timport_admin_f(QWidget *owner)
    : Texpform(owner, kSpec, "imp admin", "admin", "Import has started")
{
    setObjectName(QStringLiteral("import_admin_f"));
}

// Built once and kept, since the returned span only points into the vector.
std::span<const Teditformrec> Timport_admin_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
