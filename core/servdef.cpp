/*
 * Turns dialog entries for collectors and ISP servers into records, or into a message saying why
 * not. Entries arrive as plain values, are normalised first and checked in that form; the first
 * failing check ends the work with a status or message and, for collectors, the control to go to.
 * The collector functions write into the table they are given, while savefields works on a copy
 * and hands back the finished record. The instance ports are the one piece of state kept between
 * calls.
 */
#include "core/servdef.h"

#include "wire/utils.h"
#include "platform/cp1252.h"

namespace korv {

// --- collectors ------------------------------------------------------------------------------

namespace {

// Hands out a reference to one static array, so a write through it in setinstanceports is what
// instanceports and instanceof see next.
std::array<int32_t, 3> &ports()
{
    static std::array<int32_t, 3> p = kInstancePorts;
    return p;
}

} // namespace

const std::array<int32_t, 3> &instanceports()
{
    return ports();
}

void setinstanceports(const std::array<int32_t, 3> &p)
{
    ports() = p;
}

void resetinstanceports()
{
    ports() = kInstancePorts;
}

// The first match wins if two instances were given the same port. With the default ports 1955
// gives 0 and 1953 gives 2.
int instanceof (int32_t port)
{
    for (int i = 0; i < 3; ++i)
        if (ports()[size_t(i)] == port)
            return i;
    return -1;
}

ColDefValues normalisecoldef(const ColDefValues &v)
{
    ColDefValues n = v;
    n.name = v.name.trimmed().toUpper();
    n.host = v.host.trimmed().toUpper();
    return n;
}

// Focus starts on the name because most refusals concern it; the host checks move it, and success
// resets it to None. Uniqueness is tested on the normalised name, so " abc " collides with a
// stored "ABC".
ColDefResult checkcoldata(const tcolarr &table, int edited, const ColDefValues &in)
{
    const ColDefValues v = normalisecoldef(in);
    ColDefResult r;
    r.focus = ColDefResult::Focus::Name;
    if (v.name.isEmpty()) {
        r.status = QStringLiteral("You must enter a user friendly name for the collector");
        return r;
    }
    if (v.host.isEmpty()) {
        r.status = QStringLiteral("You must enter the location of the collector");
        r.focus = ColDefResult::Focus::Host;
        return r;
    }
    if (!table.nameIsUnique(v.name, edited)) {
        r.status = QStringLiteral("The user friendly name must be unique");
        return r;
    }
    // The table keeps at most 80 characters of Windows-1252 text.
    auto storable = [](const QString &s) {
        // The length can be counted in QString units because a character of Windows-1252 takes one
        // byte there.
        return s.size() <= colrec::textMax && plat::cp1252::tryEncode(s);
    };
    if (!storable(v.name)) {
        r.status = QStringLiteral(
            "The user friendly name can have at most 80 characters of the Windows character set");
        return r;
    }
    if (!storable(v.host)) {
        r.status = QStringLiteral("The location can have at most 80 characters of the Windows character set");
        r.focus = ColDefResult::Focus::Host;
        return r;
    }
    r.ok = true;
    r.focus = ColDefResult::Focus::None;
    return r;
}

ColDefResult applyToSlot(tcolarr &table, int edited, const ColDefValues &in)
{
    ColDefResult r = checkcoldata(table, edited, in);
    if (!r.ok)
        return r;
    const ColDefValues v = normalisecoldef(in);
    // An edited value outside the user slots counts as a new collector, so the scratch slot can
    // never be overwritten from here.
    const bool fresh = edited < 0 || edited >= tcolarr::userCount;
    const int slot = fresh ? table.firstFreeSlot() : edited;
    if (slot < 0) {
        r.ok = false;
        r.status = QString::fromUtf16(kNoRoom);
        r.focus = ColDefResult::Focus::None;
        return r;
    }
    colrec &c = table[slot];
    // The clear has to come before the setters below, or it would wipe what they wrote. An edited
    // slot skips this block and so keeps its flags.
    if (fresh) {
        c.clear();
        c.setOnline(true);
        c.setColstate(1);
        c.setLastserv(0);
    }
    c.setInuse(true);
    c.setName(v.name);
    c.setHost(v.host);
    c.setBol(colrec::bolIpv6, v.ipv6);
    c.setPort(v.port);
    r.slot = slot;
    return r;
}

// The entries are normalised but do not go through checkcoldata: a connection test needs neither a
// name nor a free slot.
void writescratch(tcolarr &table, const ColDefValues &in)
{
    const ColDefValues v = normalisecoldef(in);
    colrec &c = table[tcolarr::scratch];
    c.setHost(v.host);
    c.setPort(v.port);
    c.setBol(colrec::bolIpv6, v.ipv6);
    c.setOnline(true);
}

void clearcolslot(tcolarr &table, int slot)
{
    if (slot >= 0 && slot < tcolarr::userCount)
        table[slot].clear();
}

int nextcurrentcol(const tcolarr &table, int current)
{
    auto usable = [&](int c) {
        return c >= 0 && c < tcolarr::userCount && table[c].inuse() && table[c].online();
    };
    if (usable(current))
        return current;
    for (int c = 0; c < tcolarr::userCount; ++c)
        if (usable(c))
            return c;
    // Not -1, which the request routine takes to mean the current collector.
    return -2;
}

bool majorminor(QStringView version, int &major, int &minor)
{
    // Rejects a text without a dot as well as one that starts with it.
    const qsizetype dot = version.indexOf(u'.');
    if (dot <= 0)
        return false;
    bool ok1 = false;
    major = version.left(dot).toInt(&ok1);
    qsizetype end = dot + 1;
    while (end < version.size() && version[end].isDigit())
        ++end;
    if (!ok1 || end == dot + 1)
        return false;
    bool ok2 = false;
    minor = version.mid(dot + 1, end - dot - 1).toInt(&ok2);
    return ok2;
}

// A text that majorminor cannot read matches nothing, not even an identical text.
bool versionsmatch(QStringView collector, QStringView console)
{
    int a = 0, b = 0, c = 0, d = 0;
    return majorminor(collector, a, b) && majorminor(console, c, d) && a == c && b == d;
}

QString connectionteststatus(int rc, const QString &version, const QString &console)
{
    if (rc != 0)
        return QStringLiteral("There is NO connection to the collector");
    if (!versionsmatch(version, console))
        return QStringLiteral("Connection is OK, but the versions of viewer and collector do not match");
    return QStringLiteral("Connection is OK");
}

// --- ISP servers -----------------------------------------------------------------------------

namespace {

constexpr TsmLevel kLevels[] = {
    {u"ADSM 3.1", 310}, {u"TSM 3.7", 370}, {u"TSM 4.1", 410}, {u"TSM 4.2", 420}, {u"TSM 5.1", 510},
    {u"TSM 5.2", 520},  {u"TSM 5.3", 530}, {u"TSM 5.4", 540}, {u"TSM 5.5", 550}, {u"6.0 or above", 600},
};
constexpr int kLevelCount = int(std::size(kLevels));
// The last entry is the catch-all. The search in levelitem stops before it and falls back to it.
constexpr int kAbove = kLevelCount - 1;

} // namespace

std::span<const TsmLevel> tsmlevels()
{
    return kLevels;
}

// Dividing by ten ignores the last digit: 552 and 550 both give 55 and so item 8, while 600 or 710
// match no entry and give item 9.
int levelitem(int32_t tsmvers)
{
    for (int i = 0; i < kAbove; ++i)
        if (kLevels[i].tsmvers / 10 == tsmvers / 10)
            return i;
    return kAbove;
}

// Keeps a finer stored level from being flattened by a save that did not change the item: stored
// 552 with item 8 stays 552, with item 9 it becomes 600. An item outside the list leaves the
// stored value alone.
int32_t leveltsmvers(int item, int32_t stored)
{
    if (item < 0 || item >= kLevelCount)
        return stored;
    return levelitem(stored) == item ? stored : kLevels[item].tsmvers;
}

tservrec newservrec(const QDateTime &now)
{
    tservrec rec;
    rec.initnew(now);
    return rec;
}

// The password is left empty here, which savefields reads as keeping the stored one.
ServDefValues servdefvalues(const tservrec &rec)
{
    ServDefValues v;
    v.host = rec.con(tservrec::conHost);
    v.name = rec.con(tservrec::conName);
    v.admin = rec.con(tservrec::conAdmin);
    v.port = rec.port();
    v.desc = rec.desc();
    v.os390 = rec.os390();
    v.multi = rec.genbol(tservrec::bolMulti);
    v.ssl = rec.genbol(tservrec::bolSsl);
    v.ipv6 = rec.genbol(tservrec::bolIpv6);
    v.level = levelitem(rec.tsmvers());
    return v;
}

// Returns the cleaned entries in values even when it refuses, but fills rec only on success. The
// order is required fields, unique name, storable texts, then SSL against the level.
ServDefResult savefields(const tservrec &base, const ServDefValues &in, const tservrow &table, int editedslot)
{
    ServDefResult r;
    r.caption = QStringLiteral("Info");
    ServDefValues &v = r.values;
    v = in;
    v.host = in.host.trimmed();
    v.admin = in.admin.trimmed();
    v.password = in.password.trimmed();
    v.port = in.port.trimmed();
    v.name = safename(in.name.trimmed());

    const QString storedpw = base.con(tservrec::conPassword);
    const bool keeppw = v.password.isEmpty() && !storedpw.isEmpty();
    if (v.host.isEmpty() || v.name.isEmpty() || v.admin.isEmpty() || (v.password.isEmpty() && !keeppw) ||
        v.port.isEmpty()) {
        r.message = QStringLiteral("All fields must be filled !");
        return r;
    }
    const bool fresh = editedslot == kNewServer;
    for (int s = 0; s < tservrow::count; ++s) {
        const tservrec &o = table[s];
        // Skips the record being edited, found by its place in the table or by its own index, so
        // that it does not clash with its own name. A new definition is compared with every record
        // in use.
        if (!o.inuse() || (!fresh && (s == editedslot || o.index() == editedslot)))
            continue;
        if (o.con(tservrec::conName).compare(v.name, Qt::CaseInsensitive) == 0) {
            r.message = QStringLiteral("The friendly name MUST be unique !");
            return r;
        }
    }

    tservrec rec = base;
    struct Field
    {
        const char16_t *label;
        bool stored;
    };
    // The setters run while this array is being built, in the order written, and the loop below
    // reports the first one that refused. With keeppw set the password setter is not called, so
    // the empty entry does not replace the stored password. A refusal leaves base untouched, since
    // rec is a copy.
    const Field fields[] = {
        {u"Hostname or IP address", rec.setCon(tservrec::conHost, v.host)},
        {u"User friendly name", rec.setCon(tservrec::conName, v.name)},
        {u"Administrative userid", rec.setCon(tservrec::conAdmin, v.admin)},
        {u"Password", keeppw || rec.setCon(tservrec::conPassword, v.password)},
        {u"Port number", rec.setPort(v.port)},
        {u"Description", rec.setDesc(in.desc)},
    };
    for (const Field &f : fields)
        if (!f.stored) {
            r.message = QString::fromUtf16(f.label) +
                        QStringLiteral(" is too long or holds characters that cannot be stored");
            return r;
        }
    rec.setOs390(v.os390);
    rec.setGenbol(tservrec::bolMulti, v.multi);
    rec.setGenbol(tservrec::bolSsl, v.ssl);
    rec.setGenbol(tservrec::bolIpv6, v.ipv6);
    rec.setTsmvers(leveltsmvers(v.level, base.tsmvers()));
    if (!fresh)
        rec.setIndex(editedslot);
    // SSL is judged by the level the user sees, not by the stored number: a stored value that
    // matches none of the lower items is shown as the last one and counts as 600 here.
    const int shown = v.level >= 0 && v.level < kLevelCount ? kLevels[v.level].tsmvers : rec.tsmvers();
    if (v.ssl && shown < 550) {
        r.message = QStringLiteral("SSL can only be used on ISP 5.5 and above");
        return r;
    }
    r.ok = true;
    r.caption.clear();
    r.rec = rec;
    return r;
}

QString portcell(const tservrec &rec)
{
    return rec.genbol(tservrec::bolSsl) ? rec.port() + QStringLiteral(" SSL") : rec.port();
}

} // namespace korv
