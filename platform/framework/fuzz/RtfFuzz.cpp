// Feeds any bytes to the RTF reader. Besides what the sanitizers catch, the reader must stay
// linear: no more characters or paragraphs out than bytes in, every size within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rtf/RtfReader.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

size_t CodePoints(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  fw::rtf::Document doc = fw::rtf::Read(in);
  Check(doc.paragraphs.size() <= size);
  size_t chars = 0;
  for (const auto& p : doc.paragraphs) {
    for (const auto& run : p.runs) {
      Check(!run.text.empty());
      Check(run.style.halfPoints >= fw::rtf::kMinHalfPoints && run.style.halfPoints <= fw::rtf::kMaxHalfPoints);
      Check(run.style.font.size() <= fw::rtf::kMaxFontName + 3);
      chars += CodePoints(run.text);
    }
  }
  Check(chars <= size);
  return 0;
}
