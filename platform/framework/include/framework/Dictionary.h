#pragma once

#include <any>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/Object.h"

namespace fw {

// Keys are texts compared as the framework compares text: ignoring case.
class Dictionary : public Object {
 public:
  bool HasKey(const std::string& key) const;
  void SetValue(const std::string& key, std::any value);
  // Raises KeyNotFoundException for an absent key.
  const std::any& Value(const std::string& key) const;
  void Remove(const std::string& key);
  size_t Count() const noexcept { return entries_.size(); }
  std::vector<std::string> Keys() const;

 private:
  static std::string Fold(const std::string& key);
  std::unordered_map<std::string, std::pair<std::string, std::any>> entries_;
};

}  // namespace fw
