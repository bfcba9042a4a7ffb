// Property lists made by code for tests, in either format.
#pragma once

#include <plist/plist.h>

#include <map>
#include <string>

namespace machine::testing {

enum class Format { Xml, Binary };

// The bytes of a property list: a dictionary holding `strings`, plus `extra` items given to it
// (each freed with the dictionary).
inline std::string PlistBytes(const std::map<std::string, std::string>& strings, Format format,
                              const std::map<std::string, plist_t>& extra = {}) {
  plist_t dict = plist_new_dict();
  for (const auto& [key, value] : strings) plist_dict_set_item(dict, key.c_str(), plist_new_string(value.c_str()));
  for (const auto& [key, value] : extra) plist_dict_set_item(dict, key.c_str(), value);
  char* data = nullptr;
  uint32_t length = 0;
  if (format == Format::Xml) {
    plist_to_xml(dict, &data, &length);
  } else {
    plist_to_bin(dict, &data, &length);
  }
  std::string out(data, length);
  if (format == Format::Xml) {
    plist_to_xml_free(data);
  } else {
    plist_to_bin_free(data);
  }
  plist_free(dict);
  return out;
}

}  // namespace machine::testing
