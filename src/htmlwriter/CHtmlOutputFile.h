#pragma once

#include "htmlwriter/CScriptMinifier.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>
#include <memory>

class QIODevice;

// The file an HTML page is written to: UTF-8 text gathered in a 16 KB buffer.
// Page markup goes through WriteRaw unchanged; script goes through WriteScript
// and the minifier, which joins it into lines of at most 1000 characters.
class CHtmlOutputFile
{
public:
    static constexpr qsizetype kBufferSize = 16384;

    CHtmlOutputFile();
    // Writes to a device the caller opened and keeps (used by tests and benchmarks).
    explicit CHtmlOutputFile(QIODevice& device);
    ~CHtmlOutputFile();

    CHtmlOutputFile(const CHtmlOutputFile&) = delete;
    CHtmlOutputFile& operator=(const CHtmlOutputFile&) = delete;

    // Creates (or truncates) the file at `path`; false when it cannot be opened.
    [[nodiscard]] bool Open(const QString& path);
    bool IsOpen() const { return m_device != nullptr; }

    // Completes any pending script line, then writes `text` as it is.
    void WriteRaw(QStringView text);
    // Bytes written as they are (the byte-order mark).
    void WriteBytes(const QByteArray& bytes);
    // Passes `text` through the minifier.
    void WriteScript(QStringView text);
    // Ends the script token in progress (a script part is complete).
    void EndScriptToken();
    // Ends the token in progress and writes the pending script line.
    void CompleteScriptLine();

    // Completes the script line, writes out the buffer and closes a file this
    // object opened. Answers false when any write failed.
    [[nodiscard]] bool Close();
    // True once a write to the device failed; later writes are skipped.
    bool HasError() const { return m_failed; }

private:
    void Buffer(QStringView text);
    void FlushBuffer();

    std::unique_ptr<QFile> m_file;
    QIODevice* m_device = nullptr;
    QByteArray m_buffer;
    QString m_lines;              // completed script lines not yet encoded
    CScriptMinifier m_minifier;
    bool m_failed = false;
};
