// SPDX-License-Identifier: MIT
// MS-DOS gives no hints: its listing is as it always was, on standard
// output alone.
#include "hints.h"

void hint_arguments(int, const char* const*) {}

void hint_empty_listing(const char*, pattern_split) {}

void hint_check_arguments(int, const char* const*) {}

void hint_listing_option(const char*) {}

void hint_nothing_found(const char*, std::size_t) {}

void hint_tree_slip(const char*, pattern_split, const char*) {}

void hint_audit_pattern(const char*, const char*) {}
