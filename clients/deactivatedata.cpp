/*
 * Builds the deactivation command from a node name and the optional parts that the base class
 * supplies in cmdarg; filled puts the current node in the name field first.
 */
#include "clients/deactivatedata.h"

#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QLineEdit>

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "nodename", .label = "Node :", .maxlen = 64, .help = "#259001"},
    {.name = "todate", .label = "To date :", .ctlno = 1, .vers = 530, .maxlen = 20, .help = "#259002", .val = CalendarDate},
    {.name = "totime", .label = "To time :", .ctlno = 2, .vers = 530, .maxlen = 20, .help = "#259003", .val = TimeOfDay},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Deactivate data for a node", .controls = kControls, .ok = "Do it"};

} // namespace

Tdeactivatedata_f::Tdeactivatedata_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("deactivatedata_f"));
}

std::span<const Teditformrec> Tdeactivatedata_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

void Tdeactivatedata_f::filled()
{
    edit("nodename")->setText(mydata);
}

QString Tdeactivatedata_f::command() const
{
    // The name must pass ispname before it enters the command text. A refused name shows its error
    // and yields an empty command.
    const korv::Quoted node = korv::ispname(u"Node", edit("nodename")->text());
    if (!node) {
        plat::showMessage(QStringLiteral("Error"), node.error);
        return {};
    }
    // cmdarg follows the node name directly, with no blank added here.
    return QStringLiteral("deactivate data ") + node.text + cmdarg;
}
