#pragma once
// The bytes of the collector link, both directions: the 12-byte header before every payload,
// the eight-field request text with its credential transform and scrambler, the upload block,
// and the table and row reply forms. Shared by the console and the simulated collector.

#include "catalogue.h"
#include "platform/stringgrid.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Header before every payload, little-endian, no padding.
struct tsockhead
{
    int32_t len = 0;        // payload bytes that follow
    int32_t retcode = 0;    // 0 in a request, the result in a reply
    int8_t servnum = -1;    // target server slot (-1 none)
    int8_t encode = 0;      // scrambler seed 1..99, 0 = plain
    int16_t clientvers = 0; // console version as major*10+minor, 99 = version-free

    static constexpr int kSize = 12;
    QByteArray pack() const;
    static tsockhead unpack(const char *bytes); // reads kSize bytes
};

// The scrambler: each output byte is the input byte XOR the key's high byte; the key then moves
// on from the output byte. Works in place on raw bytes (the UTF-8 of the request body).
QByteArray encodecmd(const QByteArray &body, uint16_t seed);

namespace proto {

inline constexpr int kMaxBodyChars = 200000;    // request text after the kind letter
inline constexpr int kMaxReplyLen = 40000000;   // a longer announced reply is read this far
inline constexpr int kMaxTableCell = 10000;     // a longer table cell keeps kMaxTableCell - 1
inline constexpr int kMaxRowLastPiece = 64000;  // the piece after the last cell end of a row reply
inline constexpr int kMaxCredential = 250;      // characters of administrator and password
inline constexpr char kCellEnd = '\x07';
inline constexpr char kRowEnd = '\x06';

// The fields of a request other than the credentials.
struct RequestFields
{
    QChar kind;
    QString server;
    QString p1, p2, p3, p4;
};

// A header and payload ready to be written, or the reason it could not be built.
struct Frame
{
    tsockhead head;
    QByteArray payload;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The undoing of encodecmd with the same seed.
QByteArray decodecmd(const QByteArray &scrambled, uint16_t seed);

// Administrator or password as sent: each Windows-1252 byte raised by its 1-based position,
// modulo 256. Refused (nothing, error set) when the text has characters outside Windows-1252, is
// longer than kMaxCredential, or would turn into a NUL, row-end or cell-end byte.
std::optional<QByteArray> transformCredential(QStringView text, QString *error = nullptr);
QByteArray untransformCredential(const QByteArray &bytes);

// The scrambler seed of one request: 1..99.
int8_t drawSeed();

// Builds a text request. seed is the scrambler seed (1..99); it is forced to 0 for the plain
// requests, which also go without credentials and with the version-free client version.
// Refuses texts that cannot be sent unaltered: characters outside Windows-1252, the control
// bytes NUL, 0x06 and 0x07 in a field, and a body above kMaxBodyChars.
Frame buildRequest(const RequestFields &fields, QStringView admin, QStringView password,
                   int8_t servnum, int16_t clientvers, int8_t seed);

// Builds an upload: 'Z', the sub-code, the record size and the record. The target server slot
// travels in servnum.
Frame buildUpload(char sub, const QByteArray &record, int8_t target, int16_t clientvers);

// Console side: fill grid from a reply payload. The grid has been reset before the request.
void parseTableReply(const QByteArray &payload, plat::StringGrid &grid);
void parseRowReply(const QByteArray &payload, plat::StringGrid &grid);

// Collector side: a request as it arrives.
struct DecodedRequest
{
    QChar kind;
    QString server, p1, p2, p3, p4;
    QString admin;    // credentials with the transform undone
    QString password;
    bool upload = false;
    char uploadSub = 0;
    QByteArray uploadData;
};

// Decodes a request payload (the header gives the seed). Nothing, with error set, when the
// payload is malformed.
std::optional<DecodedRequest> decodeRequest(const tsockhead &head, const QByteArray &payload,
                                            QString *error = nullptr);

// Collector side: reply payloads in the table and row forms. Cells must not hold 0x06 or 0x07;
// characters outside Windows-1252 are sent as '?'.
QByteArray encodeTableReply(const QList<QStringList> &rows);
QByteArray encodeRowReply(const QStringList &cells);

} // namespace proto
