#include "machine/Machine.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "FileRead.h"

namespace machine {

namespace {

constexpr std::size_t kMaxProfileBytes = 1 << 20;

std::optional<int64_t> ParseInt(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int64_t value = 0;
  std::from_chars_result r{};
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    r = std::from_chars(s.data(), s.data() + s.size(), value, 16);
    // from_chars would take a sign after "0x"; a hex value has none.
    if (s.front() == '-') return std::nullopt;
  } else {
    if (s.front() == '+') {
      s.remove_prefix(1);
      if (s.empty() || s.front() == '-') return std::nullopt;
    }
    r = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  }
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(std::string_view s) {
  if (auto i = ParseInt(s)) return static_cast<double>(*i);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  double value = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Installed test profiles are kept for the life of the process so that references from Current() never dangle.
std::mutex gTestProfilesMutex;
std::deque<Profile> gTestProfiles;
std::atomic<const Profile*> gTestProfile{nullptr};

}  // namespace

Profile Profile::FromText(std::string_view text) {
  Profile p;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);

    line = internal::Trim(line);
    if (line.empty() || line.front() == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = internal::Trim(line.substr(0, eq));
    if (key.empty()) continue;
    p.values_.insert_or_assign(std::string(key), std::string(internal::Trim(line.substr(eq + 1))));
  }
  return p;
}

Profile Profile::FromFile(const std::string& path) {
  const auto text = internal::ReadFileLimited(path, kMaxProfileBytes, internal::OverLimit::Fail);
  return text ? FromText(*text) : Profile{};
}

const Profile& Profile::Current() {
  if (const Profile* testProfile = gTestProfile.load(std::memory_order_acquire)) return *testProfile;
  static const Profile fromEnvironment = [] {
    const char* path = std::getenv("MACSIM_MACHINE");
    return (path && *path) ? FromFile(path) : Profile{};
  }();
  return fromEnvironment;
}

std::optional<std::string> Profile::Get(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<int64_t> Profile::GetInt(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return ParseInt(it->second);
}

std::optional<double> Profile::GetDouble(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return ParseDouble(it->second);
}

void SetProfileForTesting(std::optional<Profile> profile) {
  if (!profile) {
    gTestProfile.store(nullptr, std::memory_order_release);
    return;
  }
  std::lock_guard lock(gTestProfilesMutex);
  gTestProfiles.push_back(std::move(*profile));
  gTestProfile.store(&gTestProfiles.back(), std::memory_order_release);
}

std::string BootVolumeRoot() {
  const char* env = std::getenv("MACSIM_ROOT");
  if (!env || !*env) return "/";
  std::string root(env);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace machine
