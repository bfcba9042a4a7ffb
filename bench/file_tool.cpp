// Runs the bundle's `file` and /bin/true on the same 1,000 Mach-O files, one whole process per file
// as the scans run it, and prints the time per run of both and their ratio (target: 1.2 at most).
//
// Usage: file_tool_bench PATH-TO-OUR-FILE [ROUNDS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/MachOFiles.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace machofiles;

namespace {

constexpr int kFiles = 1000;
constexpr double kTarget = 1.2;

// Thin and universal files, both byte orders and widths, as an Applications folder holds them.
std::string Sample(int i) {
  switch (i % 5) {
    case 0: return Thin(kX86_64, 3, kExecute, Width::Bits64, Order::Little);
    case 1: return Thin(kPPC, 0, kBundle);
    case 2: return FatOf(kExecute, {{kPPC, 0}, {kI386, 3}});
    case 3: return FatOf(kKextBundle, {{kI386, 3}, {kX86_64, 3}});
    default: return FatOf(kDylib, {{kPPC64, 0}, {kPPC, 10}, {kI386, 3}, {kX86_64, 3}}, Width::Bits64);
  }
}

// Seconds to run `program path` once for each path, one after the other, output discarded.
double RunAll(const std::string& program, const std::vector<std::string>& paths) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& path : paths) {
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s %s failed\n", program.c_str(), path.c_str());
      std::exit(1);
    }
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  return took.count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PATH-TO-OUR-FILE [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string ours = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  char pattern[] = "/tmp/wendrik-file-bench-XXXXXX";
  const fs::path folder = mkdtemp(pattern);
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back((folder / ("Sample " + std::to_string(i))).string());
    std::ofstream(paths.back(), std::ios::binary) << Sample(i);
  }

  // Rounds alternate between the two programs, so that a busy spell of the machine hits both.
  RunAll(ours, paths);  // warm the file cache
  std::vector<double> trueTimes, fileTimes;
  for (int r = 0; r < rounds; ++r) {
    trueTimes.push_back(RunAll("/bin/true", paths));
    fileTimes.push_back(RunAll(ours, paths));
  }
  fs::remove_all(folder);

  const double t = Median(trueTimes), f = Median(fileTimes), ratio = f / t;
  std::printf("%-22s%14s\n", "program", "per run (us)");
  std::printf("%-22s%14.1f\n", "/bin/true", t / kFiles * 1e6);
  std::printf("%-22s%14.1f\n", "file (Mach-O)", f / kFiles * 1e6);
  std::printf("%-22s%14.2f   (target: %.1f at most; %d files, median of %d rounds)\n", "file / true", ratio, kTarget,
              kFiles, rounds);
  std::printf("%s\n", ratio <= kTarget ? "target met" : "target NOT met");
  return 0;
}
