#pragma once
// The collector's request vocabulary: kind letters, their reply forms, the requests sent without
// credentials, and the exact sizes of the binary records that travel raw.

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace proto {

enum class ReplyForm { Table, Row, Raw, None };

// The reply form follows from the kind letter alone (lower case counts as upper case).
ReplyForm replyForm(QChar kind);

// True for a letter the collector understands as a kind (A..Z except G and I).
bool isKnownKind(QChar kind);

// The collector hello O/L and the downloads X/E, X/I and X/W go out plain (no scrambling), with
// empty credential fields and the version-free client version; the sub-code counts only in
// upper case, as the kind letter in either case.
bool isPlainRequest(QChar kind, QStringView p1);

inline constexpr int16_t kVersionFreeClient = 99;

// Sub-codes of uploads (kind Z) and the exact size of the record each carries; 0 for a letter
// that is no upload.
int uploadSize(char sub);

// Sizes of the records and texts that come back raw (kind X).
namespace rawsize {
inline constexpr int kServerRecord = 848;       // X/C
inline constexpr int kServerTable = 26288;      // X/I: 31 server records
inline constexpr int kSettings = 2200;          // X/H
inline constexpr int kHistoryRing = 8768;       // X/D
inline constexpr int kVault = 8492;             // X/L
inline constexpr int kBackupSetSettings = 460;  // X/M
inline constexpr int kServerSettings = 11144;   // X/N
inline constexpr int kVaultStatus = 2152;       // X/R
inline constexpr int kVaultControl = 12524;     // X/U
inline constexpr int kLocale = 54;              // X/W
inline constexpr int kDetailText = 4000001;     // X/B
inline constexpr int kCommandOutput = 40000000; // X/O
inline constexpr int kQuarterHours = 1252392;   // X/A: korv::QuarterHourBlock
} // namespace rawsize

// V/N puts a volume into a slot of a vault. Its parameters travel in this order: p2 the vault,
// p3 the slot number, p4 the volume. Both the console and the collector go through these two
// functions, so the order is written down once.
struct VaultSlot
{
    QString vault;
    int slot = 0;
    QString volume;
};
// p2, p3 and p4 of the request.
std::array<QString, 3> vaultSlotParams(const VaultSlot &v);
// Reads them back; nothing when the slot is not a positive number or a name is empty.
std::optional<VaultSlot> vaultSlotFromParams(QStringView p2, QStringView p3, QStringView p4);

} // namespace proto
