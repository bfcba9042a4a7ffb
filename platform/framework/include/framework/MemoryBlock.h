#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Object.h"
#include "framework/Property.h"

namespace fw {

// A block of bytes with typed access at byte offsets. Reads past the end raise OutOfBoundsException.
class MemoryBlock : public Object {
 public:
  explicit MemoryBlock(size_t size = 0);
  explicit MemoryBlock(std::vector<uint8_t> bytes);

  Property<bool> LittleEndian{true};

  size_t Size() const noexcept { return bytes_.size(); }
  uint8_t Byte(size_t offset) const;
  int16_t Short(size_t offset) const;
  int32_t Long(size_t offset) const;
  int64_t Int64Value(size_t offset) const;
  void SetLong(size_t offset, int32_t value);
  std::string StringValue(size_t offset, size_t length) const;
  const std::vector<uint8_t>& Bytes() const noexcept { return bytes_; }

 private:
  uint64_t ReadUnsigned(size_t offset, size_t width) const;
  std::vector<uint8_t> bytes_;
};

}  // namespace fw
