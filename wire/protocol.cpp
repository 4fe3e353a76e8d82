#include "protocol.h"

#include "platform/byterecord.h"
#include "platform/cp1252.h"
#include "scramblekeys.h"

#include <QRandomGenerator>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QByteArray tsockhead::pack() const
{
    QByteArray out(kSize, Qt::Uninitialized);
    char *p = out.data();
    plat::writeLE32(p, len);
    plat::writeLE32(p + 4, retcode);
    p[8] = char(servnum);
    p[9] = char(encode);
    plat::writeLE16(p + 10, clientvers);
    return out;
}

tsockhead tsockhead::unpack(const char *bytes)
{
    tsockhead h;
    h.len = plat::readLE32(bytes);
    h.retcode = plat::readLE32(bytes + 4);
    h.servnum = int8_t(bytes[8]);
    h.encode = int8_t(bytes[9]);
    h.clientvers = plat::readLE16(bytes + 10);
    return h;
}

namespace {

inline uint16_t nextKey(uint16_t key, uint8_t out)
{
    return uint16_t((uint32_t(key + out) * proto::kScrambleMultiplier + proto::kScrambleAddend) & 0xFFFF);
}

} // namespace

QByteArray encodecmd(const QByteArray &body, uint16_t seed)
{
    QByteArray out(body.size(), Qt::Uninitialized);
    uint16_t key = seed;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const uint8_t o = uint8_t(body[i]) ^ uint8_t(key >> 8);
        out[i] = char(o);
        key = nextKey(key, o);
    }
    return out;
}

namespace proto {

QByteArray decodecmd(const QByteArray &scrambled, uint16_t seed)
{
    QByteArray out(scrambled.size(), Qt::Uninitialized);
    uint16_t key = seed;
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        const uint8_t o = uint8_t(scrambled[i]);
        out[i] = char(o ^ uint8_t(key >> 8));
        key = nextKey(key, o);
    }
    return out;
}

namespace {

const QString kCredentialRefused = QStringLiteral(
    "The administrator name or password holds characters that cannot be sent to the collector.");

bool isFieldControl(char16_t c)
{
    return c == 0 || c == 0x06 || c == 0x07;
}

QString checkField(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isFieldControl(c))
            return QStringLiteral("The request holds a control character (code %1) that cannot be sent "
                                  "to the collector.")
                .arg(int(c));
        if (c >= 0x80 && plat::cp1252::fromUnicode(c) < 0)
            return QStringLiteral("The request holds the character \"%1\", which cannot be sent to the "
                                  "collector.")
                .arg(text.mid(i, QChar::isHighSurrogate(c) ? 2 : 1));
    }
    return {};
}

QByteArray toHex(const QByteArray &bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QByteArray out(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uint8_t(bytes[i]);
        out[2 * i] = kDigits[b >> 4];
        out[2 * i + 1] = kDigits[b & 0xF];
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<QByteArray> fromHex(const char *data, qsizetype size)
{
    if (size % 2)
        return std::nullopt;
    QByteArray out(size / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < size / 2; ++i) {
        const int hi = hexValue(data[2 * i]);
        const int lo = hexValue(data[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = char(hi << 4 | lo);
    }
    return out;
}

QChar upperKind(QChar kind)
{
    const char16_t c = kind.unicode();
    return (c >= u'a' && c <= u'z') ? QChar(char16_t(c - u'a' + u'A')) : kind;
}

} // namespace

std::optional<QByteArray> transformCredential(QStringView text, QString *error)
{
    auto fail = [&]() -> std::optional<QByteArray> {
        if (error)
            *error = kCredentialRefused;
        return std::nullopt;
    };
    if (text.size() > kMaxCredential)
        return fail();
    const auto bytes = plat::cp1252::tryEncode(text);
    if (!bytes)
        return fail();
    QByteArray out(bytes->size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes->size(); ++i) {
        const auto b = uint8_t(uint8_t((*bytes)[i]) + uint8_t(i + 1));
        if (isFieldControl(b))
            return fail();
        out[i] = char(b);
    }
    return out;
}

QByteArray untransformCredential(const QByteArray &bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char(uint8_t(uint8_t(bytes[i]) - uint8_t(i + 1)));
    return out;
}

int8_t drawSeed()
{
    return int8_t(QRandomGenerator::global()->bounded(1, 100));
}

Frame buildRequest(const RequestFields &fields, QStringView admin, QStringView password,
                   int8_t servnum, int16_t clientvers, int8_t seed)
{
    Frame frame;
    const QChar kind = upperKind(fields.kind);
    if (!(kind >= u'A' && kind <= u'Z') || kind == u'Z') {
        frame.error = QStringLiteral("Unknown request kind \"%1\".").arg(fields.kind);
        return frame;
    }
    const bool plain = isPlainRequest(kind, fields.p1);
    for (const QString *f : {&fields.server, &fields.p1, &fields.p2, &fields.p3, &fields.p4}) {
        frame.error = checkField(*f);
        if (!frame.ok())
            return frame;
    }

    QByteArray adminBytes, passwordBytes;
    if (!plain) {
        const auto a = transformCredential(admin, &frame.error);
        const auto p = a ? transformCredential(password, &frame.error) : std::nullopt;
        if (!a || !p)
            return frame;
        adminBytes = *a;
        passwordBytes = *p;
    }

    // Body: the text after the kind letter, so it starts with the first field separator.
    QByteArray body;
    body.reserve(16 + fields.server.size() + fields.p1.size() + fields.p2.size() + fields.p3.size()
                 + fields.p4.size() + adminBytes.size() + passwordBytes.size());
    for (const QString *f : {&fields.server, &fields.p1, &fields.p2, &fields.p3, &fields.p4}) {
        body += kCellEnd;
        body += plat::cp1252::encode(*f);
    }
    body += kCellEnd;
    body += adminBytes;
    body += kCellEnd;
    body += passwordBytes;
    if (body.size() > kMaxBodyChars) {
        frame.error = QStringLiteral("The text is too long to be sent to the collector (%1 characters, "
                                     "at most %2).")
                          .arg(body.size())
                          .arg(kMaxBodyChars);
        return frame;
    }

    frame.head.servnum = servnum;
    frame.head.encode = plain ? 0 : seed;
    frame.head.clientvers = plain ? kVersionFreeClient : clientvers;
    frame.payload.reserve(1 + body.size() * 4);
    frame.payload += char(kind.unicode());
    if (frame.head.encode == 0) {
        frame.payload += body;
    } else {
        const QByteArray utf8 = plat::cp1252::decode(body).toUtf8();
        frame.payload += toHex(encodecmd(utf8, uint16_t(uint8_t(frame.head.encode))));
    }
    frame.head.len = int32_t(frame.payload.size());
    return frame;
}

Frame buildUpload(char sub, const QByteArray &record, int8_t target, int16_t clientvers)
{
    Frame frame;
    frame.payload.reserve(6 + record.size());
    frame.payload += 'Z';
    frame.payload += sub;
    char n[4];
    plat::writeLE32(n, int32_t(record.size()));
    frame.payload.append(n, 4);
    frame.payload += record;
    frame.head.len = int32_t(frame.payload.size());
    frame.head.servnum = target;
    frame.head.encode = 0;
    frame.head.clientvers = clientvers;
    return frame;
}

namespace {

// Calls onCellEnd(position) for every cell-end byte of data[from, size) in order, until it
// returns false. Sixteen bytes are compared at a time: cells of a reply are short, and one
// library call per cell would cost more than the comparison.
template <typename F>
void forEachCellEnd(const char *data, qsizetype from, qsizetype size, F &&onCellEnd)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(kCellEnd);
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, needle)));
        while (mask) {
            if (!onCellEnd(i + __builtin_ctz(mask)))
                return;
            mask &= mask - 1;
        }
    }
#endif
    for (; i < size; ++i)
        if (data[i] == kCellEnd && !onCellEnd(i))
            return;
}

} // namespace

void parseTableReply(const QByteArray &payload, plat::StringGrid &grid)
{
    const char *data = payload.constData();
    const qsizetype size = payload.size();

    // The bounds of complete rows, row after row, as they came: where a row's first cell starts,
    // then for each cell where the next one would start (just past its cell end). While every
    // row is as wide as the first, row r starts at entry r * (widest + 1); once they differ,
    // rowStart keeps each row's first entry.
    std::vector<uint32_t> bounds;
    std::vector<uint32_t> rowStart;
    bounds.reserve(size_t(size / 6 + 2));
    bounds.push_back(0);
    size_t rowFirst = 0;
    int rows = 0;
    uint32_t widest = 0;
    bool ragged = false;
    // Cells longer than a cell may be, cut when the rows are known: (row, column, start).
    struct LongCell
    {
        int row;
        int col;
        qsizetype start;
    };
    std::vector<LongCell> longCells;

    // A cell runs from the end of the previous one to the next cell end; a row end right after
    // a cell end closes the row.
    qsizetype cellStart = 0;
    forEachCellEnd(data, 0, size, [&](qsizetype end) {
        if (end - cellStart > kMaxTableCell)
            longCells.push_back({rows, int(bounds.size() - rowFirst - 1), cellStart});
        bounds.push_back(uint32_t(end + 1));
        cellStart = end + 1;
        if (cellStart < size && data[cellStart] == kRowEnd) {
            ++cellStart;
            const auto cells = uint32_t(bounds.size() - rowFirst - 1);
            if (rows > 0 && cells != widest && !ragged) {
                ragged = true;
                for (int r = 0; r < rows; ++r)
                    rowStart.push_back(uint32_t(r) * (widest + 1));
            }
            if (ragged)
                rowStart.push_back(uint32_t(rowFirst));
            widest = std::max(widest, cells);
            ++rows;
            rowFirst = bounds.size();
            bounds.push_back(uint32_t(cellStart));
        }
        return true;
    });
    // Cells after the last row end belong to no row: only rows closed by 0x06 count. So do
    // bytes after the last cell end: a cell without its end closes the reply.
    bounds.resize(rowFirst);

    if (rows == 0) {
        grid.setRowCount(1);
        grid.setTag(0);
        return;
    }
    if (!ragged) {
        grid.adopt(payload, std::move(bounds), rows, int(widest));
    } else {
        // Rows of different lengths are kept as they came: the grid reads the missing cells as
        // empty, and memory stays proportional to the reply, not to rows times the widest row.
        std::vector<plat::StringGrid::RowSpan> table(static_cast<size_t>(rows));
        rowStart.push_back(uint32_t(bounds.size()));
        for (size_t r = 0; r < table.size(); ++r)
            table[r] = {rowStart[r] + 1, rowStart[r + 1] - rowStart[r] - 1};
        grid.adopt(payload, std::move(bounds), std::move(table), int(widest));
    }
    // A longer cell keeps its first kMaxTableCell - 1 bytes.
    for (const LongCell &c : longCells)
        if (c.row < rows)
            grid.setCell(c.col, c.row, plat::cp1252::decode(data + c.start, kMaxTableCell - 1));
    grid.setTag(rows);
}

void parseRowReply(const QByteArray &payload, plat::StringGrid &grid)
{
    grid.setTag(0);
    const void *nul = std::memchr(payload.constData(), 0, size_t(payload.size()));
    const qsizetype size = nul ? static_cast<const char *>(nul) - payload.constData() : payload.size();
    if (size == 0)
        return;

    const char *data = payload.constData();
    // Where the first cell starts, then for each cell where the next one would start.
    std::vector<uint32_t> bounds;
    int separators = 0;
    qsizetype pos = 0;
    if (data[0] == kCellEnd) {
        // A separator in the very first place is skipped rather than giving an empty first cell;
        // it still counts towards the column count.
        ++separators;
        pos = 1;
    }
    bounds.push_back(uint32_t(pos));
    qsizetype lastLen = 0;
    for (;;) {
        const void *hit = std::memchr(data + pos, kCellEnd, size_t(size - pos));
        if (!hit) {
            lastLen = std::min<qsizetype>(size - pos, kMaxRowLastPiece);
            bounds.push_back(uint32_t(pos + lastLen + 1));
            break;
        }
        const qsizetype end = static_cast<const char *>(hit) - data;
        bounds.push_back(uint32_t(end + 1));
        ++separators;
        pos = end + 1;
    }
    // The column count is the number of separators. The piece after the last separator is
    // normally empty; when a reply ends without its separator that piece is still kept readable.
    int cols = std::max(separators, 1);
    if (lastLen > 0)
        cols = std::max(cols, int(bounds.size() - 1));
    grid.adopt(payload.left(size), std::move(bounds), 1, cols);
    grid.setTag(1);
}

std::optional<DecodedRequest> decodeRequest(const tsockhead &head, const QByteArray &payload, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<DecodedRequest> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (payload.isEmpty())
        return fail(QStringLiteral("empty request"));

    DecodedRequest req;
    req.kind = upperKind(QChar(char16_t(uint8_t(payload[0]))));
    if (req.kind == u'Z') {
        if (payload.size() < 6)
            return fail(QStringLiteral("short upload block"));
        req.upload = true;
        req.uploadSub = payload[1];
        const int32_t n = plat::readLE32(payload.constData() + 2);
        if (n < 0 || n != payload.size() - 6)
            return fail(QStringLiteral("upload block size %1 does not match its %2 data bytes")
                            .arg(n)
                            .arg(payload.size() - 6));
        req.uploadData = payload.mid(6);
        return req;
    }

    QByteArray body;
    if (head.encode == 0) {
        body = payload.mid(1);
    } else {
        const auto scrambled = fromHex(payload.constData() + 1, payload.size() - 1);
        if (!scrambled)
            return fail(QStringLiteral("request body is not hexadecimal"));
        const QByteArray utf8 = decodecmd(*scrambled, uint16_t(uint8_t(head.encode)));
        const QString text = QString::fromUtf8(utf8);
        const auto bytes = plat::cp1252::tryEncode(text);
        if (!bytes)
            return fail(QStringLiteral("request body is not Windows-1252 text"));
        body = *bytes;
    }
    if (body.isEmpty() || body[0] != kCellEnd)
        return fail(QStringLiteral("request body does not start with a field separator"));

    // At most eight fields: a separator byte inside the last field stays part of it.
    QList<QByteArray> fields;
    qsizetype pos = 1;
    while (fields.size() < 6) {
        const qsizetype end = body.indexOf(kCellEnd, pos);
        if (end < 0)
            break;
        fields << body.mid(pos, end - pos);
        pos = end + 1;
    }
    fields << body.mid(pos);
    while (fields.size() < 7)
        fields << QByteArray();

    req.server = plat::cp1252::decode(fields[0]);
    req.p1 = plat::cp1252::decode(fields[1]);
    req.p2 = plat::cp1252::decode(fields[2]);
    req.p3 = plat::cp1252::decode(fields[3]);
    req.p4 = plat::cp1252::decode(fields[4]);
    req.admin = plat::cp1252::decode(untransformCredential(fields[5]));
    req.password = plat::cp1252::decode(untransformCredential(fields[6]));
    return req;
}

namespace {

void appendCell(QByteArray &out, const QString &cell)
{
    out += plat::cp1252::encode(cell);
    out += kCellEnd;
}

} // namespace

QByteArray encodeTableReply(const QList<QStringList> &rows)
{
    QByteArray out;
    for (const QStringList &row : rows) {
        for (const QString &cell : row)
            appendCell(out, cell);
        out += kRowEnd;
    }
    return out;
}

QByteArray encodeRowReply(const QStringList &cells)
{
    QByteArray out;
    for (const QString &cell : cells)
        appendCell(out, cell);
    return out;
}

} // namespace proto
