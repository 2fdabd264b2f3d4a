/*
 * Fills Qt's font substitution table so that the Windows face names stored in drawings resolve to
 * installed faces, and reports which family a face name finally draws with. kTable pairs each
 * Windows name, in full-width Japanese and in Latin spelling, with a null-terminated list of
 * candidate families in order of preference. InstallSubstitutions reads the installed families
 * once per process and, for each table face that is not itself installed, registers the candidates
 * that are installed, in table order. DrawingFamily calls it before asking QFontInfo, so the
 * substitutions are in place before its query.
 */
#include "CTextFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <mutex>

namespace CTextFonts {

namespace {

// One row of kTable: a face name and the null-terminated list of families that may draw in its
// place.
struct CSubstitution
{
    const char16_t* face;
    const char16_t* const* candidates;
};

// Each candidate list ends with nullptr, which is what stops the loop in InstallSubstitutions; a
// list without it would run past its end.
constexpr const char16_t* kGothic[] = {u"Noto Sans CJK JP", u"Source Han Sans JP",
                                       u"IPAPGothic", u"VL PGothic", u"DejaVu Sans", nullptr};
constexpr const char16_t* kMonoGothic[] = {u"Noto Sans Mono CJK JP", u"Source Han Sans JP",
                                           u"IPAGothic", u"VL Gothic", u"DejaVu Sans Mono", nullptr};
constexpr const char16_t* kMincho[] = {u"Noto Serif CJK JP", u"Source Han Serif JP",
                                       u"IPAPMincho", u"Noto Sans CJK JP", u"DejaVu Serif", nullptr};
constexpr const char16_t* kMonoMincho[] = {u"Noto Serif CJK JP", u"IPAMincho",
                                           u"Noto Sans Mono CJK JP", u"DejaVu Serif", nullptr};
constexpr const char16_t* kSans[] = {u"Liberation Sans", u"Arimo", u"DejaVu Sans",
                                     u"Noto Sans CJK JP", nullptr};
constexpr const char16_t* kSerif[] = {u"Liberation Serif", u"Tinos", u"DejaVu Serif",
                                      u"Noto Serif CJK JP", nullptr};
constexpr const char16_t* kMono[] = {u"Liberation Mono", u"Cousine", u"DejaVu Sans Mono",
                                     u"Noto Sans Mono CJK JP", nullptr};

// Names are matched against the installed families without regard to case. The full-width Japanese
// spelling and the Latin spelling of a face each get their own row, so either spelling resolves on
// its own.
constexpr CSubstitution kTable[] = {
    {u"ＭＳ Ｐゴシック", kGothic},   {u"MS PGothic", kGothic},      {u"ＭＳ ゴシック", kMonoGothic},
    {u"MS Gothic", kMonoGothic},     {u"MS UI Gothic", kGothic},    {u"メイリオ", kGothic},
    {u"Meiryo", kGothic},            {u"Meiryo UI", kGothic},       {u"游ゴシック", kGothic},
    {u"Yu Gothic", kGothic},         {u"Yu Gothic UI", kGothic},    {u"ＭＳ Ｐ明朝", kMincho},
    {u"MS PMincho", kMincho},        {u"ＭＳ 明朝", kMonoMincho},   {u"MS Mincho", kMonoMincho},
    {u"游明朝", kMincho},            {u"Yu Mincho", kMincho},       {u"Arial", kSans},
    {u"Segoe UI", kSans},            {u"Tahoma", kSans},            {u"Verdana", kSans},
    {u"Times New Roman", kSerif},    {u"Georgia", kSerif},          {u"Courier New", kMono},
    {u"Consolas", kMono},
};

} // namespace

void InstallSubstitutions()
{
    // Once per process, on whichever thread first makes a text font.
    static std::once_flag installed;
    // call_once also makes concurrent first callers wait until the body has finished, so no caller
    // goes on with a half-filled substitution table.
    std::call_once(installed, [] {
        const QStringList families = QFontDatabase::families();
        for (const CSubstitution& entry : kTable) {
            const QString face = QString::fromUtf16(entry.face);
            if (families.contains(face, Qt::CaseInsensitive))
                continue;   // the real face is installed
            QStringList substitutes;
            for (const char16_t* const* c = entry.candidates; *c; ++c) {
                const QString candidate = QString::fromUtf16(*c);
                // Candidates keep their table order. For example, for MS PGothic with only
                // IPAPGothic and DejaVu Sans installed, the substitutes become those two, in that
                // order.
                if (families.contains(candidate, Qt::CaseInsensitive))
                    substitutes << candidate;
            }
            // A face with no installed candidate gets no entry and is left to the system's font
            // matching.
            if (!substitutes.isEmpty())
                QFont::insertSubstitutions(face, substitutes);
        }
    });
}

QString DrawingFamily(const QString& face)
{
    // An empty name returns at once, before the font database is touched.
    if (face.isEmpty())
        return QString();
    InstallSubstitutions();
    // QFontInfo reports the family actually resolved for the font, after substitution and system
    // matching, not the name that was asked for.
    return QFontInfo(QFont(face)).family();
}

} // namespace CTextFonts
