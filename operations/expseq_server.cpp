/*
 * Describes the dialog that exports the current server to sequential media as a table of controls.
 * Texpform fills the device classes, collects the parameters and starts the command.
 */
#include "operations/expseq_server.h"

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "filed", .label = "File data :", .kind = List, .ctlno = 1, .items = "None|All|Archive|Backup|BACKUPActive|ALLActive|Spacemanaged"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 2, .items = "|No|Yes"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 3, .required = true},
    {.name = "scratch", .label = "Scratch :", .kind = List, .ctlno = 4, .items = "No|Yes", .deflt = "Yes"},
    {.name = "vol", .label = "Volumes :", .ctlno = 5, .maxlen = 64},
    {.name = "usedv", .label = "Use volume history :", .ctlno = 6, .maxlen = 64},
    {.name = "fromd", .label = "From date :", .ctlno = 7, .maxlen = 64, .val = CalendarDate},
    {.name = "fromt", .label = "From time :", .ctlno = 8, .maxlen = 64, .val = TimeOfDay},
    {.name = "enc", .label = "Encryption :", .kind = List, .ctlno = 9, .vers = 530, .items = "AES|DES"},
    {.name = "allowshred", .label = "Allow shreddable :", .kind = List, .ctlno = 10, .vers = 540, .items = "|No|Yes"},
    {.name = "tod", .label = "To date :", .ctlno = 11, .vers = 550, .maxlen = 64, .val = CalendarDate},
    {.name = "tot", .label = "To time :", .ctlno = 12, .vers = 550, .maxlen = 64, .val = TimeOfDay},
};
// clang-format on

const korv::DialogSpec kSpec{
    .caption = "Export server to sequential media", .controls = kControls, .ok = "Start"};

} // namespace

// There is no object to name, hence the nullptr. The table has both "preview" and "dev", and the
// start begins with "exp ", so Texpform ties the two: choosing Yes for the preview turns the
// device class off, and No or blank turns it on again. Renaming either control would break that
// link silently.
Texpseq_server_f::Texpseq_server_f(QWidget *owner)
    : Texpform(owner, kSpec, "exp server", nullptr, "Export has started")
{
    setObjectName(QStringLiteral("expseq_server_f"));
}

// Shares the dialog's table, so both show the same parameters; the static vector keeps the span
// valid after the return.
std::span<const Teditformrec> Texpseq_server_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}
