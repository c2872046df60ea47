// SPDX-License-Identifier: MIT
#include "local_time.h"

// Converts through localtime_r; if that fails, a year far below or above the MS-DOS range stands
// in, by the time's sign.
dos_date_time pack_local_time(time_t modified) {
  struct tm local;
  if (!localtime_r(&modified, &local))
    return pack_dos_date_time({modified < 0 ? 0 : 1000000, 1, 1, 0, 0, 0});
  // tm_year counts from 1900 and tm_mon from 0: 124 and 5 mean June 2024.
  return pack_dos_date_time({local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec});
}
