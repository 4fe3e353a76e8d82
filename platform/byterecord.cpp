/*
 * Reads and writes numbers and short strings at byte offsets in one buffer whose length stays
 * fixed. The typed accessors first ask inRange(); when it fails, the failure is logged, a read
 * gives 0 or an empty string and a write changes nothing. Numbers are put together from single
 * bytes by shifts, so neither the alignment of the offset nor the byte order of the machine
 * matters.
 */
#include "byterecord.h"

#include "cp1252.h"
#include "softassert.h"

#include <cstring>

namespace plat {

int16_t readLE16(const char *p)
{
    const auto *u = reinterpret_cast<const uint8_t *>(p);
    // Read as unsigned so that a high byte is not sign-extended over the other: FE FF gives
    // 0xFFFE, which is -2.
    return int16_t(uint16_t(u[0]) | uint16_t(u[1]) << 8);
}

int32_t readLE32(const char *p)
{
    const auto *u = reinterpret_cast<const uint8_t *>(p);
    return int32_t(uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24);
}

void writeLE16(char *p, int16_t v)
{
    const auto u = uint16_t(v);
    p[0] = char(u & 0xFF);
    p[1] = char(u >> 8);
}

void writeLE32(char *p, int32_t v)
{
    const auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        p[i] = char((u >> (8 * i)) & 0xFF);
}

bool ByteRecord::inRange(qsizetype off, qsizetype width) const
{
    // The end may touch the record's size: in a record of 4 bytes a 16-bit value fits at offset 2,
    // not at 3.
    return KORV_SOFT_ASSERT(off >= 0 && width >= 0 && off + width <= m_bytes.size());
}

bool ByteRecord::assign(const QByteArray &bytes)
{
    if (bytes.size() != m_bytes.size())
        return false;
    m_bytes = bytes;
    // Takes a private copy at once instead of sharing the caller's buffer until the first write.
    m_bytes.detach();
    return true;
}

void ByteRecord::assignRaw(const char *src)
{
    std::memcpy(m_bytes.data(), src, size_t(m_bytes.size()));
}

uint8_t ByteRecord::u8(qsizetype off) const
{
    return inRange(off, 1) ? uint8_t(m_bytes[off]) : 0;
}

int16_t ByteRecord::i16(qsizetype off) const
{
    return inRange(off, 2) ? readLE16(m_bytes.constData() + off) : 0;
}

int32_t ByteRecord::i32(qsizetype off) const
{
    return inRange(off, 4) ? readLE32(m_bytes.constData() + off) : 0;
}

double ByteRecord::f64(qsizetype off) const
{
    if (!inRange(off, 8))
        return 0;
    uint64_t u = 0;
    // From the last byte down, so that the byte at off ends up lowest.
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | uint8_t(m_bytes[off + i]);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

void ByteRecord::setU8(qsizetype off, uint8_t v)
{
    if (inRange(off, 1))
        m_bytes[off] = char(v);
}

void ByteRecord::setI16(qsizetype off, int16_t v)
{
    if (inRange(off, 2))
        writeLE16(m_bytes.data() + off, v);
}

void ByteRecord::setI32(qsizetype off, int32_t v)
{
    if (inRange(off, 4))
        writeLE32(m_bytes.data() + off, v);
}

void ByteRecord::setF64(qsizetype off, double v)
{
    if (!inRange(off, 8))
        return;
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i)
        m_bytes[off + i] = char((u >> (8 * i)) & 0xFF);
}

QString ByteRecord::shortString(qsizetype off, int maxLen) const
{
    if (!inRange(off, qsizetype(maxLen) + 1))
        return {};
    const int len = std::min<int>(uint8_t(m_bytes[off]), maxLen);
    return cp1252::decode(m_bytes.constData() + off + 1, len);
}

bool ByteRecord::setShortString(qsizetype off, int maxLen, QStringView text)
{
    if (!inRange(off, qsizetype(maxLen) + 1) || text.size() > maxLen)
        return false;
    const auto bytes = cp1252::tryEncode(text);
    if (!bytes)
        return false;
    // Each UTF-16 unit encodes to one byte, so the length test above also bounds this copy.
    m_bytes[off] = char(uint8_t(bytes->size()));
    std::memcpy(m_bytes.data() + off + 1, bytes->constData(), size_t(bytes->size()));
    return true;
}

} // namespace plat
