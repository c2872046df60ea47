// SPDX-License-Identifier: MIT
// Finding a file or a folder by how a listing prints it. Names print
// lossily: a byte that is not printable, a character that would drive a
// terminal, ill-formed UTF-8, a folder name that holds `\` on Linux, all
// print as something else, which the system cannot look up. So a listed
// name is found among its folder's names, by what each of them prints as,
// rather than opened by the text the listing gives.
#pragma once

#include <cstddef>

#include "find_record.h"

// The name `name` as a listing prints it, without the blanks that end it,
// which do not show: `name` itself where it prints as it is, else its
// printed form written in `room` (find_name_size bytes). Its length in
// `*length`.
const char* printed_name(const char* name, char* room, std::size_t* length);

// Finds the folder that the `length` bytes of `printed` name as a listing
// prints it, a folder at a time: each as it is where it is there, else
// the one among its parent's folders that prints so. Writes it in `real`
// (room for open_path_size bytes) and returns its length, or 0 where none
// prints so; `*within`, the search it was found in as its latest folder,
// or null where it was found by its path. The searches stay open, for
// the folder's own search to be made through them, until
// end_found_folder.
std::size_t find_folder(const char* printed, std::size_t length, char* real,
                        const folder_record** within);

// Ends the searches that found the folder find_folder found.
void end_found_folder();

// Looks for the file `path` names, in the folder found through `within`
// (or by its path, where null), as the system's search finds a name:
// without regard to case where the system ignores it. Returns true, with
// `*record` filled, where it is there.
bool find_named(const char* path, const folder_record* within, find_record* record);
