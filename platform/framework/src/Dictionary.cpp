/*
 * Keeps values under keys compared without case: every key is folded to lowercase for lookup,
 * while each entry also stores the spelling last used to set it, which Keys returns in the map's
 * order.
 */
#include "framework/Dictionary.h"

#include "framework/Text.h"

namespace fw {

std::string Dictionary::Fold(const std::string& key) { return Lowercase(key); }

bool Dictionary::HasKey(const std::string& key) const { return entries_.count(Fold(key)) != 0; }

void Dictionary::SetValue(const std::string& key, std::any value) {
  // Setting "Name" after "NAME" replaces both the value and the stored spelling.
  entries_[Fold(key)] = {key, std::move(value)};
}

const std::any& Dictionary::Value(const std::string& key) const {
  auto it = entries_.find(Fold(key));
  if (it == entries_.end()) throw KeyNotFoundException("The key \"" + key + "\" is not in the dictionary.");
  return it->second.second;
}

void Dictionary::Remove(const std::string& key) { entries_.erase(Fold(key)); }

std::vector<std::string> Dictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [folded, entry] : entries_) keys.push_back(entry.first);
  return keys;
}

}  // namespace fw
