#pragma once
// A request as a value: built on the calling thread from the collector table, the server table
// and a snapshot of the credentials, so that whichever thread sends it reads no global state.

#include "wire/exchange.h"

#include <QString>
#include <cstdint>

class tservrec;

namespace korv {

// p4 that keeps handlerc out: the caller handles every return code itself.
inline constexpr char16_t kBypassRc[] = u"BYPASSRC";
// Return code asking for the request to be sent again, from the collector or from handlerc
// after renewed credentials.
inline constexpr int kRcRepeat = 9996;
// A collector that keeps answering kRcRepeat is given up after this many repeats.
inline constexpr int kMaxCollectorRepeats = 3;

// A request ready to be sent, built on the calling thread.
struct PreparedRequest
{
    proto::Request wire;
    int collector = -1;      // slot 0..20
    QString server;          // display name, for captions and handlerc
    int servslot = -1;       // the target server's slot in the collector's table
    uint64_t generation = 0; // credentials generation of wire's snapshot
    bool bypassrc = false;
    QString error; // why it cannot be sent; it is then refused (kRcRefused)
};

// Resolves collector -1 to the current collector and an empty server to the current server;
// reads the collector table, the server table and the credentials (GUI thread, or a thread
// that has them to itself).
PreparedRequest preparerequest(QChar kind, const QString &p1, const QString &p2, const QString &p3,
                               const QString &p4, const QString &server, int collector);
// An upload to server slot servslot of collector. The record must have the exact size of the
// sub-code's record.
PreparedRequest prepareupload(char sub, const QByteArray &record, int collector, int servslot,
                              const QString &server);
// Puts the credentials in force now into r (after they were renewed).
void takecredentials(PreparedRequest &r);

// The record of server slot slot of collector col: its own row, or for the current collector
// the copy the status pass keeps fresh when its own row does not use that slot.
const tservrec &targetrecord(int col, int slot);

} // namespace korv
