// The system's find-first / find-next service, one backend per platform.
#pragma once

#include "find_record.h"

// Files with these MS-DOS attributes are found as well as ordinary ones:
// hidden (2) and system (4). Directories and the volume label never are.
inline constexpr unsigned find_attributes = 6;

// Starts a search for `pattern` and fills `record` with the first match.
// Returns 0 on success, or a nonzero error code when nothing matches.
int find_first(const char* pattern, unsigned attributes, find_record* record);

// Fills `record` with the next match of the search it holds. Returns 0 on
// success, or a nonzero error code when no more files match, which also
// ends the search.
int find_next(find_record* record);
