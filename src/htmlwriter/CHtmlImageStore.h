#pragma once

#include <QString>

// Where the HTML writer puts the pictures a page uses: the export's image
// folder beside the page. Registration during the pre-pass asks it to write a
// picture and keeps the file name it answers.
class CHtmlImageStore
{
public:
    virtual ~CHtmlImageStore() = default;

    // Copies the picture at `sourcePath` into the folder (or finds an identical
    // file already there) and answers the file name used in the page; an empty
    // name when the picture could not be written. `preferredName` is normally
    // the picture's original file name (stem and extension).
    virtual QString WriteImage(const QString& sourcePath, const QString& preferredName) = 0;
};
