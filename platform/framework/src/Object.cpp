/*
 * Defines the framework's exception plumbing. A RuntimeException records the raw call stack when
 * it is constructed, and StackText turns that stack into readable lines only when asked.
 * RaiseNilObject and RaiseIllegalCast throw the specific exception kinds, with messages that name
 * types without their namespaces. Demangling falls back to the raw symbol whenever it fails.
 */
#include "framework/Object.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace fw {

namespace {

std::string Demangle(const char* name) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, or null with a nonzero status, so the holder frees
  // it with std::free.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// "fw::Picture" reads as "Picture" in messages.
std::string ShortName(const char* mangled) {
  std::string n = Demangle(mangled);
  // The text after the last "::" is kept, so "a::b::C" becomes "C". A name without "::" stays
  // whole.
  if (auto pos = n.rfind("::"); pos != std::string::npos) n = n.substr(pos + 2);
  return n;
}

}  // namespace

RuntimeException::RuntimeException(std::string message) : Message(std::move(message)) {
  // At most the size of frames_ addresses are stored. Copies carry these raw addresses, and symbol
  // names are looked up only in StackText.
  frameCount_ = backtrace(frames_, static_cast<int>(std::size(frames_)));
}

RuntimeException::~RuntimeException() = default;
RuntimeException::RuntimeException(const RuntimeException&) = default;
RuntimeException& RuntimeException::operator=(const RuntimeException&) = default;

std::string RuntimeException::StackText() const {
  std::string out;
  char** symbols = backtrace_symbols(frames_, frameCount_);
  if (!symbols) return out;
  for (int i = 1; i < frameCount_; ++i) {  // frame 0 is this constructor
    std::string line = symbols[i];
    // "module(mangled+0x12) [0x...]": demangle the part between '(' and '+'.
    auto open = line.find('('), plus = line.find('+', open == std::string::npos ? 0 : open);
    // The check plus > open + 1 skips lines such as "lib.so(+0x12)", where there is no name to
    // demangle.
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      std::string mangled = line.substr(open + 1, plus - open - 1);
      line = line.substr(0, open + 1) + Demangle(mangled.c_str()) + line.substr(plus);
    }
    out += line;
    out += '\n';
  }
  // backtrace_symbols returns a single malloc'd block holding every string, so one free releases
  // all of them.
  std::free(symbols);
  return out;
}

void RaiseNilObject(const char* typeName) {
  throw NilObjectException("This object is nil (" + ShortName(typeName) + ").");
}

void RaiseIllegalCast(const char* from, const char* to) {
  throw IllegalCastException("A " + ShortName(from) + " is not a " + ShortName(to) + ".");
}

}  // namespace fw
