#pragma once
// The collector's vault inventory as the volumes windows change it. Each vault's slot map is the
// text file "<VAULT>.slots" of the vaulting area, one "<slot>=<volume>" line per slot in slot
// order (an empty volume is a free slot); the volumes assigned to onsite storage are listed in
// "onsite.txt", one a line. A volume stands in one place at the most.

#include <QList>
#include <QString>
#include <QStringList>

namespace sim {

class FileStore;

struct VaultAnswer
{
    bool ok = false;         // false: the request names no volume, or the store failed
    QList<QStringList> rows; // one row, its first cell the text the console shows
};

// sub "S": the volume leaves its vault slot for onsite storage; "T": it moves to the first free
// slot of the vault it is in; "U": it leaves the inventory altogether.
VaultAnswer vaultInventory(const FileStore &store, const QString &sub, const QString &volume);

// The demo's vault: copy pool tapes of the demo servers in VAULT1, with free slots between them.
void writeDemoVaultInventory(const FileStore &store);

} // namespace sim
