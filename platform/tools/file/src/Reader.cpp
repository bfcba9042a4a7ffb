/*
 * Read takes at most a header's worth of bytes from the start of the source and tells thin from
 * universal by the magic read big-endian. For a universal file it reads the whole architecture
 * table in one call, then the head bytes of each slice, which ParseThin turns into a Header. Every
 * read goes through Source::ReadAt, which refuses ranges outside the source, into fixed-size stack
 * arrays. A bad count or offset therefore ends as NotMachO or a slice with no header. Describe
 * maps CPU pairs to names through kArchs and file types to words through kKinds.
 */
#include "machofile/Reader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace machofile {

namespace {

constexpr std::uint32_t kMagic32 = 0xfeedface;
constexpr std::uint32_t kMagic64 = 0xfeedfacf;
// A little-endian header's magic, read big-endian, gives these swapped values, so one Big32 of the
// first four bytes tells both the width and the byte order.
constexpr std::uint32_t kCigam32 = 0xcefaedfe;  // the same headers written little-endian
constexpr std::uint32_t kCigam64 = 0xcffaedfe;
constexpr std::uint32_t kFatMagic = 0xcafebabe;  // universal headers are always big-endian
constexpr std::uint32_t kFatMagic64 = 0xcafebabf;

// Both thin header sizes fit in the kHeaderSize64 buffer that HeadBytes fills.
constexpr std::size_t kHeaderSize32 = 28;
constexpr std::size_t kHeaderSize64 = 32;
constexpr std::size_t kFatHeaderSize = 8;
constexpr std::size_t kFatArchSize32 = 20;  // cputype, cpusubtype, offset, size, align
constexpr std::size_t kFatArchSize64 = 32;  // cputype, cpusubtype, offset64, size64, align, reserved

// kAbi64 is or'ed into a cputype to mark 64-bit variants in kArchs. ArchName clears the feature
// bits from a subtype before the lookup, so a subtype of 0x80000002 matches as 2.
constexpr std::uint32_t kAbi64 = 0x01000000;
constexpr std::uint32_t kAbi64_32 = 0x02000000;
constexpr std::uint32_t kSubtypeFeatureBits = 0xff000000;

// The bytes fe ed fa ce give 0xfeedface here, and 0xcefaedfe through Little32.
std::uint32_t Big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint32_t Little32(const std::uint8_t* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}
std::uint64_t Big64(const std::uint8_t* p) { return std::uint64_t{Big32(p)} << 32 | Big32(p + 4); }

// A thin header from the bytes at its start, which may be fewer than a header needs.
std::optional<Header> ParseThin(std::span<const std::uint8_t> bytes) {
  // Fewer than four bytes cannot hold a magic.
  if (bytes.size() < 4) return std::nullopt;
  std::size_t size;
  bool big;
  switch (Big32(bytes.data())) {
    case kMagic32: size = kHeaderSize32; big = true; break;
    case kMagic64: size = kHeaderSize64; big = true; break;
    case kCigam32: size = kHeaderSize32; big = false; break;
    case kCigam64: size = kHeaderSize64; big = false; break;
    default: return std::nullopt;
  }
  // A cut-off header, such as 20 bytes after a 64-bit magic, gives no header, so a slice holding
  // it is described as data.
  if (bytes.size() < size) return std::nullopt;
  // Offsets 4, 8 and 12 hold cputype, cpusubtype and filetype in the byte order the magic chose.
  auto word = [&](std::size_t at) { return big ? Big32(&bytes[at]) : Little32(&bytes[at]); };
  return Header{word(4), word(8), word(12)};
}

// Up to a header's worth of bytes at `offset`, no more than `limit`; empty when they cannot be read.
std::span<const std::uint8_t> HeadBytes(const Source& source, std::uint64_t offset, std::uint64_t limit,
                                        std::array<std::uint8_t, kHeaderSize64>& buffer) {
  // n is the smaller of limit and 32. A slice limited to 10 bytes reads just those 10 and leaves
  // ParseThin to reject them. A failed read returns an empty span, which every caller treats as
  // too short.
  const std::size_t n = limit < buffer.size() ? static_cast<std::size_t>(limit) : buffer.size();
  if (!source.ReadAt(offset, std::span(buffer).first(n))) return {};
  return std::span(buffer).first(n);
}

// A universal file: the architecture table must fit in the file, and no slice may begin inside it.
std::optional<Universal> ReadUniversal(const Source& source, std::span<const std::uint8_t> head, bool wide) {
  if (head.size() < kFatHeaderSize) return std::nullopt;
  const std::uint32_t count = Big32(&head[4]);
  // Keeping the count at or below kMaxArchitectures also keeps count * entry within the table
  // array below.
  if (count == 0 || count > kMaxArchitectures) return std::nullopt;
  const std::size_t entry = wide ? kFatArchSize64 : kFatArchSize32;
  // This is computed in 64 bits: with 44 wide entries, tableEnd is 8 + 44 * 32 = 1416.
  const std::uint64_t tableEnd = kFatHeaderSize + std::uint64_t{count} * entry;
  std::array<std::uint8_t, kMaxArchitectures * kFatArchSize64> table;
  // A table running past the end of the source makes the file NotMachO rather than a partial
  // universal.
  if (!source.ReadAt(kFatHeaderSize, std::span(table).first(count * entry))) return std::nullopt;

  Universal universal;
  universal.slices.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* arch = &table[i * entry];
    const std::uint64_t offset = wide ? Big64(arch + 8) : Big32(arch + 8);
    const std::uint64_t size = wide ? Big64(arch + 16) : Big32(arch + 12);
    // A slice beginning inside the header or table rejects the whole file, not just the slice; an
    // offset of 0 would point back at the fat magic.
    if (offset < tableEnd) return std::nullopt;
    Slice slice{Big32(arch), Big32(arch + 4), std::nullopt};
    // A slice starting at or past the end of the file keeps no header. Otherwise the read is
    // capped at the bytes left in the file, so a size larger than the file still reads what
    // exists.
    if (offset < source.Size()) {
      const std::uint64_t inFile = source.Size() - offset;
      std::array<std::uint8_t, kHeaderSize64> buffer;
      slice.header = ParseThin(HeadBytes(source, offset, size < inFile ? size : inFile, buffer));
    }
    universal.slices.push_back(slice);
  }
  return universal;
}

struct ArchEntry {
  std::uint32_t cputype;
  std::uint32_t cpusubtype;
  std::string_view name;
};

constexpr std::uint32_t kX86 = 7, kPowerPC = 18, kArm = 12;

// ArchName searches this table in order and stops at the first match.
constexpr ArchEntry kArchs[] = {
    {kX86, 3, "i386"},
    {kX86, 4, "i486"},
    {kX86, 0x84, "i486SX"},
    {kX86, 5, "i586"},
    {kX86, 0x16, "pentpro"},
    {kX86, 0x36, "pentIIm3"},
    {kX86, 0x56, "pentIIm5"},
    {kX86, 0x0a, "pentium4"},
    {kX86 | kAbi64, 3, "x86_64"},
    {kX86 | kAbi64, 8, "x86_64h"},
    {kPowerPC, 0, "ppc"},
    {kPowerPC, 1, "ppc601"},
    {kPowerPC, 3, "ppc603"},
    {kPowerPC, 4, "ppc603e"},
    {kPowerPC, 5, "ppc603ev"},
    {kPowerPC, 6, "ppc604"},
    {kPowerPC, 7, "ppc604e"},
    {kPowerPC, 9, "ppc750"},
    {kPowerPC, 10, "ppc7400"},
    {kPowerPC, 11, "ppc7450"},
    {kPowerPC, 100, "ppc970"},
    {kPowerPC | kAbi64, 0, "ppc64"},
    {kPowerPC | kAbi64, 100, "ppc970-64"},
    {kArm, 0, "arm"},
    {kArm, 5, "armv4t"},
    {kArm, 6, "armv6"},
    {kArm, 7, "armv5"},
    {kArm, 8, "xscale"},
    {kArm, 9, "armv7"},
    {kArm, 10, "armv7f"},
    {kArm, 11, "armv7s"},
    {kArm, 12, "armv7k"},
    {kArm, 13, "armv8"},
    {kArm, 14, "armv6m"},
    {kArm, 15, "armv7m"},
    {kArm, 16, "armv7em"},
    {kArm | kAbi64, 0, "arm64"},
    {kArm | kAbi64, 1, "arm64v8"},
    {kArm | kAbi64, 2, "arm64e"},
    {kArm | kAbi64_32, 1, "arm64_32"},
    {6, 1, "m68k"},
    {11, 0, "hppa"},
    {13, 0, "m88k"},
    {14, 0, "sparc"},
    {15, 0, "i860"},
};

// This table is indexed by filetype. Describe rejects index 0 and anything past the end.
constexpr std::string_view kKinds[] = {
    "",  // no file type 0
    "object",
    "executable",
    "fixed virtual memory shared library",
    "core",
    "preload executable",
    "dynamically linked shared library",
    "dynamic linker",
    "bundle",
    "dynamically linked shared library stub",
    "dSYM companion file",
    "bundle",  // a kernel extension bundle
};

}  // namespace

bool MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  // The test subtracts rather than adds, so a huge offset plus a size cannot overflow and slip
  // past the bound.
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

bool FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  // The bound is the size the caller passed, not the file's current size.
  if (offset > size_ || out.size() > size_ - offset) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    // A short read carries on from where it stopped, and EINTR retries. A zero return means the
    // file ended before size_.
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // an error, or the file shrank
    done += static_cast<std::size_t>(n);
  }
  return true;
}

Reading Read(const Source& source) {
  std::array<std::uint8_t, kHeaderSize64> buffer;
  // The limit is the source's size, so a 3-byte file gives a 3-byte head and reads as NotMachO.
  const std::span<const std::uint8_t> head = HeadBytes(source, 0, source.Size(), buffer);
  if (head.size() < 4) return NotMachO{};
  const std::uint32_t magic = Big32(head.data());
  if (magic == kFatMagic || magic == kFatMagic64) {
    // A fat magic whose table fails is never retried as a thin header.
    if (std::optional<Universal> universal = ReadUniversal(source, head, magic == kFatMagic64)) return std::move(*universal);
    return NotMachO{};
  }
  if (std::optional<Header> header = ParseThin(head)) return *header;
  return NotMachO{};
}

std::string ArchName(std::uint32_t cputype, std::uint32_t cpusubtype) {
  // An unknown pair prints the masked subtype. The cputype is printed as signed, so 0xffffffff
  // shows as -1.
  const std::uint32_t subtype = cpusubtype & ~kSubtypeFeatureBits;
  for (const ArchEntry& arch : kArchs)
    if (arch.cputype == cputype && arch.cpusubtype == subtype) return std::string(arch.name);
  return "cputype (" + std::to_string(static_cast<std::int32_t>(cputype)) + ") cpusubtype (" +
         std::to_string(subtype) + ")";
}

std::string Describe(const Header& header) {
  // A filetype of 0 or 12 and above gives "filetype=N".
  std::string kind = header.filetype > 0 && header.filetype < std::size(kKinds)
                         ? std::string(kKinds[header.filetype])
                         : "filetype=" + std::to_string(header.filetype);
  return "Mach-O " + kind + " " + ArchName(header.cputype, header.cpusubtype);
}

std::string Describe(std::string_view shownPath, const Reading& reading) {
  const std::string path(shownPath);
  // A thin file makes one line. A universal file makes a count line, such as "f: Mach-O universal
  // binary with 2 architectures", then one tab-separated line per slice, with "data" where the
  // slice has no header.
  if (const Header* header = std::get_if<Header>(&reading)) return path + ": " + Describe(*header) + "\n";
  const Universal* universal = std::get_if<Universal>(&reading);
  if (!universal) return {};
  const std::size_t count = universal->slices.size();
  std::string out = path + ": Mach-O universal binary with " + std::to_string(count) +
                    (count == 1 ? " architecture\n" : " architectures\n");
  for (const Slice& slice : universal->slices) {
    out += path + " (for architecture " + ArchName(slice.cputype, slice.cpusubtype) + "):\t" +
           (slice.header ? Describe(*slice.header) : std::string("data")) + "\n";
  }
  return out;
}

}  // namespace machofile
