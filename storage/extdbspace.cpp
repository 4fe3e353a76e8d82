#include "storage/extdbspace.h"

#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QLineEdit>

namespace {
using enum korv::Ctl;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "dbdir", .label = "Directory:", .maxlen = 255},
    {.name = "reclaimsto", .label = "Reclaim storage:", .kind = List, .ctlno = 2, .colname = "reclaimstor", .vers = 710, .items = "Yes|No", .deflt = "Yes"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Extend DB space", .controls = kControls, .ok = "OK"};

} // namespace

Textdbspace_f::Textdbspace_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("extdbspace_f"));
}

std::span<const Teditformrec> Textdbspace_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

void Textdbspace_f::okbutClick()
{
    if (running() || !compsetup(3, rows()))
        return;
    // The directories as typed (a comma-separated list): one word of the command, quoted when
    // they are not one plain word, so that nothing typed can become another part of it.
    const QString dirs = edit("dbdir")->text().trimmed();
    const korv::Quoted q = dirs.isEmpty()
                               ? korv::Quoted{{}, QStringLiteral("Directory: a directory is needed.")}
                               : korv::ispword(u"Directory", dirs);
    if (!q) {
        plat::showMessage(QStringLiteral("Error"), q.error);
        return;
    }
    runcommand(QStringLiteral("ext dbspace ") + q.text + cmdarg);
}
