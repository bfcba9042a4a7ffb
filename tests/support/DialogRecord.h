// Reading what a program run wrote: a whole file, and the dialog record that FW_DIALOG_RECORD
// names (one line per dialog, its fields separated by tabs).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::vector<std::string>> ReadDialogRecord(const std::filesystem::path& path) {
  std::vector<std::vector<std::string>> rows;
  std::string text = ReadFile(path);
  text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);  // only whole lines
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, '\t');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// The dialog record once it has `rows` rows, for a process that writes it after the one the test
// waited for has ended (the crash report helper); what is there after half a minute otherwise.
inline std::vector<std::vector<std::string>> AwaitDialogRecord(const std::filesystem::path& path, std::size_t rows) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto record = ReadDialogRecord(path);
  while (record.size() < rows && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    record = ReadDialogRecord(path);
  }
  return record;
}
