/*
 * Turns an image into the bytes of a Windows metafile, placeable WMF or EMF, that holds one
 * uncompressed 24-bit bitmap, and reads such a bitmap back. Both writers get the pixels from dib()
 * and wrap them in hand-laid records whose sizes are computed before anything is written, so a
 * changed field means changed size sums and reader offsets. readmetafile() picks the reader by the
 * first four bytes. The readers walk the records up to the end record and extract the bitmap
 * without playing any drawing commands; a malformed record structure gives nullopt.
 */
#include "display/metafile.h"

#include <QtEndian>

#include <cstring>

namespace korv {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kSrcCopy = 0x00CC0020u;
constexpr uint16_t kMetaSetMapMode = 0x0103;
constexpr uint16_t kMetaSetWindowOrg = 0x020B;
constexpr uint16_t kMetaSetWindowExt = 0x020C;
constexpr uint16_t kMetaStretchDib = 0x0F43;
constexpr uint16_t kMmAnisotropic = 8;
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrStretchDibits = 81;
constexpr uint32_t kEmfSignature = 0x464D4520u;
constexpr int kDibHeader = 40;
constexpr int kPelsPerMeter = 3780; // 96 dpi

// Appends fields in little-endian order whatever the host's byte order, with no padding between
// them, so the order of the calls is the file layout.
class Out
{
public:
    void u8(uint8_t v) { m_b.append(char(v)); }
    void u16(uint16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_b.append(b, 2);
    }
    void u32(uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_b.append(b, 4);
    }
    // Keeps only the low 16 bits; wmfbytes() refuses sizes above 32767 before it writes any
    // through here.
    void i16(int v) { u16(uint16_t(int16_t(v))); }
    void i32(int v) { u32(uint32_t(v)); }
    void bytes(const QByteArray &b) { m_b.append(b); }
    QByteArray &data() { return m_b; }
    qsizetype size() const { return m_b.size(); }

private:
    QByteArray m_b;
};

// Neither rd16 nor rd32 checks bounds: the caller first makes sure that the field lies inside the
// buffer.
uint16_t rd16(const QByteArray &b, qsizetype off)
{
    return qFromLittleEndian<uint16_t>(b.constData() + off);
}

uint32_t rd32(const QByteArray &b, qsizetype off)
{
    return qFromLittleEndian<uint32_t>(b.constData() + off);
}

// Bytes in one DIB row, rounded up to a multiple of 4: a width of 5 gives 15 bytes of pixels and a
// stride of 16.
int stride(int width)
{
    return (width * 3 + 3) & ~3;
}

// BITMAPINFOHEADER and bottom-up BGR rows.
QByteArray dib(const QImage &source)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB888);
    const int w = img.width();
    const int h = img.height();
    Out o;
    o.u32(kDibHeader);
    o.i32(w);
    o.i32(h);
    o.u16(1);
    o.u16(24);
    o.u32(0);
    o.u32(uint32_t(stride(w) * h));
    o.i32(kPelsPerMeter);
    o.i32(kPelsPerMeter);
    o.u32(0);
    o.u32(0);
    QByteArray &b = o.data();
    const qsizetype start = b.size();
    // The zero fill also sets the padding bytes at the row ends, which the pixel loop never
    // writes.
    b.resize(start + qsizetype(stride(w)) * h, '\0');
    for (int y = 0; y < h; ++y) {
        // The positive height in the header means bottom-up rows, so the image's last row goes
        // first.
        const uchar *src = img.constScanLine(h - 1 - y);
        char *dst = b.data() + start + qsizetype(y) * stride(w);
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = char(src[3 * x + 2]);
            dst[3 * x + 1] = char(src[3 * x + 1]);
            dst[3 * x + 2] = char(src[3 * x]);
        }
    }
    return b;
}

// Reads back what dib() writes: off is where the 40-byte header starts, end the end of the record
// holding it. Other depths, compressed data and top-down bitmaps (negative height) give nullopt.
std::optional<QImage> readdib(const QByteArray &b, qsizetype off, qsizetype end)
{
    if (off < 0 || off + kDibHeader > end || rd32(b, off) != kDibHeader)
        return std::nullopt;
    const int w = int(rd32(b, off + 4));
    const int h = int(rd32(b, off + 8));
    if (w <= 0 || h <= 0 || rd16(b, off + 14) != 24 || rd32(b, off + 16) != 0)
        return std::nullopt;
    const qsizetype bits = off + kDibHeader;
    if (bits + qsizetype(stride(w)) * h > end)
        return std::nullopt;
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        const char *src = b.constData() + bits + qsizetype(h - 1 - y) * stride(w);
        uchar *dst = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = uchar(src[3 * x + 2]);
            dst[3 * x + 1] = uchar(src[3 * x + 1]);
            dst[3 * x + 2] = uchar(src[3 * x]);
        }
    }
    return img;
}

std::optional<QImage> readwmf(const QByteArray &b)
{
    if (b.size() < 22 + 18)
        return std::nullopt;
    // The placeable header's checksum is the XOR of its first ten 16-bit words, stored in the word
    // after them.
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= rd16(b, 2 * i);
    if (sum != rd16(b, 20))
        return std::nullopt;
    const qsizetype head = 22;
    // The header length is 9 words, and the file length, also in words, leaves out the 22
    // placeable bytes.
    if (rd16(b, head + 2) != 9 || qsizetype(rd32(b, head + 6)) * 2 != b.size() - head)
        return std::nullopt;
    std::optional<QImage> img;
    qsizetype off = head + 18;
    while (off + 6 <= b.size()) {
        const qsizetype size = qsizetype(rd32(b, off)) * 2;
        // A record is at least its size and function number, 6 bytes; a smaller size, such as 0,
        // would keep the loop in place.
        if (size < 6 || off + size > b.size())
            return std::nullopt;
        const uint16_t fn = rd16(b, off + 4);
        if (fn == 0)
            return off + size == b.size() ? img : std::nullopt;
        // The DIB follows the size and function (6 bytes), the raster operation (4), the colour
        // usage (2) and eight 16-bit coordinates (16). A later bitmap record replaces the result
        // of an earlier one.
        if (fn == kMetaStretchDib)
            img = readdib(b, off + 6 + 4 + 2 + 16, off + size);
        off += size;
    }
    return std::nullopt;
}

std::optional<QImage> reademf(const QByteArray &b)
{
    if (b.size() < 88 || rd32(b, 0) != kEmrHeader || rd32(b, 40) != kEmfSignature ||
        qsizetype(rd32(b, 48)) != b.size())
        return std::nullopt;
    std::optional<QImage> img;
    qsizetype off = 0;
    uint32_t records = 0;
    while (off + 8 <= b.size()) {
        const uint32_t type = rd32(b, off);
        const qsizetype size = rd32(b, off + 4);
        if (size < 8 || size % 4 != 0 || off + size > b.size())
            return std::nullopt;
        // The header is itself the first record, so it counts towards the total compared at the
        // end record.
        ++records;
        if (type == kEmrStretchDibits && size >= 80) {
            // The bitmap header's offset is relative to the record's start, not the file's.
            const qsizetype bmi = rd32(b, off + 48);
            img = readdib(b, off + bmi, off + size);
        }
        if (type == kEmrEof)
            return off + size == b.size() && records == rd32(b, 52) ? img : std::nullopt;
        off += size;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> wmfbytes(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // WMF coordinates are signed 16-bit, so a larger image can't be written in this format.
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767)
        return std::nullopt;
    const QByteArray bits = dib(image);
    Out o;
    // Placeable header: 96 units per inch, so the bounding box is in pixels.
    o.u32(kPlaceableKey);
    o.u16(0);
    o.i16(0);
    o.i16(0);
    o.i16(w);
    o.i16(h);
    o.u16(96);
    o.u32(0);
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= rd16(o.data(), 2 * i);
    o.u16(sum);

    // WMF sizes count 16-bit words. A 1 x 1 image has a DIB of 44 bytes, so this record takes (28
    // + 44) / 2 = 36 words and the whole metafile 9 + 4 + 5 + 5 + 36 + 3 = 62.
    const uint32_t stretchwords = uint32_t((6 + 4 + 2 + 16 + bits.size()) / 2);
    const uint32_t totalwords = 9 + 4 + 5 + 5 + stretchwords + 3;
    o.u16(1);
    o.u16(9);
    o.u16(0x0300);
    o.u32(totalwords);
    o.u16(0);
    // The header's largest-record field; even for a 1 x 1 image the bitmap record is the longest.
    o.u32(stretchwords);
    o.u16(0);

    o.u32(4);
    o.u16(kMetaSetMapMode);
    o.u16(kMmAnisotropic);
    o.u32(5);
    o.u16(kMetaSetWindowOrg);
    o.i16(0);
    o.i16(0);
    o.u32(5);
    o.u16(kMetaSetWindowExt);
    // WMF records store their parameters in reverse, so height comes before width.
    o.i16(h);
    o.i16(w);

    o.u32(stretchwords);
    o.u16(kMetaStretchDib);
    o.u32(kSrcCopy);
    o.u16(0); // DIB_RGB_COLORS
    o.i16(h); // source height, width, y, x
    o.i16(w);
    o.i16(0);
    o.i16(0);
    o.i16(h); // destination height, width, y, x
    o.i16(w);
    o.i16(0);
    o.i16(0);
    o.bytes(bits);

    o.u32(3);
    o.u16(0); // META_EOF
    return o.data();
}

QByteArray emfbytes(const QImage &image)
{
    const int w = std::max(1, image.width());
    const int h = std::max(1, image.height());
    const QByteArray bits = dib(image);
    const uint32_t stretchsize = uint32_t(80 + bits.size());
    // Header, bitmap record and end record, in bytes; the header repeats this sum and reademf()
    // compares it with the real length.
    const uint32_t total = 88 + stretchsize + 20;
    // 96 dpi reference device: a 1920 x 1080 pixel screen of 508 x 286 mm.
    const auto hundredths = [](int px) { return int(px * 2540LL / 96); };
    Out o;
    o.u32(kEmrHeader);
    o.u32(88);
    o.i32(0);
    o.i32(0);
    o.i32(w - 1);
    o.i32(h - 1);
    o.i32(0);
    o.i32(0);
    // The frame is in hundredths of a millimetre and includes its last unit: 96 pixels are 2540
    // units, so the edge is 2539.
    o.i32(hundredths(w) - 1);
    o.i32(hundredths(h) - 1);
    o.u32(kEmfSignature);
    o.u32(0x10000);
    o.u32(total);
    o.u32(3); // records
    o.u16(1); // handles (index 0 is reserved)
    o.u16(0);
    o.u32(0);
    o.u32(0);
    o.u32(0);
    o.i32(1920);
    o.i32(1080);
    o.i32(508);
    o.i32(286);

    o.u32(kEmrStretchDibits);
    o.u32(stretchsize);
    o.i32(0);
    o.i32(0);
    o.i32(w - 1);
    o.i32(h - 1);
    o.i32(0); // destination x, y
    o.i32(0);
    o.i32(0); // source x, y, width, height
    o.i32(0);
    o.i32(w);
    o.i32(h);
    o.u32(80); // BITMAPINFO at 80, 40 bytes; bits after it
    o.u32(kDibHeader);
    o.u32(80 + kDibHeader);
    o.u32(uint32_t(bits.size() - kDibHeader));
    o.u32(0); // DIB_RGB_COLORS
    o.u32(kSrcCopy);
    o.i32(w);
    o.i32(h);
    o.bytes(bits);

    o.u32(kEmrEof);
    o.u32(20);
    o.u32(0);
    o.u32(16);
    // The end record closes with its own size again, as its last field.
    o.u32(20);
    return o.data();
}

// Data too short for the key also goes to reademf(), which refuses anything under 88 bytes.
std::optional<QImage> readmetafile(const QByteArray &bytes)
{
    if (bytes.size() >= 4 && rd32(bytes, 0) == kPlaceableKey)
        return readwmf(bytes);
    return reademf(bytes);
}

} // namespace korv
