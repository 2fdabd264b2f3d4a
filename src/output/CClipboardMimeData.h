#pragma once

#include <QDateTime>
#include <QMimeData>
#include <QString>
#include <map>
#include <memory>

class CCData;

// The data of one copy as the clipboard offers it to any program. Nothing is
// rendered when the copy is made: each format is made the first time a
// reader asks for it (retrieveData) and kept for later requests. Offered:
//  - our own items: the canvas record of the copied drawing;
//  - image/png and application/x-qt-image: an opaque picture of the copied
//    items (of the whole canvas for a whole-canvas copy);
//  - text/uri-list: the same picture with alpha as a PNG file in a folder
//    private to this user, for programs that take files;
//  - image/svg+xml: the copied items as vectors, cut to their region.
// A format that cannot be made answers an empty value; the others still work.
class CClipboardMimeData : public QMimeData
{
    Q_OBJECT

public:
    static const QString kPngMime;
    static const QString kSvgMime;
    // Name of the picture file offered as text/uri-list (a fixed name in a
    // private folder: each copy replaces the file of the one before).
    static constexpr const char* kFileStem = "{1773164E-F2F4-4FFE-A876-4C57ACD8D14E}";

    // The drawing a copy puts on the clipboard, cleaned up as saving cleans
    // up: the canvas settings of `current` with its selected items in
    // selection order, all of them selected (wholeCanvas false), or with all
    // its items in z-order and the selection kept (wholeCanvas true). The
    // items are shared with `current`, never changed: items are cloned
    // before any edit, so the copy keeps what was copied.
    static std::shared_ptr<CCData> BuildClipboardData(const CCData& current, bool wholeCanvas);

    // The folder the picture file is written to: "プレクサ" under the user's
    // runtime folder (or cache folder when there is none), owner-only. Empty
    // when no such folder can be made; the file format then stays empty.
    static QString PrivateFileFolder();
    // The picture file inside `folder`.
    static QString PictureFilePath(const QString& folder);
    // Gives the picture file another name in the same folder (data that must
    // not overwrite the clipboard's file).
    void SetPictureFileName(const QString& name) { m_pictureFileName = name; }

    // What was last written to the picture file: every instance of this user
    // writes the same name, so a file is removed only while it is still the
    // one written here.
    struct CWrittenFile
    {
        QString path;
        QDateTime modified;
        qint64 size = -1;
    };
    // Removes the file when its size and time are still those recorded;
    // true when it was removed.
    static bool RemoveIfUnchanged(const CWrittenFile& written);

    // `fileFolder`: where the picture file goes (PrivateFileFolder() in the
    // editor; tests pass a folder of their own). `written`, when given, is
    // filled each time the file is written.
    CClipboardMimeData(std::shared_ptr<const CCData> drawing, QString fileFolder,
                       std::shared_ptr<CWrittenFile> written = nullptr);

    const std::shared_ptr<const CCData>& Drawing() const { return m_drawing; }

    // Makes every offered format now. At exit the clipboard may be handed to
    // a clipboard manager, which reads the formats while the program is
    // already taking down what rendering needs (the picture store, fonts);
    // rendered before, they are only handed over.
    void RenderAll() const;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QVariant Render(const QString& mimeType) const;
    QImage Picture(bool opaque) const;

    std::shared_ptr<const CCData> m_drawing;
    QString m_fileFolder;
    QString m_pictureFileName;     // empty: the clipboard's file name
    std::shared_ptr<CWrittenFile> m_written;
    // Formats rendered so far (an empty value for one that failed).
    mutable std::map<QString, QVariant> m_rendered;
};
