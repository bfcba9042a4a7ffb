/*
 * One process-wide message table, replaced whole by SetMessages; FillIn substitutes %1 and %2 in a
 * single pass.
 */
#include "framework/Messages.h"

namespace fw {

namespace {
Messages& Current() {
  static Messages messages;
  return messages;
}
}  // namespace

void SetMessages(Messages messages) { Current() = std::move(messages); }

const Messages& CurrentMessages() { return Current(); }

std::string FillIn(const std::string& text, const std::string& first, const std::string& second) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "Row %1" with "7" gives "Row 7"; a % followed by anything else stays as it is.
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? first : second;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace fw
