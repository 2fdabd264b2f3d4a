/*
 * Reports the machine's physical memory and the process's address-space limit. Each function
 * returns 0 when the figure is unknown or there is no limit, so callers can treat 0 as "no
 * figure".
 */
#include "CSystemMemory.h"

#include <limits>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace CSystemMemory {

qint64 PhysicalBytes()
{
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return ::GlobalMemoryStatusEx(&status) ? static_cast<qint64>(status.ullTotalPhys) : 0;
#else
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // The product is formed in 64 bits: for example, 4194304 pages of 4096 bytes give 17179869184.
    return static_cast<qint64>(pages) * pageSize;
#endif
}

qint64 AddressSpaceLimit()
{
#ifdef Q_OS_WIN
    return 0;
#else
    struct rlimit limit;
    // A failed call or an unlimited limit both give 0.
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    // A limit above the largest qint64 also gives 0, rather than a negative number after the cast.
    if (limit.rlim_cur > static_cast<rlim_t>(std::numeric_limits<qint64>::max()))
        return 0;
    return static_cast<qint64>(limit.rlim_cur);
#endif
}

} // namespace CSystemMemory
