#pragma once
// The definitions of collectors and ISP servers as plain values: what the collector and server
// definition dialogs check and build. No widgets here; the dialogs copy their controls into
// these values, call these functions and show what they answer.

#include "wire/colrec.h"
#include "wire/servrec.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <span>

namespace korv {

// --- collectors ------------------------------------------------------------------------------

// The ports of the collector instances 1, 2 and 3 on one host.
inline constexpr std::array<int32_t, 3> kInstancePorts{1955, 1954, 1953};
// The ports the instances stand for in this run: kInstancePorts unless a test moved them.
const std::array<int32_t, 3> &instanceports();
// Moves the instances' ports (tests, whose collectors listen on free ports); nothing restores
// kInstancePorts.
void setinstanceports(const std::array<int32_t, 3> &ports);
void resetinstanceports();
// The instance 0..2 of a port; -1 for any other port.
int instanceof (int32_t port);

// The entries of the collector definition dialog.
struct ColDefValues
{
    QString name;
    QString host;
    int32_t port = kInstancePorts[0];
    bool ipv6 = false;
};

// What checking or saving the entries found. focus names the control to go to.
struct ColDefResult
{
    enum class Focus { None, Name, Host };
    bool ok = false;
    QString status; // the dialog's status line; empty when ok
    Focus focus = Focus::None;
    int slot = -1; // the slot written by applyToSlot
};

// The name trimmed and upper-cased, the host trimmed and upper-cased, as the dialog keeps them.
ColDefValues normalisecoldef(const ColDefValues &v);
// checkdata: the normalised entries may be used for slot edited (-1 a new collector): a
// name, a host, and a name no other in-use slot 0..19 has, ignoring case.
ColDefResult checkcoldata(const tcolarr &table, int edited, const ColDefValues &v);
// OK of the dialog: checks, picks the slot (edited, or the first free one for a new
// collector) and writes it. A new collector starts on a clean slot: online, state 1, no last
// server, nothing left of an earlier collector there. An edited one keeps its online flag,
// state and last server. Nothing is written when refused.
ColDefResult applyToSlot(tcolarr &table, int edited, const ColDefValues &v);
// The connection test's collector: the entries in scratch slot 20, online, nothing else
// touched.
void writescratch(tcolarr &table, const ColDefValues &v);
// Delete: the slot cleared whole, so that a collector defined there later starts clean.
void clearcolslot(tcolarr &table, int slot);
// The collector to use after slot was deleted or set offline while current: current itself
// when it is still usable, else the first in-use online slot 0..19, else -2 (none).
int nextcurrentcol(const tcolarr &table, int current);

// "major.minor" of a version text ("9.5.1.0" gives 9 and 5; "10.1" gives 10 and 1); false when
// the text does not start that way.
bool majorminor(QStringView version, int &major, int &minor);
// The collector's version serves this console: equal major and minor numbers.
bool versionsmatch(QStringView collector, QStringView console);
// The connection test's status line for a hello that gave rc and version.
QString connectionteststatus(int rc, const QString &version, const QString &console);

inline constexpr char16_t kNoRoom[] = u"There is no room for more collectors (20)";

// --- ISP servers -----------------------------------------------------------------------------

// The edited-server value of a new definition.
inline constexpr int kNewServer = 99;

// The ISP levels of the definition dialog and the tsmvers each one sets.
struct TsmLevel
{
    const char16_t *text;
    int32_t tsmvers;
};
std::span<const TsmLevel> tsmlevels();
// The level item shown for a stored tsmvers: the item of tsmvers div 10, "6.0 or above" for
// any other value.
int levelitem(int32_t tsmvers);
// The tsmvers to store when item is chosen for a record holding stored: the stored value as
// long as item is still the one shown for it, else the item's own value.
int32_t leveltsmvers(int item, int32_t stored);

// The entries of the server definition dialog.
struct ServDefValues
{
    QString host, name, admin, password, port, desc;
    bool os390 = false;
    bool multi = true; // shown in cross-server displays (genbol[11])
    bool ssl = false;
    bool ipv6 = false;
    int level = 8; // item of tsmlevels()
};

// A new definition as the dialog starts it.
tservrec newservrec(const QDateTime &now);
// The values the dialog shows for rec. The password is never shown: it stays empty.
ServDefValues servdefvalues(const tservrec &rec);

struct ServDefResult
{
    bool ok = false;
    QString caption; // "Info" for what the user must change
    QString message;
    ServDefValues values; // trimmed, the name made safe: what the dialog puts back
    tservrec rec;         // the record to upload when ok
};
// savefields: base is the record the dialog holds (fetched whole, or newservrec for a new
// one), editedslot its slot (kNewServer for a new one), table the current collector's servers.
// An empty password keeps the one in base when base has one. Only the fields of the dialog are
// written; every other byte of base stays as it is.
ServDefResult savefields(const tservrec &base, const ServDefValues &v, const tservrow &table, int editedslot);

// The ISP servers list's port cell: the port, plus " SSL" for an SSL server.
QString portcell(const tservrec &rec);

} // namespace korv
