/*
 * Describes the dialog that exports administrators directly to another server as a table of
 * controls, and leaves filling, checking and sending to Texpform.
 */
#include "operations/expdir_admin.h"

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "admin", .label = "Administrator :", .maxlen = 64, .help = "#226019"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 2, .items = "|No|Yes", .help = "#226002"},
    {.name = "replacedef", .label = "Replace definitions :", .kind = List, .ctlno = 3, .items = "No|Yes", .help = "#226008"},
    {.name = "tos", .label = "To server :", .kind = List, .ctlno = 1, .help = "#226007", .required = true},
    {.name = "enc", .label = "Encryption :", .kind = List, .ctlno = 4, .vers = 530, .items = "AES|DES", .help = "#226001"},
};
// clang-format on

const korv::DialogSpec kSpec{
    .caption = "Export admin directly to server", .controls = kControls, .ok = "Start"};

} // namespace

// The second "admin" is the name of a control in the table and must match it: Texpform looks that
// edit up and writes its text after "exp admin".
Texpdir_admin_f::Texpdir_admin_f(QWidget *owner)
    : Texpform(owner, kSpec, "exp admin", "admin", "Export has started")
{
    setObjectName(QStringLiteral("expdir_admin_f"));
}

// Built once, on the first call; the static vector keeps the returned span valid.
std::span<const Teditformrec> Texpdir_admin_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
