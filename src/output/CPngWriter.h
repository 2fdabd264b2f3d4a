#pragma once

#include <QImage>

class QIODevice;

// A PNG encoder for the image export of whole canvases: 8-bit RGB for opaque
// images, 8-bit RGBA for images with alpha. Rows are filtered with the
// cheaper of "Sub" and "Up" and deflated at a fast level as they are made,
// so a large canvas neither needs a second copy of its pixels nor the
// exhaustive filter search of a general-purpose encoder. The files are
// ordinary PNG files any reader opens.
namespace CPngWriter {

// Accepts Format_RGB32 (written without alpha), Format_ARGB32 and
// Format_ARGB32_Premultiplied (written with straight alpha); other formats
// are converted first. False when the device refused a write.
bool Write(const QImage& image, QIODevice& device);

} // namespace CPngWriter
