/*
 * Supplies Japanese for a fixed list of English words by exact, case-sensitive lookup, which is
 * why both "unknown" and "Unknown" are listed.
 */
#include "CQtGapTranslator.h"

#include <cstring>

namespace {

struct CWord
{
    const char* source;
    const char* japanese;   // UTF-8
};

constexpr CWord kWords[] = {
    {"Folder", "フォルダ"},
    {"File Folder", "ファイルフォルダ"},
    {"Drive", "ドライブ"},
    {"Shortcut", "ショートカット"},
    {"File", "ファイル"},
    {"%1 File", "%1 ファイル"},
    {"unknown", "不明"},
    {"Unknown", "不明"},
    {"Pages", "ページ"},
    {"Advanced", "詳細設定"},
};

} // namespace

// Context, disambiguation and count are ignored; an empty QString means no answer here, so other
// translators or the English text still apply.
QString CQtGapTranslator::translate(const char*, const char* sourceText, const char*, int) const
{
    if (!sourceText)
        return QString();
    for (const CWord& word : kWords) {
        if (std::strcmp(word.source, sourceText) == 0)
            return QString::fromUtf8(word.japanese);
    }
    return QString();
}
