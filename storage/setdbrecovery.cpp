#include "storage/setdbrecovery.h"

#include "core/picklists.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QComboBox>

namespace {
using enum korv::Ctl;
using enum korv::Val;

// The device class is read with the other values but its condition (column 0 equal to
// "DUMMY") never holds: pass 2 leaves it disabled and pass 3 leaves it out, because the
// command takes it as a positional value, not as a parameter.
// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "dev", .label = "Device class  :", .kind = List, .ctlno = 1, .colname = "full_dev_class", .condcol = 0, .condopr = 1, .condstr = "DUMMY"},
    {.name = "numstreams", .label = "Number of streams :", .ctlno = 2, .colname = "num_backup_streams", .vers = 710, .deflt = "1", .maxlen = 3, .val = Number, .lo = 1, .hi = 128},
    {.name = "compress", .label = "Compress:", .kind = List, .ctlno = 3, .colname = "compress_db_backups", .vers = 713, .items = "No|Yes"},
    {.name = "protectkeys", .label = "Protect keys:", .kind = List, .ctlno = 4, .colname = "protect_master_key", .vers = 714, .items = "No|Yes"},
    {.name = "password", .label = "Password:", .kind = Password, .ctlno = 5, .vers = 714, .maxlen = 64},
};
// clang-format on

const korv::DialogSpec kSpec{
    .caption = "Set DB recovery", .controls = kControls, .update = true, .ok = "Execute"};

} // namespace

Tsetdbrecovery_f::Tsetdbrecovery_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("setdbrecovery_f"));
}

std::span<const Teditformrec> Tsetdbrecovery_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

QString Tsetdbrecovery_f::currentselect() const
{
    return QStringLiteral("select ") + dbcols + QStringLiteral(" from db");
}

void Tsetdbrecovery_f::picklists()
{
    korv::fillcombo(combo("dev"),
                    [this](QStringList &items) { return listdevclasses(items, QString(), mytcol, mytserv); });
}

void Tsetdbrecovery_f::filled()
{
    QComboBox *dev = combo("dev");
    if (currentread() && datagrid && colnum[1] >= 0) {
        const int at = korv::comboindex(
            [dev] {
                QStringList items;
                for (int i = 0; i < dev->count(); ++i)
                    items.append(dev->itemText(i));
                return items;
            }(),
            datagrid->cell(colnum[1], 0));
        if (at >= 0)
            dev->setCurrentIndex(at);
    }
    dev->setEnabled(true);
    labelof("dev")->setEnabled(true);
}

void Tsetdbrecovery_f::okbutClick()
{
    if (running() || !currentread() || !compsetup(3, rows()))
        return;
    // Pass 3 has refused a list that could not be read; one that was read may offer none.
    const QString dev = combo("dev")->currentText();
    if (dev.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"),
                          combo("dev")->count() == 0
                              ? QStringLiteral("The server has no device class to set for the database "
                                               "backups. Nothing was sent.")
                              : QStringLiteral("Device class must be given. Nothing was sent."));
        return;
    }
    runcommand(QStringLiteral("set dbrecovery ") + dev + cmdarg);
}
