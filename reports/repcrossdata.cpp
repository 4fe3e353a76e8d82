/*
 * Converts the cross-server reports between their file form and memory, and turns one server's
 * history ring into monthly averages or daily points. A report file is a fixed block of
 * little-endian numbers and a cp1252 title, whose size depends on the report kind. The daily
 * functions walk a ring backwards through dayslot, so index j means the same slot in the values
 * and the dates, and crossdaypoints can pair them by index. The monthly one walks it forwards, so
 * that the days of a month follow each other.
 */
#include "repcrossdata.h"

#include "platform/cp1252.h"
#include "platform/tdatetime.h"

#include <QtEndian>

#include <algorithm>

namespace korv {

namespace {

// The title takes byte 0 for its length and bytes 1 to 80 for its text; 30 item rows of 4 bytes
// from 84 end at 204, where the mode starts.
constexpr int kOffItems = 84;
constexpr int kOffMode = 204;
constexpr int kOffCount = 208;
constexpr int kOffDays = 212;

int32_t readi32(const QByteArray &b, int off)
{
    return qFromLittleEndian<int32_t>(b.constData() + off);
}

void writei32(QByteArray &b, int off, int32_t v)
{
    qToLittleEndian<int32_t>(v, b.data() + off);
}

// The slot j places before a ring's next free one: the newest for j = 0.
int dayslot(const trec365 &ring, int j)
{
    // Adding kSlots keeps the remainder from going negative: with startslot 5 and j 0 the result
    // is slot 4, with startslot 0 it is the last slot.
    return (ring.startslot() + trec365::kSlots - 1 - j) % trec365::kSlots;
}

bool counted(char averaging, int32_t v)
{
    return averaging == '1' ? v >= 0 : v > 0;
}

int monthkey(double tdatetime)
{
    const QDate d = plat::fromTDateTime(tdatetime).date();
    return d.year() * 100 + d.month();
}

} // namespace

const std::array<CrossItem, 8> &crossitems(bool detailed)
{
    static const std::array<CrossItem, 8> monthly = {{
        {"Total ISP space used", "Total ISP space used (GB)", "n_total", '2', '0'},
        {"Total node disk capacity", "Total node disk capacity (GB)", "d_nodecap", '2', '0'},
        {"Total node disk in use", "Total node disk in use (GB)", "d_nodeuse", '2', '0'},
        {"Number of nodes", "Number of nodes", "d_nodecount", '2', '0'},
        {"Total schedule success rate", "Total schedule success rate", "ev_total", '2', '1'},
        {"Total daily backup amount", "Total daily backup amount (GB)", "t_backup", '1', '1'},
        {"Total daily archive amount", "Total daily archive amount (GB)", "t_archive", '1', '1'},
        {"Total daily restore amount", "Total daily restore amount (GB)", "t_restore", '1', '1'},
    }};
    static const std::array<CrossItem, 8> daily = [] {
        std::array<CrossItem, 8> d = monthly;
        // The detailed table has the success rate before the number of nodes, so row 3 or 4 means
        // a different item in each report.
        std::swap(d[3], d[4]);
        return d;
    }();
    return detailed ? daily : monthly;
}

QByteArray CrossReportFile::tobytes(bool detailed) const
{
    QByteArray b(detailed ? kCrossFileDetailed : kCrossFileMonthly, '\0');
    const QByteArray t = plat::cp1252::encode(title).left(80);
    b[0] = char(t.size());
    std::memcpy(b.data() + 1, t.constData(), size_t(t.size()));
    // Items past the thirtieth are dropped, as a 31st would be written over the mode at 204.
    const int count = int(std::min<qsizetype>(items.size(), kCrossMaxItems));
    for (int i = 0; i < count; ++i)
        writei32(b, kOffItems + 4 * i, items[i]);
    if (!detailed)
        writei32(b, kOffMode, mode);
    writei32(b, kOffCount, count);
    if (detailed)
        writei32(b, kOffDays, days);
    return b;
}

std::optional<CrossReportFile> CrossReportFile::frombytes(const QByteArray &b, bool detailed)
{
    // The size check makes the fixed offsets read below lie inside the array.
    if (b.size() != (detailed ? kCrossFileDetailed : kCrossFileMonthly))
        return std::nullopt;
    CrossReportFile f;
    const int len = std::min(80, int(uint8_t(b[0])));
    f.title = plat::cp1252::decode(b.mid(1, len));
    const int count = std::clamp(readi32(b, kOffCount), 0, kCrossMaxItems);
    for (int i = 0; i < count; ++i)
        f.items << readi32(b, kOffItems + 4 * i);
    if (detailed)
        f.days = readi32(b, kOffDays) == kCrossDaysLong ? kCrossDaysLong : 30;
    else
        f.mode = std::clamp(readi32(b, kOffMode), 0, 2);
    return f;
}

QString crossfilebase(const QString &title)
{
    QString out = title.trimmed();
    for (QChar &c : out)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || QStringLiteral(":*?\"<>|").contains(c))
            c = u'_';
    if (out.startsWith(u'.'))
        out[0] = u'_';
    return out;
}

QString crosslisttitle(const QString &filename)
{
    return filename.section(u'.', 0, 0);
}

QStringList crossmonthnames(const QDate &today)
{
    QStringList out;
    const QDate first(today.year(), today.month(), 1);
    for (int i = 11; i >= 0; --i) {
        const QDate d = first.addMonths(-i);
        out << QStringLiteral("%1-%2").arg(d.month()).arg(d.year());
    }
    return out;
}

std::array<int64_t, 12> crossmonthly(const trec365 &ring, char averaging, const QDate &today)
{
    std::array<int64_t, 12> out{};
    const QDate first(today.year(), today.month(), 1);
    // Stores a finished month at its place, index 11 being today's month; a key outside the twelve
    // matches none and is dropped. Without a counted day the sum, 0, is stored instead of dividing
    // by 0.
    auto close = [&](int key, int64_t sum, int count) {
        for (int i = 0; i < 12; ++i) {
            const QDate d = first.addMonths(i - 11);
            if (d.year() * 100 + d.month() == key)
                out[size_t(i)] = count > 0 ? sum / count : sum;
        }
    };
    int current = 0;
    int64_t sum = 0;
    int count = 0;
    for (int k = 0; k < 730; ++k) {
        const int s = (ring.startslot() + k) % 730;
        const double date = ring.dt(s);
        const int32_t v = ring.dat(s);
        if (date <= 0 || v < 0)
            continue;
        const int key = monthkey(date);
        if (current != 0 && key != current) {
            close(current, sum, count);
            sum = 0;
            count = 0;
        }
        current = key;
        // Values 10, 0 and 5 give 15 / 2 = 7 with averaging '0', and 15 / 3 = 5 with '1'.
        if (counted(averaging, v)) {
            sum += v;
            ++count;
        }
    }
    // The last month met has no later one to close it in the loop.
    if (current != 0)
        close(current, sum, count);
    return out;
}

std::vector<int32_t> crossdaily(const trec365 &ring, char averaging, int days)
{
    std::vector<int32_t> out(size_t(std::clamp(days, 0, trec365::kSlots)), -1);
    for (size_t j = 0; j < out.size(); ++j) {
        const int s = dayslot(ring, int(j));
        const int32_t v = ring.dat(s);
        if (ring.dt(s) > 0 && v >= 0 && counted(averaging, v))
            out[j] = v;
    }
    return out;
}

std::vector<double> crossdaydates(const trec365 &ring)
{
    std::vector<double> out(size_t(kCrossDaysLong), 0);
    for (size_t j = 0; j < out.size(); ++j) {
        const double date = ring.dt(dayslot(ring, int(j)));
        out[j] = date > 0 ? date : 0;
    }
    return out;
}

std::vector<CrossDay> crossdaypoints(const std::vector<int32_t> &values, const std::vector<double> &dates)
{
    std::vector<CrossDay> out;
    // The shorter list sets the range, so 30 values use the first 30 of 729 dates. The test comes
    // before the decrement: j runs from 29 down to 0, and an empty list gives no pass.
    for (size_t j = std::min(values.size(), dates.size()); j-- > 0;)
        if (values[j] >= 0 && dates[j] > 0)
            out.push_back({dates[j], values[j]});
    return out;
}

} // namespace korv
