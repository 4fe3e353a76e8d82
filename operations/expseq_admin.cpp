/*
 * Describes the dialog that exports administrators to sequential media as a table of controls,
 * with Texpform doing the filling, checking and sending.
 */
#include "operations/expseq_admin.h"

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 1, .items = "|No|Yes", .help = "#226002"},
    {.name = "vol", .label = "Volumes :", .ctlno = 4, .maxlen = 64, .help = "#226005"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 2, .help = "#226003", .required = true},
    {.name = "scratch", .label = "Scratch :", .kind = List, .ctlno = 3, .items = "No|Yes", .deflt = "Yes", .help = "#226004"},
    {.name = "usedv", .label = "Use volume history :", .ctlno = 5, .maxlen = 64, .help = "#226006"},
    {.name = "admin", .label = "Administrator :", .maxlen = 64, .help = "#226019"},
    {.name = "enc", .label = "Encryption :", .kind = List, .ctlno = 6, .vers = 530, .items = "AES|DES", .help = "#226001"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Export admin to seq. media", .controls = kControls, .ok = "Start"};

} // namespace

// Here "exp admin" starts the command, and "admin" names the edit whose text follows it; renaming
// that control in the table means changing it here as well. Without a name the parameters follow
// the start directly.
Texpseq_admin_f::Texpseq_admin_f(QWidget *owner)
    : Texpform(owner, kSpec, "exp admin", "admin", "Export has started")
{
    setObjectName(QStringLiteral("expseq_admin_f"));
}

// The rows are made on the first call and kept, since the caller gets only a view of them.
std::span<const Teditformrec> Texpseq_admin_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
