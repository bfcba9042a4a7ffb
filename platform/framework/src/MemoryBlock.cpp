/*
 * A zero-filled or given byte buffer, read and written at byte offsets in the byte order
 * LittleEndian names at each call.
 */
#include "framework/MemoryBlock.h"

namespace fw {

MemoryBlock::MemoryBlock(size_t size) : bytes_(size, 0) {}
MemoryBlock::MemoryBlock(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

uint64_t MemoryBlock::ReadUnsigned(size_t offset, size_t width) const {
  // Offset is checked first and then width against the bytes left, so offset + width is never
  // computed and cannot overflow.
  if (offset > bytes_.size() || width > bytes_.size() - offset)
    throw OutOfBoundsException("MemoryBlock: " + std::to_string(width) + " bytes at offset " +
                               std::to_string(offset) + " lie outside its " + std::to_string(bytes_.size()) +
                               " bytes.");
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) {
    // The value is built from its most significant byte down, so a little-endian read starts at
    // the highest address. Bytes 01 02 read as 0x0201 little-endian and as 0x0102 big-endian.
    size_t index = LittleEndian ? offset + width - 1 - i : offset + i;
    v = (v << 8) | bytes_[index];
  }
  return v;
}

uint8_t MemoryBlock::Byte(size_t offset) const { return static_cast<uint8_t>(ReadUnsigned(offset, 1)); }
// The signed readers reinterpret the bits, so bytes FF FF read as Short -1.
int16_t MemoryBlock::Short(size_t offset) const { return static_cast<int16_t>(ReadUnsigned(offset, 2)); }
int32_t MemoryBlock::Long(size_t offset) const { return static_cast<int32_t>(ReadUnsigned(offset, 4)); }
int64_t MemoryBlock::Int64Value(size_t offset) const { return static_cast<int64_t>(ReadUnsigned(offset, 8)); }

void MemoryBlock::SetLong(size_t offset, int32_t value) {
  if (offset > bytes_.size() || 4 > bytes_.size() - offset)
    throw OutOfBoundsException("MemoryBlock: offset " + std::to_string(offset) + " lies outside the block.");
  auto u = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) {
    // Byte i holds bits 8i and up. It goes to offset + i when little-endian and to offset + 3 - i
    // when big-endian.
    size_t index = LittleEndian ? offset + i : offset + 3 - i;
    bytes_[index] = static_cast<uint8_t>(u >> (8 * i));
  }
}

std::string MemoryBlock::StringValue(size_t offset, size_t length) const {
  if (offset > bytes_.size() || length > bytes_.size() - offset)
    throw OutOfBoundsException("MemoryBlock: text outside the block.");
  // Bytes are copied as they are, zero bytes included.
  return std::string(reinterpret_cast<const char*>(bytes_.data() + offset), length);
}

}  // namespace fw
