#include "CAnsiCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <iconv.h>
#include <cerrno>
#include <cstring>
#include <vector>
#endif

namespace CAnsiCodePage {

namespace {

bool IsAscii(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

#ifndef Q_OS_WIN
// CP932 through iconv; returns false when this C library lacks the code page.
bool DecodeCp932(const QByteArray& bytes, QString& out)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Every CP932 byte gives at most one UTF-16 unit.
    std::vector<char> buffer(static_cast<size_t>(bytes.size()) * 2 + 4);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // An invalid or cut-off sequence: substitute and go on, as the
            // Windows conversion does.
            ++in;
            --inLeft;
            if (outLeft < 2)
                break;
            const char16_t replacement = 0x30FB; // KATAKANA MIDDLE DOT, as Windows uses for CP932
            std::memcpy(outPtr, &replacement, 2);
            outPtr += 2;
            outLeft -= 2;
        } else {
            break;
        }
    }
    iconv_close(cd);
    const size_t produced = buffer.size() - outLeft;
    out = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()),
                             static_cast<qsizetype>(produced / 2));
    return true;
}

// UTF-16 to CP932 through iconv; false when this C library lacks the code page.
bool EncodeCp932(const QString& text, QByteArray& out)
{
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Every UTF-16 unit gives at most two CP932 bytes.
    std::vector<char> buffer(static_cast<size_t>(text.size()) * 2 + 4);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16())));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if ((errno == EILSEQ || errno == EINVAL) && outLeft > 0) {
            // A character the code page lacks (or half a surrogate pair)
            // becomes "?", as the Windows conversion does; a pair counts once.
            const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
            const size_t skip = QChar::isHighSurrogate(unit) && inLeft >= 4 ? 4 : 2;
            in += skip;
            inLeft -= skip;
            *outPtr++ = '?';
            --outLeft;
        } else {
            break;
        }
    }
    iconv_close(cd);
    out = QByteArray(buffer.data(), static_cast<qsizetype>(buffer.size() - outLeft));
    return true;
}
#endif

} // namespace

QByteArray Encode(const QString& text)
{
#ifdef Q_OS_WIN
    const int bytes = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text.utf16()),
                                          int(text.size()), nullptr, 0, nullptr, nullptr);
    QByteArray out(bytes, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text.utf16()), int(text.size()),
                        out.data(), bytes, nullptr, nullptr);
    return out;
#else
    QByteArray out;
    if (EncodeCp932(text, out))
        return out;
    QStringEncoder encoder("Shift_JIS");
    if (encoder.isValid())
        return encoder.encode(text);
    // Without any Japanese converter only ASCII survives.
    out.reserve(text.size());
    for (QChar c : text)
        out.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    return out;
#endif
}

QString Decode(const QByteArray& bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
#ifdef Q_OS_WIN
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString out(units, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(out.data()), units);
    return out;
#else
    QString out;
    if (DecodeCp932(bytes, out))
        return out;
    // Without iconv's CP932, Qt's Shift_JIS decoder (when built with ICU) is the
    // nearest; as a last resort keep the bytes visible as Latin-1.
    QStringDecoder decoder("Shift_JIS");
    if (decoder.isValid())
        return decoder.decode(bytes);
    return QString::fromLatin1(bytes);
#endif
}

} // namespace CAnsiCodePage
