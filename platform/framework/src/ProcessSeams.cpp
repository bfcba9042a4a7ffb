// Seams of a whole process that tests and benchmarks set in its environment.
#include <cstdlib>

#include "Seams.h"

namespace fw::detail {

namespace {
// A variable that is set to an empty value counts as unset.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}
}  // namespace

// This uses getenv directly, so FW_QUIT_WHEN_IDLE set to an empty value still counts.
bool QuitWhenIdle() { return std::getenv("FW_QUIT_WHEN_IDLE") != nullptr; }

std::vector<std::string> ScriptedMenuCommands() {
  std::vector<std::string> commands;
  const char* list = Variable("FW_MENU_COMMANDS");
  if (!list) return commands;
  std::string all(list);
  // Using <= lets the piece after the last comma be read. For example, "a, ,b," yields "a" and
  // "b", and blank pieces are dropped.
  for (size_t start = 0; start <= all.size();) {
    size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    std::string name = all.substr(start, comma - start);
    const size_t first = name.find_first_not_of(" \t\r\n");
    const size_t last = name.find_last_not_of(" \t\r\n");
    if (first != std::string::npos) commands.push_back(name.substr(first, last - first + 1));
    start = comma + 1;
  }
  return commands;
}

std::optional<std::string> UsageFile() {
  if (const char* path = Variable("FW_USAGE_FILE")) return std::string(path);
  return std::nullopt;
}

}  // namespace fw::detail
