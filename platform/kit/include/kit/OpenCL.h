#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Object.h"

namespace kit {

class CLDeviceMBS : public fw::Object {
 public:
  std::string Name;
  std::string Vendor;
  int64_t DeviceType = 0;
};

struct OpenCLMBS {
  static constexpr int64_t kDeviceTypeCPU = 2;
  static constexpr int64_t kDeviceTypeGPU = 4;
  // The devices of the type mask; empty, never nil, when there is none or OpenCL is missing.
  static std::vector<fw::Ref<CLDeviceMBS>> AllDevices(int64_t deviceType);
};

}  // namespace kit

using kit::CLDeviceMBS;
using kit::OpenCLMBS;
