#pragma once

#include <QtGlobal>

namespace pontelo::bench {

// This process's resident memory now, in MiB; 0 where /proc cannot tell.
double residentMiB();
// The descriptors this process holds open now.
qsizetype openDescriptors();

} // namespace pontelo::bench
