/*
 * Keeps a tape vault inventory in small text files: one ".slots" file per vault with a
 * "slot=volume" line for each slot, and one list of the volumes that are onsite. A request finds
 * the volume's current slot by scanning the vault files, changes the slot map and writes the whole
 * file back, so the files are the only state carried between calls. "T" moves a volume to a lower
 * free slot, "S" takes it out of its vault and lists it as onsite, and any other sub-command drops
 * it from both places.
 */
#include "ispstoragevault.h"

#include "filestore.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <map>

namespace sim {

namespace {

const QString kSlotsSuffix = QStringLiteral(".slots");
const QString kOnsite = QStringLiteral("onsite.txt");

// A file that can't be read counts as empty, so callers see no lines instead of an error.
QStringList lines(const FileStore &store, const QString &name)
{
    return plat::cp1252::decode(store.read(name).value_or(QByteArray()))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using SlotMap = std::map<int, QString>;

// "2=" yields slot 2 with an empty volume, which is how a free slot is represented. If a slot
// number repeats, the last line wins.
SlotMap readSlots(const FileStore &store, const QString &file)
{
    SlotMap slots;
    for (const QString &line : lines(store, file)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            slots[line.left(eq).toInt()] = line.mid(eq + 1).trimmed();
    }
    return slots;
}

// Free slots must stay in the map as empty entries; a slot left out here disappears from the
// vault.
bool writeSlots(const FileStore &store, const QString &file, const SlotMap &slots)
{
    QByteArray text;
    for (const auto &[slot, volume] : slots)
        text += QByteArray::number(slot) + '=' + plat::cp1252::encode(volume) + '\n';
    return store.write(file, text);
}

// The vault file and slot that hold the volume; an empty file when no vault does.
std::pair<QString, int> findVolume(const FileStore &store, const QString &volume)
{
    // An empty volume name would match the first free slot, so callers must reject it beforehand.
    for (const QString &file : store.list(QStringLiteral("*") + kSlotsSuffix))
        for (const auto &[slot, vol] : readSlots(store, file))
            if (vol.compare(volume, Qt::CaseInsensitive) == 0)
                return {file, slot};
    return {};
}

QString vaultName(const QString &file)
{
    return file.left(file.size() - kSlotsSuffix.size()).toUpper();
}

bool setOnsite(const FileStore &store, const QString &volume, bool onsite)
{
    QStringList vols = lines(store, kOnsite);
    // Removing earlier entries first keeps a volume from being listed twice.
    vols.removeIf([&](const QString &v) { return v.trimmed().compare(volume, Qt::CaseInsensitive) == 0; });
    if (onsite)
        vols.append(volume);
    return store.write(kOnsite, plat::cp1252::encode(vols.join(QLatin1Char('\n')) + QLatin1Char('\n')));
}

VaultAnswer answer(bool ok, const QString &text)
{
    return {ok, {QStringList{text}}};
}

} // namespace

VaultAnswer vaultInventory(const FileStore &store, const QString &sub, const QString &name)
{
    const QString volume = name.trimmed().toUpper();
    // Either character inside a name would corrupt the line format of the slot file.
    if (volume.isEmpty() || volume.contains(QLatin1Char('=')) || volume.contains(QLatin1Char('\n')))
        return {};
    const auto [file, slot] = findVolume(store, volume);
    if (sub == u"T") {
        if (file.isEmpty())
            return answer(true, QStringLiteral("%1 is not in a vault").arg(volume));
        SlotMap slots = readSlots(store, file);
        // The map is ordered by slot number, so the first empty entry is the lowest free slot.
        const auto freeSlot =
            std::find_if(slots.begin(), slots.end(), [](const auto &s) { return s.second.isEmpty(); });
        // Volumes only move to lower slots. With slots 2 and 4 free, a tape in 3 goes to 2; asked
        // again, the lowest free slot is 3, above 2, so it stays.
        if (freeSlot == slots.end() || freeSlot->first > slot)
            return answer(
                true,
                QStringLiteral("%1 is already in the first free slot of %2").arg(volume, vaultName(file)));
        freeSlot->second = volume;
        slots[slot].clear();
        if (!writeSlots(store, file, slots))
            return {};
        return answer(true, QStringLiteral("%1 was moved to slot %2 of %3")
                                .arg(volume)
                                .arg(freeSlot->first)
                                .arg(vaultName(file)));
    }
    if (!file.isEmpty()) {
        SlotMap slots = readSlots(store, file);
        // The slot is emptied, not erased, so it can be filled again.
        slots[slot].clear();
        if (!writeSlots(store, file, slots))
            return {};
    }
    if (sub == u"S")
        return setOnsite(store, volume, true)
                   ? answer(true, QStringLiteral("%1 has been assigned to Onsite storage").arg(volume))
                   : VaultAnswer{};
    return setOnsite(store, volume, false)
               ? answer(true, QStringLiteral("%1 was removed from the vault inventory").arg(volume))
               : VaultAnswer{};
}

void writeDemoVaultInventory(const FileStore &store)
{
    // Slot 2 is free, so the tape in slot 3 can move up; it held the copy pool tape that went
    // back to the site last.
    writeSlots(
        store, QStringLiteral("VAULT1") + kSlotsSuffix,
        {{1, QStringLiteral("A00003L8")}, {2, QString()}, {3, QStringLiteral("A00006L8")}, {4, QString()}});
    // The name lacks the ".slots" suffix, so the volume search does not pick this file up as a
    // vault.
    store.write(QStringLiteral("VAULT1.previous"), QByteArrayLiteral("2=DR106L4,11/20/2026 07:45\n"));
    store.write(kOnsite, QByteArray());
}

} // namespace sim
