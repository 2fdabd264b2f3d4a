#pragma once

#include <QByteArray>

class QIODevice;

// The project record carried inside a PNG picture, so that an exported image
// opens again as the drawing it shows. The record sits in a private
// ancillary chunk "plPJ" just before IEND: ancillary (lowercase first
// letter), so every other reader skips it and shows the picture; private
// (lowercase second letter); and not safe to copy (uppercase fourth letter),
// because a program that edits the pixels would leave a drawing behind that
// no longer matches them.
//
// Chunk data: the 8-byte header "Plexa", 0, format 1, 0; then the project
// record exactly as a project file holds it. Nothing is compressed, so no
// claimed size is ever inflated into memory.
namespace CPngProjectChunk {

constexpr char kType[5] = "plPJ";
constexpr int kFormat = 1;
constexpr int kHeaderSize = 8;
// Larger records are neither written nor read (the chunk would dwarf the
// picture; a damaged length must not become a giant allocation).
constexpr qint64 kMaxRecordBytes = 256 * 1024 * 1024;

// The chunk's data for `record`; empty when the record is empty or too large.
QByteArray ChunkData(const QByteArray& record);

enum class Status {
    NotPng,      // no PNG signature
    NoProject,   // a PNG without the chunk
    Damaged,     // the chunk is cut off, oversized, fails its CRC or has a foreign header
    Found,
};

// The most chunks a walk looks at. Pictures made by any ordinary writer
// have far fewer (a picture of the largest size the image budget allows,
// in 8 KB data chunks, about 30,000); the bound keeps a file of countless
// tiny chunks from holding the window.
constexpr int kMaxChunks = 65536;

struct CReadResult
{
    Status status = Status::NotPng;
    QByteArray record;         // the project record when found
    qint64 chunkOffset = -1;   // where the project chunk starts (found or damaged)
    // Where the picture's bytes end: just after IEND, or -1 when the walk
    // did not reach it (a cut-off or malformed file, or too many chunks).
    qint64 endOffset = -1;
    // Where a walk stopped that met bytes which are no chunk (a bad type or
    // a length past the file's end) before IEND; -1 otherwise.
    qint64 stopOffset = -1;
};

// Walks the chunks of the PNG on `device` (open for reading, random access,
// positioned at the signature) in one pass, at most kMaxChunks of them.
// Every chunk length is checked against the bytes really left before
// anything is read or skipped, and every chunk type must be four ASCII
// letters (the first one IHDR); a walk that meets anything else stops. Only
// the project chunk's data is read, other chunks are skipped by seeking.
CReadResult Read(QIODevice& device);

// True when `head` (the first bytes of a file) starts with the PNG signature.
bool HasPngSignature(const QByteArray& head);

// The chunk that ends every PNG file (IEND with its CRC): the picture alone
// is the file up to the project chunk followed by this, which every reader
// takes even when the project chunk was damaged.
QByteArray EndChunk();

} // namespace CPngProjectChunk
