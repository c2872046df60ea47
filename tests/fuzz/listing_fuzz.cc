// SPDX-License-Identifier: MIT
// Fuzzes the check's reading of a listing: the input is a listing, checked
// on the fake system against two files. Whatever it holds, the check must
// end with a status it has, report nothing where it refuses the listing,
// and otherwise end with its summary; and every file line it reads must
// read back the same once formatted again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fake_platform.h"
#include "listing_format.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

std::string written;
bool gather(const char* bytes, std::size_t count) {
  written.append(bytes, count);
  return true;
}

// A line read, written again as what it was read as and read once more,
// reads back the same.
void reads_back(const std::string& line) {
  const listing_line read = read_line(line.data(), line.size());
  const std::string name(read.text, read.length);
  // Only a name that prints as it is, and that this system could hold,
  // reads back byte for byte.
  if (name.size() >= find_name_size) return;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return;
  if (read.kind == line_kind::folder || read.kind == line_kind::no_folder) {
    written.clear();
    write_named_line(gather, read.kind == line_kind::folder ? words_folder : words_no_folder,
                     name.data(), name.size());
    const listing_line reread = read_line(written.data(), written.size() - 1);
    require(reread.kind == read.kind && std::string(reread.text, reread.length) == name);
  }
  if (read.kind != line_kind::file) return;
  char again[line_size];
  const std::size_t length = format_file_line(again, name.c_str(), read.figures) - 1;
  const listing_line reread = read_line(again, length);
  require(reread.kind == line_kind::file && reread.length == read.length &&
          std::string(reread.text, reread.length) == name &&
          reread.figures.length == read.figures.length &&
          reread.figures.checksum == read.figures.checksum &&
          reread.figures.date == read.figures.date && reread.figures.time == read.figures.time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string listing(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= listing.size();) {
    const std::size_t end = std::min(listing.find('\n', start), listing.size());
    reads_back(listing.substr(start, end - start));
    start = end + 1;
  }
  fake_system system;
  system.files = {{"a.txt", "abc"}, {"b", ""}, {"list.txt", listing}};
  const fake_result checked = fake_check(system, {"list.txt"});
  require(checked.status >= 0 && checked.status <= 2);
  if (checked.status == 2) {
    require(checked.out.empty() && !checked.err.empty());
  } else {
    require(checked.out.rfind("Checked ") != std::string::npos && checked.out.back() == '\n');
  }
  return 0;
}
