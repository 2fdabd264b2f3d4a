#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

class QIODevice;

// A chunk the writer adds after the image data: four letters and the data.
struct CPngChunk
{
    QByteArray type;
    QByteArray data;
};

// A run of image rows filtered and deflated on its own (EncodeRows): a piece
// of a PNG file's image data that CPngWriter joins to the pieces before it.
// Pieces hold no reference into earlier rows, so they can be made on several
// threads at once and joined in order.
struct CPngRows
{
    // Raw deflate blocks, not final, ending on a byte boundary.
    QByteArray deflated;
    // Adler-32 and byte count of the filtered rows (filter byte included).
    quint32 adler = 1;
    qint64 length = 0;
    int rows = 0;
    int width = 0;
    bool alpha = false;
    bool failed = false;
};

// A PNG encoder for the image export of whole canvases: 8-bit RGB for opaque
// images, 8-bit RGBA for images with alpha. Rows are filtered with the
// cheaper of "Sub" and "Up" (the first row of a piece with "Sub") and
// deflated at a fast level as they come, so a large canvas needs no second
// copy of its pixels, rows can be written while later ones are still being
// painted, pieces of one image can be encoded in parallel, and no exhaustive
// filter search is spent. The files are ordinary PNG files any reader opens.
class CPngWriter
{
public:
    // Accepts Format_RGB32 (written without alpha), Format_ARGB32 and
    // Format_ARGB32_Premultiplied (written with straight alpha); other
    // formats are converted first. The image's dots per metre become the
    // file's resolution; `trailing` chunks follow the image data. False when
    // the device refused a write.
    [[nodiscard]] static bool Write(const QImage& image, QIODevice& device, const std::vector<CPngChunk>& trailing = {});

    CPngWriter(QIODevice& device, int width, int height, bool alpha);
    ~CPngWriter();
    CPngWriter(const CPngWriter&) = delete;
    CPngWriter& operator=(const CPngWriter&) = delete;

    // The resolution written by Begin (a pHYs chunk in dots per metre); none
    // when not set or not positive.
    void SetDotsPerMeter(int x, int y);
    // Chunks Finish writes between the image data and the end.
    void AddTrailingChunk(CPngChunk chunk);

    // Writes the signature and header; false on a write error.
    bool Begin();
    // Appends rows first .. last - 1 of `rows` (one of the three formats
    // above, the writer's width), continuing where the last call ended.
    [[nodiscard]] bool WriteRows(const QImage& rows, int first, int last);
    // Filters and deflates rows first .. last - 1 of `image` (one of the
    // three formats above) as RGBA when `alpha`, else RGB. Any thread.
    static CPngRows EncodeRows(const QImage& image, int first, int last, bool alpha);
    // Appends a piece EncodeRows made for this writer's width and alpha.
    [[nodiscard]] bool WriteEncodedRows(const CPngRows& piece);
    // Ends the compressed data and the file; false when any step failed or
    // fewer rows than the height were written.
    [[nodiscard]] bool Finish();

private:
    struct CState;
    bool Chunk(const char type[4], const unsigned char* data, size_t size);
    bool Put(const unsigned char* data, size_t size);
    // Adds bytes of the zlib stream; full IDAT chunks are written as they fill.
    bool AddImageData(const unsigned char* data, size_t size);

    QIODevice& m_device;
    int m_width;
    int m_height;
    bool m_alpha;
    int m_rowsWritten = 0;
    bool m_failed = false;
    int m_dotsPerMeterX = 0;
    int m_dotsPerMeterY = 0;
    std::vector<CPngChunk> m_trailing;
    bool m_begun = false;
    quint32 m_adler = 1;            // of every filtered byte so far
    std::vector<unsigned char> m_idat;   // image data not yet written
};
