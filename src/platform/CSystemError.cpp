/*
 * Turns an operating-system error code into one of a fixed set of Japanese messages, using one
 * table for Windows GetLastError codes and another for POSIX errno values. Text scans the table
 * for the code and returns the text of the matching entry. Several codes share one text. LastText
 * asks LastCode for the calling thread's last code and passes it to Text. It must therefore run
 * before any other call that can overwrite errno or the last error.
 */
#include "CSystemError.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

namespace CSystemError {

namespace {

// One table row. The text is stored as UTF-8 and converted only when it is returned.
struct CEntry
{
    int code;
    const char* text;   // UTF-8
};

#ifdef Q_OS_WIN
constexpr CEntry kTexts[] = {
    {ERROR_FILE_NOT_FOUND, "そのようなファイルやディレクトリはありません"},
    {ERROR_PATH_NOT_FOUND, "そのようなファイルやディレクトリはありません"},
    {ERROR_ACCESS_DENIED, "許可されていません"},
    {ERROR_TOO_MANY_OPEN_FILES, "開かれたファイルが多すぎます"},
    {ERROR_DISK_FULL, "デバイスに空き容量がありません"},
    {ERROR_HANDLE_DISK_FULL, "デバイスに空き容量がありません"},
    {ERROR_WRITE_PROTECT, "読み取り専用のファイルシステムです"},
    {ERROR_SHARING_VIOLATION, "ファイルは別のプログラムが使用中です"},
    {ERROR_LOCK_VIOLATION, "ファイルは別のプログラムが使用中です"},
    {ERROR_FILE_EXISTS, "ファイルが既に存在します"},
    {ERROR_ALREADY_EXISTS, "ファイルが既に存在します"},
    {ERROR_FILENAME_EXCED_RANGE, "ファイル名が長すぎます"},
    {ERROR_DIRECTORY, "ディレクトリです"},
    {ERROR_NOT_ENOUGH_MEMORY, "メモリが足りません"},
    {ERROR_OUTOFMEMORY, "メモリが足りません"},
    {ERROR_CRC, "入出力エラーです"},
    {ERROR_NOT_READY, "デバイスの準備ができていません"},
    {ERROR_INVALID_HANDLE, "ファイルが開かれていません"},
};
#else
// EDQUOT is compiled in only where the platform defines it, so the table builds on systems without
// it.
constexpr CEntry kTexts[] = {
    {ENOENT, "そのようなファイルやディレクトリはありません"},
    {EACCES, "許可されていません"},
    {EPERM, "操作は許可されていません"},
    {EMFILE, "開かれたファイルが多すぎます"},
    {ENFILE, "開かれたファイルが多すぎます"},
    {ENOSPC, "デバイスに空き容量がありません"},
#ifdef EDQUOT
    {EDQUOT, "ディスク使用量の上限に達しました"},
#endif
    {EROFS, "読み取り専用のファイルシステムです"},
    {EIO, "入出力エラーです"},
    {EEXIST, "ファイルが既に存在します"},
    {EISDIR, "ディレクトリです"},
    {ENOTDIR, "ディレクトリではありません"},
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {EFBIG, "ファイルが大きすぎます"},
    {ELOOP, "シンボリックリンクは使えません"},
    {EBUSY, "デバイスまたはリソースが使用中です"},
    {ETXTBSY, "ファイルは使用中です"},
    {EXDEV, "別のファイルシステムへは移動できません"},
    {ENOTEMPTY, "ディレクトリが空ではありません"},
    {ENOMEM, "メモリが足りません"},
    {EINVAL, "引数が無効です"},
    {ENODEV, "そのようなデバイスはありません"},
    {ENXIO, "そのようなデバイスはありません"},
    {ESTALE, "ファイルはもう存在しません (NFS)"},
    {ETIMEDOUT, "接続がタイムアウトしました"},
    {EBADF, "ファイルが開かれていません"},
};
#endif

} // namespace

QString Text(int code)
{
    // Linear scan that returns on the first equal code. The tables are short and are read only
    // when a failure is reported.
    for (const CEntry& entry : kTexts) {
        if (entry.code == code)
            return QString::fromUtf8(entry.text);
    }
    // A code with no row keeps its number in the text, so an unknown code such as 12345 reads
    // "システムエラー (12345)".
    return QStringLiteral("システムエラー (%1)").arg(code);
}

int LastCode()
{
#ifdef Q_OS_WIN
    // GetLastError returns a DWORD. It is cast to int so both platforms share one signature.
    return int(::GetLastError());
#else
    return errno;
#endif
}

QString LastText()
{
    return Text(LastCode());
}

} // namespace CSystemError
