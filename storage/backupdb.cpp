/*
 * Asks for the settings of a database backup and runs it as a server command. One table describes
 * the input rows, and the dialog spec, the edit rows and the control list are all taken from it,
 * so a changed row shows up in each. The device classes are filled in by picklists; OK then needs
 * compsetup to succeed before "ba db" is sent with cmdarg appended.
 */
#include "storage/backupdb.h"

#include "core/picklists.h"

#include <QComboBox>

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "dev", .label = "Device class  :", .kind = List, .ctlno = 1, .colname = "dev"},
    {.name = "typ", .label = "Backup type :", .kind = List, .ctlno = 2, .colname = "typ", .items = "Incremental|Full|DBsnapshot", .deflt = "Incremental"},
    {.name = "vol", .label = "Volume names :", .ctlno = 3, .colname = "vol", .maxlen = 64},
    {.name = "nums", .label = "Number of streams :", .ctlno = 4, .colname = "nums", .vers = 630, .deflt = "1", .maxlen = 3, .val = Number, .lo = 1, .hi = 128},
    {.name = "scr", .label = "Scratch :", .kind = List, .ctlno = 5, .colname = "scr", .items = "Yes|No", .deflt = "Yes"},
    {.name = "dedupdevice", .label = "Dedup device :", .kind = List, .ctlno = 6, .colname = "dedup", .vers = 633, .items = "No|Yes", .deflt = "No"},
    {.name = "compress", .label = "Compress:", .kind = List, .ctlno = 7, .colname = "compress_db_backups", .vers = 810, .items = "No|Yes", .deflt = "No"},
    {.name = "protectkeys", .label = "Protect keys:", .kind = List, .ctlno = 8, .colname = "protect_master_key", .vers = 810, .items = "No|Yes", .deflt = "No"},
    {.name = "password", .label = "Password:", .kind = Password, .ctlno = 9, .vers = 810, .maxlen = 64},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Database backup", .controls = kControls, .ok = "Execute"};

} // namespace

Tbackupdb_f::Tbackupdb_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("backupdb_f"));
}

std::span<const Teditformrec> Tbackupdb_f::table()
{
    // Built on the first call and kept for the life of the program, because the returned span only
    // points into the vector.
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

std::span<const korv::DialogControl> Tbackupdb_f::controls()
{
    return kControls;
}

void Tbackupdb_f::picklists()
{
    QComboBox *dev = combo("dev");
    korv::fillcombo(dev,
                    [this](QStringList &items) { return listdevclasses(items, QString(), mytcol, mytserv); });
    // With no device class listed, the combo is left without a selection.
    if (dev->count() > 0)
        dev->setCurrentIndex(0);
}

void Tbackupdb_f::okbutClick()
{
    // running() is tested first, so a click during a running command never reaches compsetup.
    if (running() || !compsetup(3, rows()))
        return;
    // No blank is added here, so any separator after "ba db" has to come with cmdarg.
    runcommand(QStringLiteral("ba db") + cmdarg, QStringLiteral("Backup of database has been started"));
}
