#include "CHtmlOutputFile.h"

#include <QIODevice>
#include <QStringEncoder>

namespace {
// Completed script lines are encoded in batches of about this many characters.
constexpr qsizetype kLineBatch = 8192;
} // namespace

CHtmlOutputFile::CHtmlOutputFile()
{
    m_buffer.reserve(kBufferSize);
}

CHtmlOutputFile::CHtmlOutputFile(QIODevice& device)
    : m_device(&device)
{
    m_buffer.reserve(kBufferSize);
}

CHtmlOutputFile::~CHtmlOutputFile()
{
    // Closed unread only when the writer gave up on the file anyway.
    if (m_device)
        static_cast<void>(Close());
}

bool CHtmlOutputFile::Open(const QString& path)
{
    if (m_device)
        static_cast<void>(Close());   // the file left behind is abandoned
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_file = std::move(file);
    m_device = m_file.get();
    m_failed = false;
    return true;
}

void CHtmlOutputFile::WriteRaw(QStringView text)
{
    CompleteScriptLine();
    Buffer(text);
}

void CHtmlOutputFile::WriteBytes(const QByteArray& bytes)
{
    CompleteScriptLine();
    m_buffer += bytes;
    if (m_buffer.size() >= kBufferSize)
        FlushBuffer();
}

void CHtmlOutputFile::WriteScript(QStringView text)
{
    m_minifier.Feed(text, m_lines);
    if (m_lines.size() >= kLineBatch) {
        Buffer(m_lines);
        m_lines.resize(0);
    }
}

void CHtmlOutputFile::EndScriptToken()
{
    m_minifier.EndToken(m_lines);
}

void CHtmlOutputFile::CompleteScriptLine()
{
    m_minifier.Finish(m_lines);
    if (!m_lines.isEmpty()) {
        Buffer(m_lines);
        m_lines.resize(0);
    }
}

bool CHtmlOutputFile::Close()
{
    if (!m_device)
        return !m_failed;
    CompleteScriptLine();
    FlushBuffer();
    if (m_file) {
        m_file->close();
        if (m_file->error() != QFileDevice::NoError)
            m_failed = true;
        m_file.reset();
    }
    m_device = nullptr;
    return !m_failed;
}

void CHtmlOutputFile::Buffer(QStringView text)
{
    // Encode into the buffer's spare room directly; a whole UTF-16 text takes
    // at most three bytes per code unit in UTF-8.
    while (!text.isEmpty()) {
        const qsizetype room = kBufferSize - m_buffer.size();
        if (room < 4) {
            FlushBuffer();
            continue;
        }
        // Take as many code units as surely fit, without splitting a pair.
        qsizetype take = qMin(text.size(), room / 3);
        if (take < text.size() && take > 0 && text[take - 1].isHighSurrogate())
            --take;
        if (take == 0)
            take = qMin<qsizetype>(text.size(), 2);
        const QStringView part = text.first(take);
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + part.size() * 3);
        QStringEncoder encoder(QStringEncoder::Utf8);
        char* end = encoder.appendToBuffer(m_buffer.data() + old, part);
        m_buffer.resize(end - m_buffer.data());
        text = text.sliced(take);
        if (m_buffer.size() >= kBufferSize)
            FlushBuffer();
    }
}

void CHtmlOutputFile::FlushBuffer()
{
    if (m_buffer.isEmpty())
        return;
    if (m_device && !m_failed) {
        if (m_device->write(m_buffer) != m_buffer.size())
            m_failed = true;
    }
    m_buffer.truncate(0);         // keeps the capacity for the next block
}
