#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The clipboard formats the program registers, by their registered names,
// with the MIME type each travels as through QMimeData. The two private
// formats have MIME types of their own; the three shell formats exist only
// where the platform offers them and keep the Windows format name.
namespace CClipboardFormats {

struct Format
{
    const char* registeredName;
    QString mimeType;
};

inline const QString kCDataMime = QStringLiteral("application/x-plexa-cdata");
inline const QString kCTextMime = QStringLiteral("application/x-plexa-ctext");

// Plain text as other programs exchange it: UTF-8, and the narrow CP932 forms
// some peers offer or ask for.
inline const QString kPlainTextUtf8Mime = QStringLiteral("text/plain;charset=utf-8");
inline const QString kPlainTextMime = QStringLiteral("text/plain");
inline const QStringList kNarrowTextMimes = {QStringLiteral("text/plain;charset=shift_jis"),
                                             QStringLiteral("text/plain;charset=cp932"),
                                             QStringLiteral("text/plain;charset=windows-31j")};

inline QString WindowsFormatMime(const char* name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}

inline std::array<Format, 5> All()
{
    return {{
        {"Plexa_CData_Clipboard_Format", kCDataMime},
        {"Plexa_CText_Clipboard_Format", kCTextMime},
        {"FileGroupDescriptorW", WindowsFormatMime("FileGroupDescriptorW")},
        {"FileContents", WindowsFormatMime("FileContents")},
        {"Shell IDList Array", WindowsFormatMime("Shell IDList Array")},
    }};
}

} // namespace CClipboardFormats
