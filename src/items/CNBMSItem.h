#pragma once

#include "archive/CImageBudget.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

class CArchive;
class QIODevice;

// One picture of the picture store: a file in the store's instance folder
// (the original bytes, or PNG for pictures made from bitmaps), its original
// file stem and extension, and the decoded bitmap, which the store may
// release while no drawing shown uses it, and which the image budget drops
// when newer images need the room; it is decoded again on demand. Stored
// pictures are shared by the image items that show them and never change
// once filled.
class CNBMSItem
{
public:
    // Made by CNBMSMan::NewPicture.
    CNBMSItem(quint32 id, QString folder);
    CNBMSItem(const CNBMSItem&) = delete;
    CNBMSItem& operator=(const CNBMSItem&) = delete;

    quint32 GetId() const { return m_id; }
    const QString& GetStem() const { return m_stem; }
    const QString& GetExtension() const { return m_extension; }
    // The picture file: instance folder + "TMP" + id as 8 hex digits + the
    // extension (reduced to a safe form, see SafeExtension).
    QString GetFilePath() const;

    // Fill the picture and decode it; each answers whether the result is
    // usable (a decodable picture).
    // Copies the file (a PNG up to its picture's end, without a drawing it
    // carries); stem and extension come from its name. The file is weighed
    // first (FitsImageBudget), so a huge or fake picture is refused after
    // reading its header only. A picture that cannot be used leaves no file
    // in the store.
    bool FillFromFile(const QString& path);
    // Copies the stream's remaining bytes; stem and extension from `name`.
    bool FillFromStream(QIODevice& stream, const QString& name);
    // Saves `image` as PNG (extension ".png", stem "image").
    bool FillFromImage(const QImage& image);

    // Decodes the file, turning pictures with an EXIF orientation upright.
    bool Load();
    // True after a successful decode (and still so after Release).
    bool IsUsable() const { return m_usable; }
    bool IsLoaded() const { return m_bitmap.IsHeld(); }
    // The decoded picture, decoding the file again after a release; a null
    // image when the file is not decodable.
    QImage GetBitmap();
    // Drops the decoded picture; the file stays.
    void Release();

    // The picture record: word 0, stem, extension, int byte count, bytes.
    // Storing a picture that is not usable, reading a damaged record, or
    // bytes that do not decode raise the archive's generic error.
    void Serialize(CArchive& ar);

    // True when the picture on `in` (positioned at its start) may be taken:
    // the file is no larger than `budgetBytes`, its header names a picture
    // whose decoded size (4 bytes a pixel) fits `budgetBytes`. Reads the
    // header only.
    static bool FitsImageBudget(QIODevice& in, qint64 budgetBytes);

    // Extension as it may appear in a file name of the store: "." followed by
    // at most 16 ASCII letters or digits; anything else gives "".
    static QString SafeExtension(const QString& extension);
    // Stem and extension ("" or ".ext") of a file name, either separator.
    static void SplitName(const QString& name, QString& stem, QString& extension);

private:
    bool CopyStream(QIODevice& in, qint64 limit, const QByteArray& tail = QByteArray());

    quint32 m_id;
    QString m_folder;
    QString m_stem;
    QString m_extension;
    // Decodes the file; a null image when it does not decode.
    QImage Decode() const;

    CBudgetedImage m_bitmap;
    bool m_usable = false;
};
