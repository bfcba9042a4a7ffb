// The kit's exception for a native failure inside a kit call.
#pragma once

#include <string>

#include "framework/Object.h"

namespace kit {

// Raised by a kit operation when the native code it calls fails. `Message` says what failed, in
// words that can be shown to the user. Plug-ins raise it; the program catches it by type.
class __attribute__((visibility("default"))) NSExceptionMBS : public fw::RuntimeException {
 public:
  explicit NSExceptionMBS(std::string message = {});
  ~NSExceptionMBS() override;
  NSExceptionMBS(const NSExceptionMBS&);
  NSExceptionMBS& operator=(const NSExceptionMBS&);

  std::string ClassName() const override;
};

}  // namespace kit

using kit::NSExceptionMBS;
