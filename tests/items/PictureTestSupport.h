#pragma once

#include "items/CNBMSMan.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

namespace plexa::test {

// A picture store over a private temporary folder, installed as the
// application's store for the lifetime of the fixture.
class ScopedPictureStore
{
public:
    ScopedPictureStore() : store(std::make_unique<CNBMSMan>(temp.path()))
    {
        CNBMSMan::SetApplicationStore(store.get());
    }
    ~ScopedPictureStore()
    {
        CNBMSMan::SetApplicationStore(nullptr);
        store.reset();
    }
    QTemporaryDir temp;
    std::unique_ptr<CNBMSMan> store;
};

// Encodes `image` in `format` ("png", "jpeg", ...).
QByteArray EncodeImage(const QImage& image, const char* format);

// A JPEG of `image` carrying an EXIF orientation tag with `orientation`.
QByteArray JpegWithOrientation(const QImage& image, int orientation);

// An image of w x h in four solid quadrants: red, green (top), blue, white.
QImage Quadrants(int w, int h);

// Writes bytes to a file; false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);

// True when the two colours differ by at most `tolerance` in every channel.
bool NearColor(QRgb a, QRgb b, int tolerance = 40);

} // namespace plexa::test
