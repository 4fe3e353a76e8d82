/*
 * Gives typed access to vaulting records held as raw bytes, and turns job, holiday and list texts
 * into values and back. Each record accessor checks its index, works out a byte offset and hands
 * it to the buffer object of the base class, so the offsets here and in the header together fix
 * the layout. The free functions keep no state: they take a record, a job or a text and return a
 * result or fill the object passed in. Job texts make a round trip through vaultjobtext and
 * readvaultjob, which must agree on key names and defaults.
 */
#include "vaultrecs.h"

#include "wire/commatext.h"

#include <QDate>
#include <QHash>

namespace {

// Distance between two text elements, one byte more than the longest text. The 30 elements fill 30
// * 256 = 7680 bytes, which is where the integers begin, so this value and intOff must change
// together.
constexpr qsizetype kStrSize = 256;

// Both ends count as inside. Callers test this before they touch the buffer, so an index outside
// the range never becomes an offset.
bool within(int k, int lo, int hi)
{
    return k >= lo && k <= hi;
}

// Offsets of a library entry.
constexpr qsizetype kLibInUse = 0, kLibName = 2, kLibIoSlots = 44, kLibHandling = 48;

// Entries count from 1, so entry 3 starts at 7852 + 2 * 64 = 7980. The tenth ends at 7852 + 640 =
// 8492, exactly the record size. The index must already be checked.
qsizetype libAt(int k)
{
    return tvaultrec::libOff + (k - 1) * tvaultrec::libSize;
}

// Vault numbers count from 0, unlike library entries, so nothing is subtracted: vault 2 starts at
// byte 808, and the 31 entries end at 12524, the record size.
qsizetype vaultAt(int v)
{
    return v * tvaultctrl::entrySize;
}

// The status record's elements.
constexpr qsizetype kStatCoText = 0, kStatCiText = 256, kStatCoLine2 = 512;
constexpr qsizetype kStatCoRunning = 2048, kStatCiRunning = 2052, kStatToOut = 2056, kStatToIn = 2060;

} // namespace

// --- tvaultrec -------------------------------------------------------------------------------

QString tvaultrec::str(int k) const
{
    return within(k, 1, strCount) ? m_rec.shortString(strOff + (k - 1) * kStrSize, strLen) : QString();
}

// False can mean either an index outside 1..30 or a text the record refused; the record is
// unchanged in both cases.
bool tvaultrec::setStr(int k, QStringView v)
{
    return within(k, 1, strCount) && m_rec.setShortString(strOff + (k - 1) * kStrSize, strLen, v);
}

int32_t tvaultrec::intv(int k) const
{
    return within(k, 1, intCount) ? m_rec.i32(intOff + (k - 1) * 4) : 0;
}

void tvaultrec::setIntv(int k, int32_t v)
{
    if (within(k, 1, intCount))
        m_rec.setI32(intOff + (k - 1) * 4, v);
}

// Flags take one byte each, so the index is added without a factor; 52 of them from 7800 end at
// 7852, where the library entries start.
bool tvaultrec::bol(int k) const
{
    return within(k, 1, bolCount) && m_rec.flag(bolOff + (k - 1));
}

void tvaultrec::setBol(int k, bool v)
{
    if (within(k, 1, bolCount))
        m_rec.setFlag(bolOff + (k - 1), v);
}

bool tvaultrec::libInUse(int k) const
{
    return within(k, 1, libCount) && m_rec.flag(libAt(k) + kLibInUse);
}

void tvaultrec::setLibInUse(int k, bool v)
{
    if (within(k, 1, libCount))
        m_rec.setFlag(libAt(k) + kLibInUse, v);
}

QString tvaultrec::libName(int k) const
{
    return within(k, 1, libCount) ? m_rec.shortString(libAt(k) + kLibName, libNameLen) : QString();
}

bool tvaultrec::setLibName(int k, QStringView v)
{
    return within(k, 1, libCount) && m_rec.setShortString(libAt(k) + kLibName, libNameLen, v);
}

int32_t tvaultrec::libIoSlots(int k) const
{
    return within(k, 1, libCount) ? m_rec.i32(libAt(k) + kLibIoSlots) : 0;
}

void tvaultrec::setLibIoSlots(int k, int32_t v)
{
    if (within(k, 1, libCount))
        m_rec.setI32(libAt(k) + kLibIoSlots, v);
}

int32_t tvaultrec::libHandling(int k) const
{
    return within(k, 1, libCount) ? m_rec.i32(libAt(k) + kLibHandling) : 0;
}

void tvaultrec::setLibHandling(int k, int32_t v)
{
    if (within(k, 1, libCount))
        m_rec.setI32(libAt(k) + kLibHandling, v);
}

// The name search ignores the in-use flag, so a library that was marked unused finds its old entry
// and settings again. With the same name in entries 2 and 5 the result is 5.
int tvaultrec::libslot(QStringView library) const
{
    for (int k = libCount; k >= 1; --k)
        if (libName(k) == library)
            return k;
    // Reached only when no entry has the name. The entry found may still hold another library's
    // name and settings, so the caller has to write its own.
    for (int k = 1; k <= libCount; ++k)
        if (!libInUse(k))
            return k;
    // The library accessors ignore -1, so a caller that skips this check loses its writes without
    // any error.
    return -1;
}

// Works in both directions: an entry whose name is in the list is also marked as in use, even if
// it was not before. Names and settings stay, which lets libslot find them later.
void tvaultrec::cleanlibraries(const QStringList &libraries)
{
    for (int k = 1; k <= libCount; ++k)
        setLibInUse(k, libraries.contains(libName(k)));
}

// --- tvaultctrl ------------------------------------------------------------------------------

bool tvaultctrl::inuse(int vault) const
{
    return within(vault, 0, vaultCount - 1) && m_rec.flag(vaultAt(vault));
}

void tvaultctrl::setInuse(int vault, bool v)
{
    if (within(vault, 0, vaultCount - 1))
        m_rec.setFlag(vaultAt(vault), v);
}

QString tvaultctrl::name(int vault) const
{
    return within(vault, 0, vaultCount - 1) ? m_rec.shortString(vaultAt(vault) + nameOff, nameLen)
                                            : QString();
}

bool tvaultctrl::setName(int vault, QStringView v)
{
    return within(vault, 0, vaultCount - 1) && m_rec.setShortString(vaultAt(vault) + nameOff, nameLen, v);
}

QString tvaultctrl::desc(int vault) const
{
    return within(vault, 0, vaultCount - 1) ? m_rec.shortString(vaultAt(vault) + descOff, descLen)
                                            : QString();
}

bool tvaultctrl::setDesc(int vault, QStringView v)
{
    return within(vault, 0, vaultCount - 1) && m_rec.setShortString(vaultAt(vault) + descOff, descLen, v);
}

// The two indexes count differently: vaults from 0, integers from 1. Integer 26 of vault 2 lies at
// 808 + 300 + 25 * 4 = 1208, the last four bytes of that entry.
int32_t tvaultctrl::intv(int vault, int i) const
{
    return within(vault, 0, vaultCount - 1) && within(i, 1, 26)
               ? m_rec.i32(vaultAt(vault) + intOff + (i - 1) * 4)
               : 0;
}

// The strict bounds leave out the default vaults 0 and 30, so neither is handed out even when its
// flag is clear.
int tvaultctrl::freenumber() const
{
    for (int v = firstDefault + 1; v < lastDefault; ++v)
        if (!inuse(v))
            return v;
    return -1;
}

QList<int> tvaultctrl::inusevaults() const
{
    QList<int> out;
    for (int v = 0; v < vaultCount; ++v)
        if (inuse(v))
            out.append(v);
    return out;
}

namespace korv {

// A three-way merge in two passes. The first applies changes under their own numbers and sets
// aside additions that collide; the second gives those a new number. The order matters: numbers
// the window released are free by then, and numbers it claimed in the first pass are already
// taken.
VaultListMerge mergevaultlist(tvaultctrl &fresh, const tvaultctrl &read, const tvaultctrl &mine)
{
    VaultListMerge out;
    QList<int> added; // by this window, under a number taken elsewhere since
    for (int v = 0; v < tvaultctrl::vaultCount; ++v) {
        // Untouched by the window, so whatever fresh holds stays, including a change from another
        // console. The integers are not compared and are never copied.
        if (mine.inuse(v) == read.inuse(v) && mine.name(v) == read.name(v) && mine.desc(v) == read.desc(v))
            continue;
        // Free at the first read, used by the window and now used in fresh too: two different
        // vaults want one number. Writing here would overwrite the other console's vault.
        if (mine.inuse(v) && !read.inuse(v) && fresh.inuse(v)) {
            added.append(v);
            continue;
        }
        // A vault the window edited but another console released meanwhile comes back into use
        // here. When the window released it, only the flag changes and the old name and
        // description remain in the entry.
        fresh.setInuse(v, mine.inuse(v));
        if (mine.inuse(v)) {
            fresh.setName(v, mine.name(v));
            fresh.setDesc(v, mine.desc(v));
        }
    }
    // If the window added vault 4, fresh has 4 taken and 1 to 5 are in use, the vault goes to 6
    // and moved gets {4, 6}. Setting the flag at once makes the next freenumber call skip 6.
    for (int v : added) {
        const int to = fresh.freenumber();
        if (to < 0) {
            out.ok = false;
            return out;
        }
        fresh.setInuse(to, true);
        fresh.setName(to, mine.name(v));
        fresh.setDesc(to, mine.desc(v));
        out.moved.append({v, to});
    }
    return out;
}

} // namespace korv

// --- tvaultstatrec ---------------------------------------------------------------------------

QString tvaultstatrec::checkoutText() const
{
    return m_rec.shortString(kStatCoText, 255);
}
QString tvaultstatrec::checkinText() const
{
    return m_rec.shortString(kStatCiText, 255);
}
QString tvaultstatrec::checkoutLine2() const
{
    return m_rec.shortString(kStatCoLine2, 255);
}
// Exactly 1 counts as running; any other value, zero or not, reads as stopped.
bool tvaultstatrec::checkoutRunning() const
{
    return m_rec.i32(kStatCoRunning) == 1;
}
bool tvaultstatrec::checkinRunning() const
{
    return m_rec.i32(kStatCiRunning) == 1;
}
int32_t tvaultstatrec::toCheckOut() const
{
    return m_rec.i32(kStatToOut);
}
int32_t tvaultstatrec::toCheckIn() const
{
    return m_rec.i32(kStatToIn);
}

// The text is cut to 255 characters first because a longer one would be refused as a whole. The
// result of the write is not passed on.
void tvaultstatrec::setCheckoutText(QStringView v)
{
    m_rec.setShortString(kStatCoText, 255, v.left(255));
}
void tvaultstatrec::setCheckinText(QStringView v)
{
    m_rec.setShortString(kStatCiText, 255, v.left(255));
}
void tvaultstatrec::setCheckoutLine2(QStringView v)
{
    m_rec.setShortString(kStatCoLine2, 255, v.left(255));
}
void tvaultstatrec::setCheckoutRunning(bool v)
{
    m_rec.setI32(kStatCoRunning, v ? 1 : 0);
}
void tvaultstatrec::setCheckinRunning(bool v)
{
    m_rec.setI32(kStatCiRunning, v ? 1 : 0);
}
void tvaultstatrec::setToCheckOut(int32_t v)
{
    m_rec.setI32(kStatToOut, v);
}
void tvaultstatrec::setToCheckIn(int32_t v)
{
    m_rec.setI32(kStatToIn, v);
}

namespace korv {

namespace {

QString flag(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

// Pads to two digits, so 5 gives "05". A longer number is not cut.
QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

bool breaksLine(const QString &v)
{
    return v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n'));
}

} // namespace

// Checks the free texts before writing anything, so an error always comes with an empty text.
// After the common schedule keys only the keys of the job's own type follow; a type without a
// case, such as RecoveryPlan, gets the common keys alone.
VaultJobText vaultjobtext(const tvaultjob &job)
{
    QStringList lines;
    auto add = [&](const char *key, const QString &value) {
        lines.append(QLatin1String(key) + u'=' + value);
    };
    const std::pair<const char *, const QString *> texts[] = {
        {"Description", &job.desc},
        {"Days to retain DB backups", &job.retaindb},
        {"Days to retain DB snapshots", &job.retainsnap},
        {"Library to do the checkin", &job.cilibrary},
        {"Volume range from", &job.cirangefrom},
        {"Volume range to", &job.cirangeto}};
    for (const auto &[field, value] : texts)
        if (breaksLine(*value))
            return {{}, QStringLiteral("\"%1\" must be one line.").arg(QLatin1String(field))};
    add("SCHTYPE", QString::number(job.schtype));
    // The day key depends on the schedule: a weekday for type 2, a day of the month for type 1,
    // none for the others. When the key is absent, readvaultjob leaves that day as it was.
    if (job.schtype == 2)
        add("SCHWDAY", QString::number(job.schwday));
    else if (job.schtype == 1)
        add("SCHMDAY", QString::number(job.schmday));
    add("SCHHTIME", two(job.hour));
    add("SCHMTIME", two(job.minute));
    add("DESC", job.desc);
    add("ACTIVE", flag(job.active));
    add("JOB", QString::number(job.job));
    switch (job.job) {
    case tvaultjob::Checkout:
        add("COALLCOPY", flag(job.coallcopy));
        add("COFULLCOPY", flag(job.cofullcopy));
        add("COXXCOPYCHECK", flag(job.coxxcopycheck));
        add("COXXCOPYVALUE", QString::number(job.coxxcopyvalue));
        add("COCOPY", commatext(job.cocopy));
        add("COFULLPRIM", flag(job.cofullprim));
        add("COPRIM", commatext(job.coprim));
        add("CODB", flag(job.codb));
        add("COSNAP", flag(job.cosnap));
        add("COBACKUPSET", flag(job.cobackupset));
        add("COWAIT", QString::number(job.cowait));
        add("COIRONM", flag(job.coironm));
        add("COVAULT", QString::number(job.covault));
        break;
    case tvaultjob::Release:
        add("RECOPY", flag(job.recopy));
        add("REPRIM", flag(job.reprim));
        add("REDB", flag(job.redb));
        add("RESNAP", flag(job.resnap));
        add("RETAINDB", job.retaindb);
        add("RETAINSNAP", job.retainsnap);
        add("REIRONM", flag(job.reironm));
        break;
    case tvaultjob::Checkin:
        add("CILIBRARY", job.cilibrary);
        add("CIIOSCRATCH", flag(job.ciioscratch));
        add("CIIOPRIV", flag(job.ciiopriv));
        add("CILIBSCRATCH", flag(job.cilibscratch));
        add("CILIBPRIV", flag(job.cilibpriv));
        add("CIBAR", flag(job.cibar));
        // The range is kept only when both ends, as typed, are longer than 2 characters.
        if (job.cirangefrom.size() > 2 && job.cirangeto.size() > 2)
            add("CIVOLRANGE", job.cirangefrom.trimmed().toUpper() + u',' + job.cirangeto.trimmed().toUpper());
        break;
    default:
        break;
    }
    return {lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), {}};
}

// Collects the lines into a key table first, so their order in the text does not matter. Key names
// are case-sensitive. Apart from the guarded ones, a missing flag key turns the flag off rather
// than keeping the default: a release text without COALLCOPY leaves coallcopy false.
void readvaultjob(QStringView text, tvaultjob &job, const tvaultctrl &vaults, int defaultvault)
{
    QHash<QString, QString> keys;
    for (QStringView line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first line with a key wins and later duplicates are ignored. Lines without "=" or
        // with nothing before it are skipped. Only the first "=" splits, so a description may
        // contain more of them.
        if (eq > 0 && !keys.contains(line.left(eq).toString()))
            keys.insert(line.left(eq).toString(), line.mid(eq + 1).toString());
    }
    auto val = [&](const char *key) { return keys.value(QLatin1String(key)); };
    auto set = [&](const char *key) { return val(key).startsWith(QLatin1Char('1')); };
    auto exact = [&](const char *key) { return val(key) == QLatin1String("1"); };
    // Returns the fallback when the key is missing or its value is not a whole number. No range is
    // checked here.
    auto num = [&](const char *key, int fallback) {
        bool ok = false;
        const int v = val(key).trimmed().toInt(&ok);
        return ok ? v : fallback;
    };

    job.schtype = num("SCHTYPE", job.schtype);
    job.schwday = num("SCHWDAY", job.schwday);
    job.schmday = num("SCHMDAY", job.schmday);
    job.hour = num("SCHHTIME", job.hour);
    job.minute = num("SCHMTIME", job.minute);
    job.desc = val("DESC");
    job.active = set("ACTIVE");
    job.job = num("JOB", job.job);

    job.coallcopy = set("COALLCOPY");
    job.cofullcopy = set("COFULLCOPY");
    // The guard keeps the current value when the key is missing, where set would turn it into
    // false.
    if (keys.contains(QStringLiteral("COXXCOPYCHECK")))
        job.coxxcopycheck = set("COXXCOPYCHECK");
    job.coxxcopyvalue = num("COXXCOPYVALUE", 50);
    job.cocopy = fromcommatext(val("COCOPY"));
    job.cofullprim = set("COFULLPRIM");
    job.coprim = fromcommatext(val("COPRIM"));
    job.codb = set("CODB");
    job.cosnap = set("COSNAP");
    job.cobackupset = set("COBACKUPSET");
    job.cowait = num("COWAIT", 3);
    job.coironm = exact("COIRONM");
    const int vault = num("COVAULT", -1);
    // COVAULT=7 is accepted only while vault 7 is in use in the list passed in; otherwise the
    // default applies. The range is tested before the list is asked.
    job.covault = vault >= 0 && vault < tvaultctrl::vaultCount && vaults.inuse(vault) ? vault : defaultvault;

    job.recopy = set("RECOPY");
    job.reprim = set("REPRIM");
    job.redb = set("REDB");
    job.resnap = set("RESNAP");
    job.retaindb = val("RETAINDB");
    job.retainsnap = val("RETAINSNAP");
    job.reironm = exact("REIRONM");

    // Without a library the whole checkin group keeps its values, so a checkout text does not
    // clear the checkin defaults.
    if (!val("CILIBRARY").isEmpty()) {
        job.cilibrary = val("CILIBRARY");
        job.ciioscratch = set("CIIOSCRATCH");
        job.ciiopriv = set("CIIOPRIV");
        job.cilibscratch = set("CILIBSCRATCH");
        job.cilibpriv = set("CILIBPRIV");
        job.cibar = set("CIBAR");
        const QString range = val("CIVOLRANGE");
        // The shortest range with text on both sides of the comma has three characters, such as
        // "A,B". Anything shorter clears both ends, and a longer value without a comma becomes the
        // lower end alone.
        if (range.size() < 3) {
            job.cirangefrom.clear();
            job.cirangeto.clear();
        } else {
            const qsizetype comma = range.indexOf(QLatin1Char(','));
            job.cirangefrom = comma < 0 ? range : range.left(comma);
            job.cirangeto = comma < 0 ? QString() : range.mid(comma + 1);
        }
    }
}

// --- holidays --------------------------------------------------------------------------------

int vaultdateserial(const QDate &d)
{
    // 1 January 1900 gives 2. Qt returns 0 days for an invalid date, and vaultholidays drops a 0
    // when it reads the text back.
    return int(QDate(1899, 12, 30).daysTo(d));
}

QDate vaultserialdate(int serial)
{
    return QDate(1899, 12, 30).addDays(serial);
}

// "45285,5" gives 45285, which is 25 December 2023, while "45285 x" is skipped as a whole.
// Duplicates and the order of the lines are kept.
QList<int> vaultholidays(QStringView text)
{
    QList<int> out;
    for (QStringView line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        qsizetype i = 0;
        // isDigit also accepts digits of other scripts, so the code test limits this to 0 to 9.
        while (i < line.size() && line[i].isDigit() && line[i].unicode() < 128)
            ++i;
        // At most nine digits are taken, so the value always fits an int and the conversion below
        // cannot overflow.
        if (i == 0 || i > 9)
            continue;
        QStringView rest = line.mid(i);
        if (!rest.isEmpty()) {
            if (rest[0] != QLatin1Char('.') && rest[0] != QLatin1Char(','))
                continue;
            bool digits = true;
            for (QChar c : rest.mid(1))
                digits = digits && c.isDigit() && c.unicode() < 128;
            if (!digits)
                continue;
        }
        const int serial = line.left(i).toInt();
        if (serial > 0)
            out.append(serial);
    }
    return out;
}

QString vaultholidaystext(const QList<int> &serials)
{
    QString out;
    for (int s : serials)
        out += QString::number(s) + QStringLiteral("\r\n");
    return out;
}

// Year and month must form a real date. For 15 March 2024 the first is a Friday, so first is 4,
// the position is 4 + 14 = 18, and the cell is row 3, column 4.
VaultMonthCell vaultmonthcell(int year, int month, int day)
{
    const int first = QDate(year, month, 1).dayOfWeek() - 1; // Monday 0
    const int pos = first + day - 1;
    return {1 + pos / 7, pos % 7};
}

QString vaultmonthname(int month)
{
    static const char *const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? QLatin1String(names[month - 1]) : QString();
}

// --- list files ------------------------------------------------------------------------------

namespace {

// The results are views into the given text, which must outlive them. Just one CR is removed and
// blanks stay, so fields keep their spaces.
QList<QStringView> textlines(QStringView text)
{
    QList<QStringView> out;
    for (QStringView line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

// Splits at the first separator only; later ones stay in the second part. Without a separator the
// whole line is the first part.
std::pair<QString, QString> splitfirst(QStringView line, QStringView sep)
{
    const qsizetype at = line.indexOf(sep);
    if (at < 0)
        return {line.toString(), QString()};
    return {line.left(at).toString(), line.mid(at + sep.size()).toString()};
}

} // namespace

QList<QStringList> vaultironmlist(QStringView text)
{
    QList<QStringList> rows;
    for (QStringView line : textlines(text)) {
        const auto [when, file] = splitfirst(line, u"ZZ");
        rows.append({when, file});
    }
    return rows;
}

// Cuts at "#" first and looks for the second sign only in what follows, so "10:15#daily" gives the
// time, the job and an empty file. Each row has three cells whatever the line lacks.
QList<QStringList> vaultreportlist(QStringView text)
{
    QList<QStringList> rows;
    for (QStringView line : textlines(text)) {
        const auto [time, rest] = splitfirst(line, u"#");
        const auto [job, file] = splitfirst(rest, u"\u00A4");
        rows.append({time, job, file});
    }
    return rows;
}

// --- status, rebuild, owners -----------------------------------------------------------------

VaultStatusView vaultstatusview(const tvaultstatrec &s)
{
    VaultStatusView v;
    v.co1 = QStringLiteral("Total volumes to be checked out : ") + QString::number(s.toCheckOut());
    v.co1visible = s.checkoutRunning();
    v.co2 = s.checkoutLine2();
    v.co3 = s.checkoutText();
    v.ci1 = QStringLiteral("Total volumes to be checked in : ") + QString::number(s.toCheckIn());
    v.ci3 = s.checkinText();
    v.costat = s.checkoutRunning();
    v.cistat = s.checkinRunning();
    return v;
}

// Only an armed routine can fire. One hit clears both arms, so when both were armed and the
// checkout stops first, the later end of the checkin gives false unless it is armed again.
bool VaultRebuildArm::status(bool checkoutRunning, bool checkinRunning)
{
    if ((m_checkout && !checkoutRunning) || (m_checkin && !checkinRunning)) {
        clear();
        return true;
    }
    return false;
}

// Blanks around the number are ignored for the lookup, but a cell that is not replaced comes back
// with them. An empty function is allowed and leaves the cell as it is.
QString vaultowner(const QString &cell, const std::function<QString(int)> &servername)
{
    bool ok = false;
    const int n = cell.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 30)
        return cell;
    const QString name = servername ? servername(n) : QString();
    return name.isEmpty() ? cell : name;
}

QString vaultlocatetext(const QString &volume, const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return volume + QStringLiteral(" was not found");
    const QString vault = rows.value(0).value(0);
    // Accepts two shapes of answer: one row with vault and slot, or two rows with one value each.
    // The value calls give an empty text for a missing cell instead of failing.
    const QString slot = rows.value(0).size() > 1 ? rows.value(0).value(1) : rows.value(1).value(0);
    return volume + QStringLiteral(" is located in ") + vault + QStringLiteral(" slot number ") + slot;
}

QString vaultscriptline(const QString &jobfile)
{
    return QStringLiteral("issue message I \"Korvane start ") + jobfile + u'"';
}

} // namespace korv
