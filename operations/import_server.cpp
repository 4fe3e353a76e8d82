/*
 * Describes the controls of the dialog that imports a whole server and hands them to Texpform with
 * the verb "imp server". Replace and merge offer an empty entry ahead of No and Yes.
 */
#include "operations/import_server.h"

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "filed", .label = "File data :", .kind = List, .ctlno = 1, .items = "None|All|Archive|Backup|BACKUPActive|ALLActive|Spacemanaged"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 2, .items = "No|Yes"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 3, .required = true},
    {.name = "dates", .label = "Dates :", .kind = List, .ctlno = 4, .items = "Absolute|Relative"},
    {.name = "vol", .label = "Volumes :", .ctlno = 5, .maxlen = 64},
    {.name = "replacedef", .label = "Replace definitions :", .kind = List, .ctlno = 6, .items = "|No|Yes"},
    {.name = "merge", .label = "Merge file spaces :", .kind = List, .ctlno = 7, .items = "|No|Yes"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Import server", .controls = kControls, .ok = "Start"};

} // namespace

// The administrator import names a control in the fourth argument; this table has no control for
// an object name, so nullptr is passed.
Timport_server_f::Timport_server_f(QWidget *owner)
    : Texpform(owner, kSpec, "imp server", nullptr, "Import has started")
{
    setObjectName(QStringLiteral("import_server_f"));
}

// The vector is static because the span does not own the rows it points to.
std::span<const Teditformrec> Timport_server_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
