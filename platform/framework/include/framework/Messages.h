// The texts the framework shows or raises on its own, which a program gives in its own language.
// In a text, "%1" and "%2" stand for what the framework fills in.
#pragma once

#include <string>

namespace fw {

struct Messages {
  // The message box for an exception that no handler took, before the program quits: %1 is the
  // exception's class, %2 its message.
  std::string unhandledException = "An unexpected error occurred (%1): %2\n\nThe program quits.";
  // A list's row or column that is not there: %1 is its number.
  std::string noSuchRow = "The list has no row %1.";
  std::string noSuchColumn = "The list has no column %1.";
};

// The framework's texts from now on; set by a program before it starts.
void SetMessages(Messages messages);
const Messages& CurrentMessages();

// The text with "%1" and "%2" replaced by the values given.
std::string FillIn(const std::string& text, const std::string& first, const std::string& second = {});

}  // namespace fw
