#include "Display.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace fw::detail {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Connects to the X display as Qt's xcb plug-in will, and lets go again. The X library is that
// plug-in's, not the framework's: it is opened here at run time, and when it cannot be, the
// question is left to the plug-in.
bool XDisplayOpens(const std::string& name) {
  void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!xcb) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  if (!connect || !hasError || !disconnect) return true;
  void* connection = connect(name.c_str(), nullptr);
  const bool opens = connection && hasError(connection) == 0;
  if (connection) disconnect(connection);
  return opens;
}

}  // namespace

std::string WhyNoDisplay(int argc, char** argv) {
  // A platform named on the command line is Qt's business.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0) return {};
  const std::string platform = Env("QT_QPA_PLATFORM");
  if (!platform.empty() && platform.rfind("xcb", 0) != 0) return {};
  const std::string display = Env("DISPLAY");
  if (platform.empty() && !Env("WAYLAND_DISPLAY").empty()) return {};
  if (display.empty()) return platform.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : "DISPLAY is not set";
  if (!XDisplayOpens(display)) return "the display \"" + display + "\" cannot be opened";
  return {};
}

}  // namespace fw::detail
