/*
 * Describes the expire inventory dialog as a table of controls and adds one decision to Texpform,
 * whether the command is waited for.
 */
#include "operations/expinv.h"

#include <QComboBox>

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "quiet", .label = "Quiet :", .kind = List, .ctlno = 1, .items = "NO|YES", .help = "#247001"},
    {.name = "wait", .label = "Wait :", .kind = List, .ctlno = 2, .items = "NO|YES", .help = "#247002"},
    {.name = "domain", .label = "Domain :", .kind = List, .ctlno = 4, .vers = 610, .help = "#247004"},
    {.name = "resource", .label = "Resource :", .ctlno = 6, .vers = 610, .deflt = "1", .maxlen = 3, .help = "#247006", .val = Number, .lo = 1, .hi = 40},
    {.name = "duration", .label = "Duration (minutes) :", .ctlno = 8, .maxlen = 6, .help = "#247008", .val = Number, .lo = 1, .hi = 9999},
    {.name = "typ", .label = "Type :", .kind = List, .ctlno = 5, .vers = 610, .items = "All|Archive|Backup|Other", .help = "#247005"},
    {.name = "skipdirs", .label = "Skip directories :", .kind = List, .ctlno = 7, .items = "NO|YES", .help = "#247007"},
    {.name = "node", .label = "Node :", .ctlno = 3, .vers = 610, .deflt = "*", .maxlen = 64, .help = "#247003"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Expire inventory", .controls = kControls, .ok = "Start"};

} // namespace

// No object name follows "expi inv"; the node is an ordinary parameter from the table. The domain
// list has no items there because Texpform fills it by its name.
Texpinv_f::Texpinv_f(QWidget *owner)
    : Texpform(owner, kSpec, "expi inv", nullptr, "Expiry has started")
{
    setObjectName(QStringLiteral("expinv_f"));
}

std::span<const Teditformrec> Texpinv_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

// The comparison is exact, so it depends on the upper case YES in the table's items; with "Yes"
// there the longer wait would never be granted. okbutClick passes the opposite of this result to
// runcommand.
bool Texpinv_f::waits() const
{
    return combo("wait")->currentText() == u"YES";
}
