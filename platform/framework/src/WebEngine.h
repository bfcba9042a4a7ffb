// Between the framework and its web engine library. The framework links no web engine: the library
// (libwendrik_webengine.so, beside the framework's own) is opened when the first web view is made.
// Only plain C++ and QWidget cross this line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace fw::detail::web {

class View;

// What a view tells its control. All calls come on the user-interface thread.
class Events {
 public:
  virtual void DocumentBegin(const std::string& url) = 0;
  virtual void DocumentProgressChanged(const std::string& url, int32_t percent) = 0;
  virtual void DocumentComplete(const std::string& url) = 0;
  virtual void StatusChanged(const std::string& text) = 0;
  virtual void TitleChanged(const std::string& title) = 0;
  virtual void Error(int32_t number, const std::string& message) = 0;
  virtual void SecurityChanged(bool secure) = 0;
  // The view that receives a page asking for a new window; nullptr refuses it.
  virtual View* NewWindow() = 0;
  // True cancels the navigation.
  virtual bool CancelLoad(const std::string& url) = 0;
  // A page's own dialogs (alert, confirm, prompt), shown like every modal dialog of the program.
  virtual void Alert(const std::string& message) = 0;
  virtual bool Confirm(const std::string& message) = 0;
  // The text entered, or nothing when cancelled.
  virtual std::optional<std::string> Prompt(const std::string& message) = 0;

 protected:
  ~Events() = default;
};

enum class EditAction { Clear, Copy, Cut, Paste, SelectAll };  // also declared in framework/HTMLViewer.h

// One web view. Its widget belongs to the window it is placed in; after the View is gone the
// widget raises nothing.
class View {
 public:
  virtual ~View() = default;
  virtual QWidget* Widget() = 0;
  virtual void Load(const std::string& url) = 0;
  // Runs the page's edit action; answers whether the page took it.
  virtual bool Edit(EditAction action) = 0;
};

class Engine {
 public:
  virtual std::unique_ptr<View> NewView(Events& events) = 0;

 protected:
  ~Engine() = default;
};

// The library's one exported entry: the engine, set up on first call.
using EngineEntry = Engine* (*)();
inline constexpr const char* kEngineEntry = "WendrikWebEngine";
inline constexpr const char* kEngineLibrary = "libwendrik_webengine.so";

}  // namespace fw::detail::web
