#pragma once

#include <QStringList>

// What the editor's command line asks for: a project to open, or the
// recovery of a drawing a crashed instance left behind ("/recover" followed
// by the snapshot's path).
struct CCommandLineInfo
{
    QString fileName;           // empty: a new drawing
    bool recover = false;
    QString recoverPath;
    // "--screenshot" followed by a PNG path: the window, once shown with the
    // drawing, is written there and the editor ends (the build's picture of
    // the editor for the desktop's software centre).
    QString screenshotPath;

    // `arguments` without the program name. "/recover" followed by another
    // argument wins and ends the parsing; otherwise the first argument that is
    // not an option (nor the path after "--screenshot") is the file.
    static CCommandLineInfo Parse(const QStringList& arguments);
};
