#pragma once

#include <QtGlobal>

// What the machine and the process limits allow in memory.
namespace CSystemMemory {

// Physical memory in bytes; 0 when it cannot be told.
qint64 PhysicalBytes();
// The process's address-space limit in bytes; 0 when there is none.
qint64 AddressSpaceLimit();

} // namespace CSystemMemory
