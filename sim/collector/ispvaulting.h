#pragma once
// The collector's vaulting of its ISP servers as the vaulting windows see it: the per-server
// vaulting settings and status, the vault list, the job directory (one job text per job, named
// by the collector), holidays, the checkout and checkin logs, the volumes to be returned, the
// report lists and files, and the slot maps of the vaults ("<VAULT>.slots" of the vaulting
// area, shared with the volumes windows; vault numbers are turned into names through the vault
// list). A checkout job started with V "C" runs for a few status reads (X "R").

#include "dispatcher.h"

namespace sim {

class Collector;

// Every vaulting request this module answers (by kind and sub-code); the request's server is
// in slot (-1 for the collector-wide ones).
CollectorReply vaultingRequest(Collector &col, int slot, const proto::DecodedRequest &req);

// The vault name V "N" and the other slot requests mean by p2: a number of the vault list
// (empty when that vault is not in use) or a name.
QString vaultingSlotVault(const Collector &col, const QString &p2);

// V "U" for volume (p2) of the server in slot: a volume taken off the vault inventory came back,
// so it leaves the server's volumes to be returned. False when the list could not be written.
bool vaultingReturned(Collector &col, int slot, const QString &volume);

// How many status reads a started checkout job runs for.
inline constexpr int kVaultCheckoutPolls = 3;

// The demo: vault list, every server's vaulting settings, jobs, holidays, logs and lists.
void writeDemoVaulting(Collector &col);

} // namespace sim
