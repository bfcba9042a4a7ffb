#include "FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine::internal {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadFileLimited(const std::string& path, std::size_t limit, OverLimit overLimit) {
  if (path.empty()) return std::nullopt;
  // O_NONBLOCK keeps open() from waiting on a FIFO; the S_ISREG check below then rejects it.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (overLimit == OverLimit::Fail && st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > limit) {
    return std::nullopt;
  }

  std::string data;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    const std::size_t room = limit - data.size();
    if (static_cast<std::size_t>(n) > room) {
      if (overLimit == OverLimit::Fail) return std::nullopt;
      data.append(buf, room);
      break;
    }
    data.append(buf, static_cast<std::size_t>(n));
    if (data.size() == limit && overLimit == OverLimit::Truncate) break;
  }
  return data;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kSpace);
  return s.substr(first, last - first + 1);
}

}  // namespace machine::internal
