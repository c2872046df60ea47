// SPDX-License-Identifier: MIT
#include "check/report.h"

#include <cstdint>
#include <cstring>

#include "check/audit.h"
#include "line_writer.h"
#include "listing_format.h"
#include "output.h"
#include "platform.h"

namespace {

// What the check has found, file by file.
struct tally_state {
  std::uint32_t files;
  std::uint32_t by_verdict[verdict_count];
  bool unlisted_folders;  // the audit could not look in every folder
};
tally_state tally;

// The verdicts a summary counts: an audit's too.
std::size_t verdicts_shown() {
  return auditing() ? verdict_count : static_cast<std::size_t>(verdict::moved);
}

// The summary so far, marked as cut short, for an interrupt to write
// after the verdicts gathered: its length is 0 while it is rewritten. Each
// count in it ends at its place in `count_ends` (the files', then each
// verdict's), where it goes up by one in place, as a verdict is counted,
// rather than the whole line being written again.
char cut_short[200];
volatile int cut_short_length = 0;
std::size_t count_ends[1 + verdict_count];
const char* line_end = "\n";  // the system's, which the interrupt writes as it is

// Writes the figure `shown` of `figures` as the listing prints it; a date
// with its time.
void put_figure(line_writer& out, figure shown, const file_figures& figures) {
  write_figure(out, shown, figures);
  if (shown != figure::date) return;
  out.blanks(gap);
  write_figure(out, figure::time, figures);
}

// Writes what differs between a file's figures as listed and now, as in
// "  length 12 -> 14, CRC-32 ...".
void put_differences(line_writer& out, const file_figures& listed, const file_figures& now) {
  const struct {
    bool differs;
    const char* label;
    figure shown;
  } differences[] = {
      {listed.length != now.length, "length ", figure::length},
      {listed.checksum != now.checksum, "CRC-32 ", figure::checksum},
      {listed.date != now.date || listed.time != now.time, "date ", figure::date},
  };
  const char* before = "  ";
  for (const auto& difference : differences) {
    if (!difference.differs) continue;
    out.text(before);
    out.text(difference.label);
    put_figure(out, difference.shown, listed);
    out.text(" -> ");
    put_figure(out, difference.shown, now);
    before = ", ";
  }
}

// Writes the summary, "Checked N: ...", in `line` (room for 200 bytes),
// its line ending in `end`; `cut` marks it as cut short, and `ends`, where
// not null, takes where each count ends.
std::size_t format_summary(char* line, bool cut, const char* end, std::size_t* ends = nullptr) {
  line_writer out{line};
  out.text("Checked ");
  out.decimal(tally.files);
  if (ends) ends[0] = out.length_from(line);
  if (cut) out.text(", cut short");
  out.text(": ");
  for (std::size_t said = 0; said < verdicts_shown(); ++said) {
    if (said > 0) out.text(", ");
    out.decimal(tally.by_verdict[said]);
    if (ends) ends[1 + said] = out.length_from(line);
    out.put(' ');
    out.text(verdict_words[said]);
  }
  out.text("; ");
  out.decimal(batch_without_figures());
  out.text(" without figures");
  out.text(end);
  return out.length_from(line);
}

// Adds one to the count in the summary so far that ends at `end`. Returns
// false where it needs a digit more.
bool count_up(std::size_t end) {
  for (std::size_t at = end; at-- > 0 && cut_short[at] != ' ';) {
    if (cut_short[at] != '9') {
      ++cut_short[at];
      return true;
    }
    cut_short[at] = '0';
  }
  return false;
}

// Writes the summary so far again, for an interrupt to write.
void rewrite_summary() {
  cut_short_length = 0;
  cut_short_length = static_cast<int>(format_summary(cut_short, true, line_end, count_ends));
}

}  // namespace

void report_count(verdict said) {
  ++tally.files;
  ++tally.by_verdict[static_cast<std::size_t>(said)];
  const int length = cut_short_length;
  cut_short_length = 0;
  if (length == 0 || !count_up(count_ends[0]) ||
      !count_up(count_ends[1 + static_cast<std::size_t>(said)]))
    return rewrite_summary();
  cut_short_length = length;
}

bool report_file(const entry& file, const block& files, verdict said, const char* words,
                 std::size_t moved_to) {
  write_printable(output_write, batch_text(files.folder_at), files.folder_length);
  write_printable(output_write, batch_text(file.name_at), file.name_length);
  char line[256];
  line_writer out{line};
  out.blanks(gap);
  out.text(verdict_words[static_cast<std::size_t>(said)]);
  if (said == verdict::moved) {
    out.blanks(gap);
    std::size_t length;
    const char* path = audit_path(moved_to, &length);
    if (!output_write(line, out.length_from(line)) || !write_printable(output_write, path, length))
      return false;
    return output_write("\n", 1);
  }
  if (said == verdict::unreadable) {
    // A device, or a path too long to open, has no words of the system's.
    if (words) {
      out.blanks(gap);
      out.text(words);
    } else if (file.error != 0) {
      out.blanks(gap);
      error_words(file.error, out.next, 100);
      out.next += std::strlen(out.next);
    }
  } else if (said != verdict::missing) {
    put_differences(out, file.listed, file.now);
  }
  out.put('\n');
  return output_write(line, out.length_from(line));
}

bool report_new() {
  std::size_t number = first_unlisted;
  for (audit_new next; (next = audit_next_new(&number)) != audit_new::none;) {
    std::size_t length;
    const char* path = audit_path(number, &length);
    if (next == audit_new::folder) {
      // Not every file could be looked at.
      tally.unlisted_folders = true;
      if (!write_named_line(output_write, words_no_folder, path, length)) return false;
      continue;
    }
    report_count(verdict::added);
    char line[32];
    line_writer out{line};
    out.blanks(gap);
    out.text(verdict_words[static_cast<std::size_t>(verdict::added)]);
    out.put('\n');
    if (!write_printable(output_write, path, length) || !output_write(line, out.length_from(line)))
      return false;
  }
  return true;
}

void report_begin() {
  tally = tally_state{};
  line_end = stdout_kind().line_end;
  rewrite_summary();
  on_interrupt(interrupt_text::last, cut_short, &cut_short_length);
}

void report_recount() { rewrite_summary(); }

void report_end() { cut_short_length = 0; }

bool report_summary() {
  char line[200];
  return output_write(line, format_summary(line, false, "\n"));
}

check_status report_status() {
  return tally.by_verdict[static_cast<std::size_t>(verdict::ok)] == tally.files &&
                 !tally.unlisted_folders
             ? check_all_ok
             : check_some_bad;
}

bool report_all_missing() {
  return tally.files > 0 &&
         tally.by_verdict[static_cast<std::size_t>(verdict::missing)] == tally.files;
}
