/*
 * Reads a machine profile, a text of "key = value" lines, and answers typed lookups of its values.
 * FromText parses the lines. Load also logs every value that Rejection refuses, but keeps it in
 * the profile; AcceptedInt and AcceptedDouble drop such values when they are read. Current returns
 * an installed test profile if there is one, and otherwise the profile loaded once from the file
 * named by MACSIM_MACHINE. BootVolumeRoot gives the folder named by MACSIM_ROOT and checks it on
 * the first call only.
 */
#include "machine/Machine.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "FileRead.h"
#include "machine/VolumePath.h"

namespace machine {

namespace {

// A file larger than 1 MiB fails to read because of OverLimit::Fail, and the result is an empty
// profile.
constexpr std::size_t kMaxProfileBytes = 1 << 20;

// Takes decimal with at most one leading sign, or "0x" hex with no sign. The whole text must be
// used and must fit in int64, so "12abc" and "0x" alone both give nullopt.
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
    // from_chars rejects a leading '+', so it is stripped here. The check for '-' after it keeps
    // "+-5" from parsing as -5.
    if (s.front() == '+') {
      s.remove_prefix(1);
      if (s.empty() || s.front() == '-') return std::nullopt;
    }
    r = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  }
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

// Tries ParseInt first, so "0x10" gives 16.0. Otherwise it reads decimal or exponent form. "1e400"
// fails with out of range, and "inf" parses but is refused by isfinite.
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

// What the value of a known numeric key must be: a number >= 0, whole or not, up to a limit or not.
struct NumberRule {
  std::string_view key;
  bool whole;
  std::optional<double> max;
  // The message Rejection returns when the value is above max. It is null for a rule that has no
  // max.
  const char* aboveMax = nullptr;
};
// For example, cpufamily = 4294967296 parses but is above the max, so it is refused as "does not
// fit in 32 bits". ram_bytes is not whole, so 1.5e9 is accepted.
constexpr NumberRule kNumberRules[] = {
    {"cpu_hz", false, std::nullopt},
    {"ram_bytes", false, std::nullopt},
    {"vram_bytes", true, std::nullopt},
    {"disk_total_kb", true, std::nullopt},
    {"disk_free_kb", true, std::nullopt},
    {"cpufamily", true, 4294967295.0, "does not fit in 32 bits"},
    {"opencl_gpus", true, 64, "is above 64"},
};

const NumberRule* RuleFor(std::string_view key) {
  for (const NumberRule& rule : kNumberRules)
    if (rule.key == key) return &rule;
  return nullptr;
}

bool StartsWithNumber(std::string_view s) { return !s.empty() && s.front() >= '0' && s.front() <= '9'; }

// A value as a log line shows it: long ones cut.
std::string Shown(std::string_view value) {
  constexpr std::size_t kMax = 64;
  return value.size() <= kMax ? std::string(value) : std::string(value.substr(0, kMax)) + "...";
}

// Installed test profiles are kept for the life of the process so that references from Current() never dangle.
std::mutex gTestProfilesMutex;
std::deque<Profile> gTestProfiles;
std::atomic<const Profile*> gTestProfile{nullptr};

}  // namespace

// Splits at the first '=', so "a = b=c" gives key a and value "b=c". Lines with no '=' or an empty
// key are skipped. A later duplicate key overwrites an earlier one.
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

Profile Profile::Load(const std::string& path) {
  std::string why;
  const auto text = internal::ReadFileLimited(path, kMaxProfileBytes, internal::OverLimit::Fail, &why);
  if (!text) {
    internal::Log("MACSIM_MACHINE: " + path + " " + why + "; this machine is examined instead");
    return {};
  }
  Profile p = FromText(*text);
  for (const auto& [key, value] : p.values_) {
    if (const auto why = p.Rejection(key)) {
      internal::Log("MACSIM_MACHINE: " + key + " = " + Shown(value) + " " + *why + "; this machine's value is used");
    }
  }
  return p;
}

// A test profile wins even after the environment profile exists. The environment file is read only
// once, on the first call made while no test profile is set.
const Profile& Profile::Current() {
  if (const Profile* testProfile = gTestProfile.load(std::memory_order_acquire)) return *testProfile;
  static const Profile fromEnvironment = [] {
    const char* path = std::getenv("MACSIM_MACHINE");
    return (path && *path) ? Load(path) : Profile{};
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

// The order of checks sets the message. For a whole key, "1e20" parses as a double but not as an
// int64 and is integral, so it gives "is too large". "2.5" gives "is not a whole number". The sign
// is checked only after these.
std::optional<std::string> Profile::Rejection(std::string_view key) const {
  const auto value = Get(key);
  if (!value) return std::nullopt;
  if (key == "os_version") {
    return StartsWithNumber(*value) ? std::nullopt : std::optional<std::string>("is not a version such as 10.7.4");
  }
  const NumberRule* rule = RuleFor(key);
  if (!rule) return std::nullopt;
  const auto number = ParseDouble(*value);
  if (!number) return "is not a number";
  if (rule->whole && !ParseInt(*value)) {
    return *number == std::floor(*number) ? "is too large" : "is not a whole number";
  }
  if (*number < 0) return "is negative";
  if (rule->max && *number > *rule->max) return rule->aboveMax;
  return std::nullopt;
}

std::optional<int64_t> Profile::AcceptedInt(std::string_view key) const {
  return Rejection(key) ? std::nullopt : GetInt(key);
}

std::optional<double> Profile::AcceptedDouble(std::string_view key) const {
  return Rejection(key) ? std::nullopt : GetDouble(key);
}

// Profiles are appended and never removed, and deque push_back keeps existing references valid. A
// reference returned earlier by Current therefore outlives later installs and resets.
void SetProfileForTesting(std::optional<Profile> profile) {
  if (!profile) {
    gTestProfile.store(nullptr, std::memory_order_release);
    return;
  }
  std::lock_guard lock(gTestProfilesMutex);
  gTestProfiles.push_back(std::move(*profile));
  gTestProfile.store(&gTestProfiles.back(), std::memory_order_release);
}

// A relative path is made absolute on every call. The check and its log run once per process, for
// the root seen on the first call.
std::string BootVolumeRoot() {
  const char* env = std::getenv("MACSIM_ROOT");
  if (!env || !*env) return "/";
  std::string root = AbsolutePath(env);
  static std::once_flag checked;
  std::call_once(checked, [&root] {
    if (const auto why = BootVolumeProblem(root))
      internal::Log("MACSIM_ROOT: " + root + " " + *why + "; an empty volume is examined instead");
  });
  return root;
}

// When stat fails, the answer is the strerror text for errno.
std::optional<std::string> BootVolumeProblem(const std::string& root) {
  struct stat st {};
  if (::stat(root.c_str(), &st) != 0) return std::string(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return std::string("is not a folder");
  return std::nullopt;
}

}  // namespace machine
