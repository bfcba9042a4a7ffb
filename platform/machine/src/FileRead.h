// Small file helpers shared by the machine sources.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace machine::internal {

enum class OverLimit {
  Fail,      // a file longer than the limit is treated as unreadable
  Truncate,  // keep the first `limit` bytes (procfs/sysfs files, whose size is not known up front)
};

// Reads a regular file (never a FIFO, device or folder, so it cannot block) up to `limit` bytes. When it cannot,
// `why` (if given) says why: the system's error, "is a folder", "is not a regular file" or "is larger than N bytes".
std::optional<std::string> ReadFileLimited(const std::string& path, std::size_t limit, OverLimit overLimit,
                                           std::string* why = nullptr);

// One line for the log, its control characters escaped (EscapedForLog): the system log and standard error, or the
// sink a test installed (SetLogForTesting). The lowest layer logs on its own, needing nothing above it.
void Log(const std::string& line);

std::string_view Trim(std::string_view s);

}  // namespace machine::internal
