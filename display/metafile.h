#pragma once
// Windows metafiles of a picture: a placeable WMF (META_STRETCHDIB) and an enhanced metafile
// (EMR_STRETCHDIBITS), each holding the picture as a 24-bit DIB, plus a reader of exactly
// these files for checks.

#include <QByteArray>
#include <QImage>

#include <optional>

namespace korv {

// Nothing when the picture is larger than a WMF's 16-bit coordinates hold (32767 pixels).
std::optional<QByteArray> wmfbytes(const QImage &image);
QByteArray emfbytes(const QImage &image);

// The DIB of a metafile written above, with its header checked (key and checksum of a WMF,
// signature and sizes of an EMF, every record size inside the file); nothing otherwise.
std::optional<QImage> readmetafile(const QByteArray &bytes);

} // namespace korv
