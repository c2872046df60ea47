// SPDX-License-Identifier: MIT
// The audit of a tree against its saved listing (zepcheck LISTING
// PATTERN): the files the pattern matches now that the listing does not
// list, each NEW, or where a listed file is gone, the file it MOVED to.
// The listing's paths are read under the pattern's folder where the two
// differ, so that a copy of a tree checks where it lies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "listing_format.h"

// Starts an audit of the files `pattern` matches, with room for the
// fingerprints of a few thousand listed files.
void audit_begin(const char* pattern);

// Ends the audit, or makes sure that none is under way.
void audit_end();

// True while an audit is under way.
bool auditing();

// Takes `read`, the next line of the listing, as the listing is read
// whole before any file is checked: the folder of each block (the
// listing's top folder, which the pattern's stands in for where the
// listing's folders do not lie under it, is what every block's folder
// begins with), and a fingerprint of each file it names, where there is
// room for it.
void audit_line(const listing_line& read);

// Where the audit stands once the listing, naming `named` files, has been
// read whole: ready for the look at the tree; to be read again from its
// first line, room now made for every file it names; or too long to
// audit.
enum class audit_reading { ready, again, too_many };
audit_reading audit_taken(std::size_t named);

// How the look at the tree ended.
enum class audit_walked { done, too_many };

// Looks at every file the pattern matches, reading none, and keeps those
// the listing does not list, in the order a listing would list them.
audit_walked audit_walk();

// Writes in `out` (room for `length` + open_path_size bytes) the folder
// where the files that the listing prints in the first `length` bytes of
// `folder` are now looked for, as printed: the same, where no audit is
// under way. Returns its length.
std::size_t audit_where(const char* folder, std::size_t length, char* out);

// How a listed file that is gone was looked for among the files unlisted.
enum class audit_pairing { none, found, output_lost };

// Looks among the files unlisted, in order, for the first not taken whose
// length and CRC-32 are those of `listed`, reading those of its length,
// and takes it: `*number` says which.
audit_pairing audit_pair(const file_figures& listed, std::size_t* number);

// Sets `*number` to the next file unlisted after `*number` (from
// `first_unlisted`) that no listed file took and that is no file of the
// check's own, or to the next folder below the pattern's that the look at
// the tree could not look in (unreadable, or its path too long), in the
// order a listing lists them. Returns which, or none when none is left.
enum class audit_new { none, file, folder };
inline constexpr std::size_t first_unlisted = ~std::size_t{0};
audit_new audit_next_new(std::size_t* number);

// The path of unlisted file or folder `number`, as the system named it.
const char* audit_path(std::size_t number, std::size_t* length);
