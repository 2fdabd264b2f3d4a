#pragma once

#include "htmlwriter/CHtmlImageStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>

// The "plexa_images" folder beside an exported page. Pictures are copied into
// it under a name close to their original one; a picture whose bytes equal a
// file already in the folder (from this export or an earlier one) reuses that
// file, so exporting twice, or using one picture twice, adds no copies.
class CHtmlImageFolder : public CHtmlImageStore
{
public:
    static constexpr const char* kFolderName = "plexa_images";
    static constexpr qint64 kBlockSize = 65536;
    static constexpr int kMaxNumberedName = 9999;

    // `pagePath` is the page being written; the folder is created only when a
    // picture is written.
    explicit CHtmlImageFolder(const QString& pagePath);

    // The folder name used in image URLs ("plexa_images").
    static QString FolderName() { return QString::fromLatin1(kFolderName); }
    const QString& FolderPath() const { return m_folderPath; }

    QString WriteImage(const QString& sourcePath, const QString& preferredName) override;

    // Name for a picture: its stem and extension when both are plain ASCII
    // words ([A-Za-z0-9_.]); otherwise ".png" for the extension and
    // "PXI_" + date and time for the stem.
    static QString FileNameFor(const QString& preferredName, const QDateTime& now);

    // True once a picture could not be written into the folder (as opposed
    // to a source that could not be read): the page must not replace an
    // earlier one then.
    bool WriteFailed() const { return m_writeFailed; }

    // Clock for generated names (tests fix it).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    void IndexExistingFiles();
    // Name of a file in the folder with the same bytes as the open source.
    QString FindEqualFile(QIODevice& source, const QByteArray& firstBlock, qint64 size);
    bool FileEquals(const QString& name, QIODevice& source, const QByteArray& firstBlock,
                    qint64 size);
    // Creates `name` (never replacing a file) and copies the source into it.
    // Answers 1 when written, 0 when the name is taken, -1 on any other error.
    int CreateAndCopy(const QString& name, QIODevice& source, const QByteArray& firstBlock);

    QString m_folderPath;
    std::multimap<qint64, QString> m_sizeIndex;
    QByteArray m_firstBlock;     // the source's first block, kept while candidates are compared
    QByteArray m_sourceBlock;
    QByteArray m_fileBlock;
    std::function<QDateTime()> m_clock;
    bool m_writeFailed = false;
};
