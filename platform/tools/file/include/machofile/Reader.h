// Reads the headers of a Mach-O file, thin or universal, and describes it in the Mac's words.
//
// The reader asks its source only for the few bytes it needs (the magic, the architecture table of
// a universal file, the first bytes of each slice), checks every offset and count against the size
// of the source before it reads, and never allocates more than a fixed bound: a hostile or damaged
// file reads as "not Mach-O" or as a slice described as "data", never as a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace machofile {

// Bytes to read from: a file, or memory.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::uint64_t Size() const = 0;
  // Fills `out` from `offset`; false when the range is not wholly inside the source or cannot be read.
  virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

class MemorySource final : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// An open file descriptor, read with pread; the caller keeps it open and owns it.
class FileSource final : public Source {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  int fd_;
  std::uint64_t size_;
};

// A thin Mach-O header: what the description needs of it.
struct Header {
  std::uint32_t cputype = 0;
  std::uint32_t cpusubtype = 0;
  std::uint32_t filetype = 0;
};

// One entry of a universal file's architecture table; no header when the slice holds no thin
// Mach-O header inside the file.
struct Slice {
  std::uint32_t cputype = 0;
  std::uint32_t cpusubtype = 0;
  std::optional<Header> header;
};

struct Universal {
  std::vector<Slice> slices;  // in table order
};

struct NotMachO {};

using Reading = std::variant<NotMachO, Header, Universal>;

// A universal file lists at most this many architectures. A Java class file begins with the same
// magic, followed by its minor and major version where the count would be; a major version is never
// below 45, so a smaller count is never a class file.
inline constexpr std::uint32_t kMaxArchitectures = 44;

Reading Read(const Source& source);

// The Mac's name for a CPU type and subtype ("ppc7400", "x86_64"); an unknown pair gets a numeric
// name ("cputype (N) cpusubtype (M)").
std::string ArchName(std::uint32_t cputype, std::uint32_t cpusubtype);

// "Mach-O bundle x86_64": the file type and the architecture, with no word for the header's width.
std::string Describe(const Header& header);

// The lines `file` prints for a Mach-O reading, each ending in a newline, with `shownPath` as the
// file's name; empty for NotMachO.
std::string Describe(std::string_view shownPath, const Reading& reading);

}  // namespace machofile
