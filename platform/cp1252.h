#pragma once
// Windows-1252, the 8-bit text of the collector link and of every file shared with a collector
// or with older installations. Lossless for all 256 bytes: the five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value and back.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace plat::cp1252 {

// The Unicode character of one byte.
char16_t toUnicode(uint8_t byte);

// The byte of one character, or -1 when the code page has no such character.
int fromUnicode(char16_t ch);

QString decode(const char *data, qsizetype size);
// Decodes size bytes into dst, which holds at least size characters.
void decodeInto(char16_t *dst, const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

// Position of the first character the code page cannot hold, or -1 when all can be encoded.
qsizetype firstUnencodable(QStringView text);

// Encodes text that firstUnencodable() accepted. A character without a byte is written as '?';
// callers that must not alter text check first or use tryEncode().
QByteArray encode(QStringView text);

// The bytes, or nothing when a character cannot be held.
std::optional<QByteArray> tryEncode(QStringView text);

} // namespace plat::cp1252
