// Mach-O files made by code: thin headers in either byte order and width, and universal files
// (32- or 64-bit tables) whose slices are such headers. Tests and the benchmark of `file` use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace machofiles {

// CPU types and file types as the headers carry them.
inline constexpr std::uint32_t kI386 = 7, kX86_64 = 0x01000007, kPPC = 18, kPPC64 = 0x01000012,
                               kArm64 = 0x0100000c;
inline constexpr std::uint32_t kObject = 1, kExecute = 2, kDylib = 6, kBundle = 8, kKextBundle = 11;

enum class Order { Big, Little };
enum class Width { Bits32, Bits64 };

inline void Put32(std::string& out, std::uint32_t v, Order order) {
  for (int i = 0; i < 4; ++i) {
    const int shift = order == Order::Big ? 24 - 8 * i : 8 * i;
    out += static_cast<char>((v >> shift) & 0xff);
  }
}

inline void Put64(std::string& out, std::uint64_t v) {
  Put32(out, static_cast<std::uint32_t>(v >> 32), Order::Big);
  Put32(out, static_cast<std::uint32_t>(v), Order::Big);
}

// A thin header with no load commands, followed by a little padding as a real file would have.
inline std::string Thin(std::uint32_t cputype, std::uint32_t cpusubtype, std::uint32_t filetype,
                        Width width = Width::Bits32, Order order = Order::Big) {
  std::string out;
  Put32(out, width == Width::Bits64 ? 0xfeedfacf : 0xfeedface, order);
  for (std::uint32_t word : {cputype, cpusubtype, filetype, 0u, 0u, 0u}) Put32(out, word, order);
  if (width == Width::Bits64) Put32(out, 0, order);
  out.append(32, '\0');
  return out;
}

// One row of a universal file's table, as written, whatever it points at.
struct Entry {
  std::uint32_t cputype, cpusubtype;
  std::uint64_t offset, size;
};

inline std::string FatTable(std::uint32_t count, const std::vector<Entry>& entries, Width width = Width::Bits32) {
  std::string out;
  Put32(out, width == Width::Bits64 ? 0xcafebabf : 0xcafebabe, Order::Big);
  Put32(out, count, Order::Big);
  for (const Entry& e : entries) {
    Put32(out, e.cputype, Order::Big);
    Put32(out, e.cpusubtype, Order::Big);
    if (width == Width::Bits64) {
      Put64(out, e.offset);
      Put64(out, e.size);
      Put32(out, 6, Order::Big);  // alignment 2^6
      Put32(out, 0, Order::Big);
    } else {
      Put32(out, static_cast<std::uint32_t>(e.offset), Order::Big);
      Put32(out, static_cast<std::uint32_t>(e.size), Order::Big);
      Put32(out, 6, Order::Big);
    }
  }
  return out;
}

// A universal file whose slices are the given files, each at a 64-byte boundary, labelled with the
// CPU type and subtype of its own header.
struct Part {
  std::uint32_t cputype, cpusubtype;
  std::string contents;
};

inline std::string Fat(const std::vector<Part>& parts, Width width = Width::Bits32) {
  const std::size_t entry = width == Width::Bits64 ? 32 : 20;
  auto aligned = [](std::uint64_t n) { return (n + 63) / 64 * 64; };
  std::vector<Entry> entries;
  std::uint64_t offset = aligned(8 + parts.size() * entry);
  for (const Part& p : parts) {
    entries.push_back({p.cputype, p.cpusubtype, offset, p.contents.size()});
    offset = aligned(offset + p.contents.size());
  }
  std::string out = FatTable(static_cast<std::uint32_t>(parts.size()), entries, width);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    out.resize(entries[i].offset, '\0');
    out += parts[i].contents;
  }
  return out;
}

// A universal file of thin files of one file type, one per (cputype, cpusubtype).
inline std::string FatOf(std::uint32_t filetype, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& archs,
                         Width width = Width::Bits32) {
  std::vector<Part> parts;
  for (auto [cputype, cpusubtype] : archs) {
    const Width slice = (cputype & 0x01000000) ? Width::Bits64 : Width::Bits32;
    parts.push_back({cputype, cpusubtype, Thin(cputype, cpusubtype, filetype, slice)});
  }
  return Fat(parts, width);
}

}  // namespace machofiles
