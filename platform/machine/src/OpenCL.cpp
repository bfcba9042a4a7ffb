#include "machine/Machine.h"

#include <algorithm>
#include <dlfcn.h>

#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

namespace machine {

namespace {

// Sanity limits against a misbehaving driver.
constexpr cl_uint kMaxPlatforms = 64;
constexpr cl_uint kMaxDevicesPerPlatform = 256;
constexpr size_t kMaxInfoString = 4096;

using GetPlatformIDsFn = cl_int (*)(cl_uint, cl_platform_id*, cl_uint*);
using GetDeviceIDsFn = cl_int (*)(cl_platform_id, cl_device_type, cl_uint, cl_device_id*, cl_uint*);
using GetDeviceInfoFn = cl_int (*)(cl_device_id, cl_device_info, size_t, void*, size_t*);

struct Loader {
  void* handle = nullptr;
  GetPlatformIDsFn getPlatformIDs = nullptr;
  GetDeviceIDsFn getDeviceIDs = nullptr;
  GetDeviceInfoFn getDeviceInfo = nullptr;

  bool ok() const { return getPlatformIDs && getDeviceIDs && getDeviceInfo; }
};

template <typename Fn>
Fn Symbol(void* handle, const char* name) {
  return reinterpret_cast<Fn>(::dlsym(handle, name));
}

// Loaded once and never unloaded: drivers commonly do not survive dlclose.
const Loader& TheLoader() {
  static const Loader loader = [] {
    Loader l;
    for (const char* name : {"libOpenCL.so.1", "libOpenCL.so"}) {
      l.handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (l.handle) break;
    }
    if (!l.handle) return l;
    l.getPlatformIDs = Symbol<GetPlatformIDsFn>(l.handle, "clGetPlatformIDs");
    l.getDeviceIDs = Symbol<GetDeviceIDsFn>(l.handle, "clGetDeviceIDs");
    l.getDeviceInfo = Symbol<GetDeviceInfoFn>(l.handle, "clGetDeviceInfo");
    return l;
  }();
  return loader;
}

std::string InfoString(const Loader& cl, cl_device_id device, cl_device_info param) {
  size_t size = 0;
  if (cl.getDeviceInfo(device, param, 0, nullptr, &size) != CL_SUCCESS || size == 0) return {};
  size = std::min(size, kMaxInfoString);
  std::string s(size, '\0');
  if (cl.getDeviceInfo(device, param, size, s.data(), nullptr) != CL_SUCCESS) return {};
  s.resize(s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
  return s;
}

std::vector<OpenCLDevice> RealDevices(uint64_t typeMask) {
  std::vector<OpenCLDevice> out;
  const Loader& cl = TheLoader();
  if (!cl.ok()) return out;

  cl_uint platformCount = 0;
  if (cl.getPlatformIDs(0, nullptr, &platformCount) != CL_SUCCESS || platformCount == 0) return out;
  std::vector<cl_platform_id> platforms(std::min(platformCount, kMaxPlatforms));
  if (cl.getPlatformIDs(static_cast<cl_uint>(platforms.size()), platforms.data(), &platformCount) != CL_SUCCESS) {
    return out;
  }
  platforms.resize(std::min<size_t>(platforms.size(), platformCount));

  for (cl_platform_id platform : platforms) {
    cl_uint deviceCount = 0;
    // CL_DEVICE_NOT_FOUND (and any other error) just means nothing from this platform.
    if (cl.getDeviceIDs(platform, typeMask, 0, nullptr, &deviceCount) != CL_SUCCESS || deviceCount == 0) continue;
    std::vector<cl_device_id> devices(std::min(deviceCount, kMaxDevicesPerPlatform));
    if (cl.getDeviceIDs(platform, typeMask, static_cast<cl_uint>(devices.size()), devices.data(), &deviceCount) !=
        CL_SUCCESS) {
      continue;
    }
    devices.resize(std::min<size_t>(devices.size(), deviceCount));
    for (cl_device_id device : devices) {
      OpenCLDevice d;
      d.name = InfoString(cl, device, CL_DEVICE_NAME);
      d.vendor = InfoString(cl, device, CL_DEVICE_VENDOR);
      cl_device_type type = 0;
      if (cl.getDeviceInfo(device, CL_DEVICE_TYPE, sizeof type, &type, nullptr) == CL_SUCCESS) d.type = type;
      out.push_back(std::move(d));
    }
  }
  return out;
}

}  // namespace

bool OpenCLLoaderAvailable() { return TheLoader().ok(); }

std::vector<OpenCLDevice> OpenCLDevices(uint64_t typeMask) {
  try {
    const auto simulated = Profile::Current().AcceptedInt("opencl_gpus");
    if (!simulated) return RealDevices(typeMask);

    // The profile describes the GPUs: real GPU devices are not reported.
    std::vector<OpenCLDevice> out;
    if (typeMask & ~static_cast<uint64_t>(CL_DEVICE_TYPE_GPU)) {
      out = RealDevices(typeMask);
      std::erase_if(out, [](const OpenCLDevice& d) { return (d.type & CL_DEVICE_TYPE_GPU) != 0; });
    }
    if (typeMask & CL_DEVICE_TYPE_GPU) {
      for (int64_t i = 0; i < *simulated; ++i) {
        out.push_back({"Simulated GPU " + std::to_string(i), "Simulated", CL_DEVICE_TYPE_GPU});
      }
    }
    return out;
  } catch (...) {
    return {};
  }
}

}  // namespace machine
