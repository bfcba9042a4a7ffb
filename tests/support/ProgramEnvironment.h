// The environment of a whole program that a test starts: this process's own, without the
// framework's seams (FW_*), the described Mac (MACSIM_*) or a display, then the given entries. An
// entry "NAME=value" replaces what stood under that name; a bare "NAME" removes it.
#pragma once

#include <string>
#include <vector>

extern char** environ;

inline std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& added) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("FW_", 0) != 0 && entry.rfind("MACSIM_", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
      env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  for (const std::string& entry : added) {
    const std::string name = entry.substr(0, entry.find('='));
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  return env;
}

// The entries as posix_spawn takes them; valid while `env` lives unchanged.
inline std::vector<char*> SpawnEnvironment(std::vector<std::string>& env) {
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  return envp;
}
