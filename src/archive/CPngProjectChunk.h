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

struct CReadResult
{
    Status status = Status::NotPng;
    QByteArray record;         // the project record when found
    qint64 chunkOffset = -1;   // where the project chunk starts (found or damaged)
};

// Walks the chunks of the PNG on `device` (open for reading, random access,
// positioned at the signature). Every chunk length is checked against the
// bytes really left before anything is read or skipped; only the project
// chunk's data is read, other chunks are skipped by seeking.
CReadResult Read(QIODevice& device);

// True when `head` (the first bytes of a file) starts with the PNG signature.
bool HasPngSignature(const QByteArray& head);

// The chunk that ends every PNG file (IEND with its CRC): the picture alone
// is the file up to the project chunk followed by this, which every reader
// takes even when the project chunk was damaged.
QByteArray EndChunk();

} // namespace CPngProjectChunk
