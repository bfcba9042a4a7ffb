// Property lists made by code for tests, in either format.
#pragma once

#include <plist/plist.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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

// The bytes of a property list nested `levels` deep (the dictionary counts as one level): a dictionary holding
// `strings` and, from two levels on, the key "Nested" with arrays inside arrays, the innermost empty. Written here
// rather than by libplist, which cannot write or free a list nested far enough to matter. Texts must be ASCII.
inline std::string NestedPlistBytes(const std::map<std::string, std::string>& strings, int levels, Format format) {
  if (format == Format::Xml) {
    auto escaped = [](const std::string& text) {
      std::string out;
      for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
      return out;
    };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : strings)
      out += "\t<key>" + escaped(key) + "</key>\n\t<string>" + escaped(value) + "</string>\n";
    if (levels > 1) {
      out += "\t<key>Nested</key>\n\t";
      out.reserve(out.size() + 15 * static_cast<std::size_t>(levels) + 32);
      for (int i = 1; i < levels; ++i) out += "<array>";
      for (int i = 1; i < levels; ++i) out += "</array>";
      out += "\n";
    }
    return out + "</dict>\n</plist>\n";
  }

  // Binary: object 0 the dictionary, then its keys, its values, and the arrays, each holding the next. Offsets and
  // references are four bytes wide.
  auto be = [](uint64_t value, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  auto marker = [&](uint8_t type, uint64_t count) {
    return count < 15 ? std::string(1, static_cast<char>(type | count))
                      : std::string(1, static_cast<char>(type | 0x0F)) + "\x12" + be(count, 4);
  };
  auto ascii = [&](const std::string& text) {
    for (char c : text)
      if (static_cast<unsigned char>(c) >= 0x80) throw std::invalid_argument("ASCII texts only");
    return marker(0x50, text.size()) + text;
  };
  std::vector<std::pair<std::string, std::string>> entries(strings.begin(), strings.end());
  const bool nested = levels > 1;
  const uint64_t pairs = entries.size() + (nested ? 1 : 0);
  const uint64_t firstArray = 2 * pairs;  // the value of "Nested", right after the other values
  std::vector<std::string> objects;
  std::string dict = marker(0xD0, pairs);
  for (uint64_t i = 0; i < pairs; ++i) dict += be(1 + i, 4);
  for (uint64_t i = 0; i < pairs; ++i) dict += be(1 + pairs + i, 4);
  objects.push_back(dict);
  for (const auto& entry : entries) objects.push_back(ascii(entry.first));
  if (nested) objects.push_back(ascii("Nested"));
  for (const auto& entry : entries) objects.push_back(ascii(entry.second));
  if (nested) {
    for (int i = 1; i < levels; ++i)
      objects.push_back(i + 1 < levels ? marker(0xA0, 1) + be(firstArray + i, 4) : marker(0xA0, 0));
  }
  std::string out = "bplist00";
  std::string table;
  for (const std::string& object : objects) {
    table += be(out.size(), 4);
    out += object;
  }
  const uint64_t tableOffset = out.size();
  out += table;
  out += std::string(6, '\0') + "\x04\x04" + be(objects.size(), 8) + be(0, 8) + be(tableOffset, 8);
  return out;
}

}  // namespace machine::testing
