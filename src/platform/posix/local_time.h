// SPDX-License-Identifier: MIT
// A file's modification time as MS-DOS packs it, in the local time zone.
#pragma once

#include <time.h>

#include "search/dos_time.h"

// `modified`, in whole seconds since the epoch, packed in local time.
dos_date_time pack_local_time(time_t modified);
