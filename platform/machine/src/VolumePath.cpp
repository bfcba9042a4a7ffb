#include "machine/VolumePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace machine {

namespace {

// The names of a path, pushed so that the first name is taken first (the stack's top); empty
// names and "." are left out.
void PushNames(std::vector<std::string>& todo, std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty() && name != ".") names.emplace_back(name);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  todo.insert(todo.end(), names.rbegin(), names.rend());
}

std::string MacPathOf(const std::vector<std::string>& names) {
  if (names.empty()) return "/";
  std::string path;
  for (const std::string& name : names) path += "/" + name;
  return path;
}

// A link's target; nullopt when it cannot be read.
std::optional<std::string> LinkTarget(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    if (target.size() >= (1u << 20)) return std::nullopt;
    target.resize(target.size() * 2);
  }
}

}  // namespace

std::string AbsolutePath(std::string_view path) {
  if (path.empty()) return {};
  std::filesystem::path p{std::string(path)};
  if (p.is_relative()) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::current_path(ec);
    if (!ec) p = base / p;
  }
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string NativePathOf(const std::string& root, std::string_view macPath) {
  std::string mac(macPath);
  if (mac.empty() || mac.front() != '/') mac.insert(mac.begin(), '/');
  if (root == "/" || root.empty()) return mac;
  return mac == "/" ? root : root + mac;
}

bool LiesInVolume(const std::string& root, std::string_view nativePath) {
  if (root == "/") return !nativePath.empty() && nativePath.front() == '/';
  return nativePath == root ||
         (nativePath.size() > root.size() && nativePath.substr(0, root.size()) == root &&
          nativePath[root.size()] == '/');
}

std::optional<std::string> ResolveInVolume(const std::string& root, std::string_view macPath, LastLink last) {
  std::vector<std::string> done;  // the names resolved so far, from the root; none of them a link
  std::vector<std::string> todo;  // the names still to take, the next one last
  PushNames(todo, macPath);
  int hops = 0;
  bool missing = false;
  while (!todo.empty()) {
    std::string name = std::move(todo.back());
    todo.pop_back();
    if (name == "..") {
      if (!done.empty()) done.pop_back();  // never above the root
      continue;
    }
    if (missing) {
      done.push_back(std::move(name));
      continue;
    }
    done.push_back(std::move(name));
    const std::string here = NativePathOf(root, MacPathOf(done));
    struct stat st {};
    if (::lstat(here.c_str(), &st) != 0) {
      missing = true;
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      if (todo.empty() && last == LastLink::Keep) continue;
      if (++hops > kMaxLinkHops) return std::nullopt;
      done.pop_back();
      const std::optional<std::string> target = LinkTarget(here);
      if (!target || target->empty()) {
        missing = true;  // an unreadable link leads nowhere; its name stays
        done.push_back(here.substr(here.rfind('/') + 1));
        continue;
      }
      if (target->front() == '/') done.clear();  // an absolute target starts at the volume's root
      PushNames(todo, *target);
      continue;
    }
    if (!S_ISDIR(st.st_mode) && !todo.empty()) missing = true;  // no folder, yet names follow
  }
  return MacPathOf(done);
}

std::optional<std::string> ResolveNative(const std::string& bootRoot, const std::string& nativePath, LastLink last) {
  const std::string root = LiesInVolume(bootRoot, nativePath) ? bootRoot : std::string("/");
  const std::string_view mac =
      root == "/" ? std::string_view(nativePath) : std::string_view(nativePath).substr(root.size());
  std::optional<std::string> resolved = ResolveInVolume(root, mac, last);
  if (!resolved) return std::nullopt;
  return NativePathOf(root, *resolved);
}

}  // namespace machine
