#pragma once
// Fixed-size binary records exchanged with the collector and kept in files: a byte buffer of
// the record's exact size with little-endian accessors at fixed offsets. Bytes the console does
// not change (padding, unknown fields, short-string tails) are kept as they came.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace plat {

class ByteRecord
{
public:
    explicit ByteRecord(qsizetype size) : m_bytes(size, '\0') {}

    qsizetype size() const { return m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }
    const char *constData() const { return m_bytes.constData(); }
    char *data() { return m_bytes.data(); }

    // Takes the bytes only when they have exactly the record's size; otherwise nothing changes.
    bool assign(const QByteArray &bytes);
    // Copies exactly size() bytes from src.
    void assignRaw(const char *src);
    void clear() { m_bytes.fill('\0'); }

    uint8_t u8(qsizetype off) const;
    int8_t i8(qsizetype off) const { return int8_t(u8(off)); }
    int16_t i16(qsizetype off) const;
    int32_t i32(qsizetype off) const;
    double f64(qsizetype off) const;
    // A Delphi Boolean: any non-zero byte reads as true.
    bool flag(qsizetype off) const { return u8(off) != 0; }

    void setU8(qsizetype off, uint8_t v);
    void setI8(qsizetype off, int8_t v) { setU8(off, uint8_t(v)); }
    void setI16(qsizetype off, int16_t v);
    void setI32(qsizetype off, int32_t v);
    void setF64(qsizetype off, double v);
    // Writes 1 or 0.
    void setFlag(qsizetype off, bool v) { setU8(off, v ? 1 : 0); }

    // Short string of at most maxLen characters stored at off (length byte, then maxLen bytes).
    // A length byte above maxLen is read as maxLen.
    QString shortString(qsizetype off, int maxLen) const;
    // Writes the length byte and the text's bytes; the bytes after the text stay as they are.
    // Refuses (returns false, writes nothing) text longer than maxLen or with characters
    // that Windows-1252 cannot hold.
    bool setShortString(qsizetype off, int maxLen, QStringView text);

    bool operator==(const ByteRecord &o) const { return m_bytes == o.m_bytes; }

private:
    bool inRange(qsizetype off, qsizetype width) const;

    QByteArray m_bytes;
};

// Little-endian helpers over raw memory, for headers and blocks outside a ByteRecord.
int16_t readLE16(const char *p);
int32_t readLE32(const char *p);
void writeLE16(char *p, int16_t v);
void writeLE32(char *p, int32_t v);

} // namespace plat
