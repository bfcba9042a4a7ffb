// An application object that takes every unhandled exception and writes it down, so that a test
// can say none happened (or which).
#pragma once

#include <string>
#include <vector>

#include "framework/Application.h"

class RecordingApp : public fw::Application {
 public:
  bool Event_UnhandledException(const fw::RuntimeException& e) override {
    errors.push_back(e.ClassName() + " in " + e.Where + ": " + e.Message);
    return true;
  }
  std::vector<std::string> errors;
};
