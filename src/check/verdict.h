// SPDX-License-Identifier: MIT
// What a check finds of a listed file, from its figures as listed and now,
// and the words a report gives each verdict.
#pragma once

#include <cstddef>

#include "listing_format.h"

// A verdict on a listed file, and an audit's on a file found (moved: a
// listed file gone from its place, found elsewhere whole; added: a file
// the listing does not list); `verdict_count` counts them.
enum class verdict { ok, changed, damaged, missing, unreadable, moved, added, verdict_count };
inline constexpr std::size_t verdict_count = static_cast<std::size_t>(verdict::verdict_count);

// Each verdict's word in a report and its summary, in the order of `verdict`.
inline constexpr const char* verdict_words[] = {"OK",         "CHANGED", "DAMAGED", "MISSING",
                                                "UNREADABLE", "MOVED",   "NEW"};
static_assert(sizeof verdict_words / sizeof verdict_words[0] == verdict_count,
              "each verdict has its word");

// The verdict on a file listed with `listed` whose figures are `now` (both
// as printed_stamp gives them): ok when its length and CRC-32 are as
// listed, whatever its date; damaged when they differ but its date and
// time are as listed, or as a copy leaves them (2 seconds apart, as a FAT
// disk rounds a time, an hour apart, as a change of daylight saving time
// does, or both), as a failing disk or a bad copy leaves a file; changed
// when they differ and so does its date.
verdict judge(const file_figures& listed, const file_figures& now, bool written_after = false);
