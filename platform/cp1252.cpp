/*
 * Converts between bytes and UTF-16 units one for one, so a text keeps its length in both
 * directions. Decoding looks bytes up in a table of 256 entries; encoding passes ASCII through and
 * searches the 32 special entries only for characters whose value is not their byte. tryEncode()
 * scans the text before it encodes, so the substitution in encode() never happens on that path.
 */
#include "cp1252.h"

#include <array>
#include <cstring>

namespace plat::cp1252 {
namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Tables {
    std::array<char16_t, 256> toUni{};
    Tables()
    {
        for (int b = 0; b < 256; ++b)
            toUni[b] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
    }
};

const Tables &tables()
{
    // Built on the first call; C++ makes this initialisation safe when several threads arrive
    // together.
    static const Tables t;
    return t;
}

} // namespace

char16_t toUnicode(uint8_t byte)
{
    return tables().toUni[byte];
}

int fromUnicode(char16_t ch)
{
    // 0x80 to 0x9F must go through the search: 0x81 is found at index 1 and gives 0x81, but 0x80
    // is not in the table and gives -1.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return 0x80 + i;
    return -1;
}

void decodeInto(char16_t *__restrict dst, const char *data, qsizetype size)
{
    const char16_t *__restrict map = tables().toUni.data();
    const auto *__restrict src = reinterpret_cast<const uint8_t *>(data);
    qsizetype i = 0;
    // Runs of ASCII, the bulk of every reply, widen eight bytes at a time.
    for (; i + 8 <= size; i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, src + i, 8);
        // Tests the top bit of all eight bytes at once, whatever the byte order; one byte of 0x80
        // or more sends the whole block through the table.
        if (chunk & 0x8080808080808080ull) {
            for (int k = 0; k < 8; ++k)
                dst[i + k] = map[src[i + k]];
        } else {
            for (int k = 0; k < 8; ++k)
                dst[i + k] = char16_t(src[i + k]);
        }
    }
    // The last bytes, seven at most: of 19, two blocks take 16 and this loop 3.
    for (; i < size; ++i)
        dst[i] = map[src[i]];
}

QString decode(const char *data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    decodeInto(reinterpret_cast<char16_t *>(out.data()), data, size);
    return out;
}

qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80 && fromUnicode(c) < 0)
            return i;
    }
    return -1;
}

QByteArray encode(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            dst[i] = char(c);
        } else {
            const int b = fromUnicode(c);
            dst[i] = b < 0 ? '?' : char(b);
        }
    }
    return out;
}

std::optional<QByteArray> tryEncode(QStringView text)
{
    if (firstUnencodable(text) >= 0)
        return std::nullopt;
    return encode(text);
}

} // namespace plat::cp1252
