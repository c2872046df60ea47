// SPDX-License-Identifier: MIT
#include "fixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Sets up what a test needs and runs a program inside it. Files are given a fixed modification
// time, so listings that print times can be compared as exact text. The runner forks, prepares the
// child's descriptors, folder and environment, then collects output, exit status and peak memory
// in the parent. Failures checked in the test process throw, while those checked in the forked
// child end it with a status from 125 to 127.
temp_folder::temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zeplorn-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

temp_folder::~temp_folder() {
  std::error_code ignored;
  // The error code overload reports a failed removal instead of throwing, since an exception
  // leaving a destructor would end the test process.
  std::filesystem::remove_all(path_, ignored);
}

std::time_t utc_time(int year, int month, int day, int hours, int minutes, int seconds) {
  std::tm moment{};
  moment.tm_year = year - 1900;
  moment.tm_mon = month - 1;
  moment.tm_mday = day;
  moment.tm_hour = hours;
  moment.tm_min = minutes;
  moment.tm_sec = seconds;
  // Unlike mktime, timegm reads the fields as UTC, so a TZ set by scoped_time_zone does not shift
  // the result.
  return timegm(&moment);
}

std::time_t default_file_time() { return utc_time(1991, 3, 15, 14, 5, 30); }

void write_file(const std::string& path, const std::string& contents, std::time_t modified) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
  }
  // The stream's block has closed the file by now; bytes flushed after this call would replace the
  // time with the current one.
  set_file_time(path, modified);
}

void make_entries_of_every_kind(const std::string& folder, const std::string& suffix) {
  const std::string at = folder + "/";
  write_file(at + "file" + suffix, "abc");
  write_file(at + ".hidden" + suffix, "abc");
  // Link targets are relative, so they resolve inside the folder. An entry that already exists
  // fails its call, so a suffix can be used once per folder.
  if (mkdir((at + "dir" + suffix).c_str(), 0755) != 0 ||
      mkfifo((at + "fifo" + suffix).c_str(), 0644) != 0 ||
      symlink(("file" + suffix).c_str(), (at + "link" + suffix).c_str()) != 0 ||
      symlink(("dir" + suffix).c_str(), (at + "dirlink" + suffix).c_str()) != 0 ||
      symlink("nowhere", (at + "dangling" + suffix).c_str()) != 0 ||
      symlink(("loop" + suffix).c_str(), (at + "loop" + suffix).c_str()) != 0)
    throw std::runtime_error("cannot make the entries in " + folder);
}

scoped_time_zone::scoped_time_zone(const char* zone) {
  const char* old = std::getenv("TZ");
  // Remembers an unset TZ apart from an empty one, so that the destructor restores either exactly.
  had_zone_ = old != nullptr;
  if (had_zone_) old_zone_ = old;
  setenv("TZ", zone, 1);
  tzset();
}

scoped_time_zone::~scoped_time_zone() {
  if (had_zone_)
    setenv("TZ", old_zone_.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

void set_file_time(const std::string& path, std::time_t modified) {
  const timespec times[2] = {{modified, 0}, {modified, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot set the time of " + path);
}

namespace {

// Takes over the descriptor and closes it. On a pipe, the end comes only once every copy of the
// write end is closed.
std::string read_all(int descriptor) {
  std::string text;
  char chunk[65536];
  ssize_t got;
  while ((got = read(descriptor, chunk, sizeof chunk)) > 0) text.append(chunk, got);
  close(descriptor);
  return text;
}

// The emulator that runs the program when it is built for another CPU,
// with `environment` handed to the program through it: set in the
// emulator's own, a library to preload would be loaded into the emulator.
// Empty when the program runs natively.
std::vector<std::string> emulator_command(const std::vector<std::string>& environment) {
  std::vector<std::string> command;
#ifdef ZEPLORN_EMULATOR
  const std::string words = ZEPLORN_EMULATOR;
  // For "a|b", end is 1 and then, with no separator left, the size 3; start becomes 4 and the loop
  // stops.
  for (std::size_t start = 0; start <= words.size();) {
    const std::size_t end = std::min(words.find('|', start), words.size());
    command.push_back(words.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& setting : environment) {
    command.push_back("-E");
    command.push_back(setting);
  }
#else
  (void)environment;
#endif
  return command;
}

}  // namespace

program_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const run_options& options) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int out = out_pipe[1];
    if (!options.stdout_path.empty())
      out = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // Only the standard three stay open, so that a limit on open files
    // counts the program's own.
    closefrom(3);
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("TZ", "UTC", 1);
    if (options.open_file_limit != 0) {
      const rlimit limit{options.open_file_limit, options.open_file_limit};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(125);
    }
    std::vector<std::string> command = emulator_command(options.environment);
    // putenv keeps the pointer itself, which stays valid because options outlives the exec.
    if (command.empty())
      for (const std::string& setting : options.environment)
        putenv(const_cast<char*>(setting.c_str()));
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails; _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  // The parent's copies of the write ends must go, or its reads would never see the end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  program_result result;
  // Both pipes are drained at once, so that a child filling one cannot
  // stall while the other is read.
  std::thread err_reader([&] { result.err = read_all(err_pipe[0]); });
  result.out = read_all(out_pipe[0]);
  err_reader.join();
  int status = 0;
  rusage usage{};
  // Waits only after both pipes are drained, since a child blocked on a full pipe would never
  // exit. One killed by a signal keeps the status -1.
  wait4(child, &status, 0, &usage);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.peak_memory_kib = usage.ru_maxrss;
  return result;
}
