// Properties that read like the framework's property tables: `Title = "Wendrik";`.
// A write of a new value stores it and tells the owner, which updates the native widget.
#pragma once

#include <functional>
#include <utility>

namespace fw {

template <class T>
class Property {
 public:
  using Notify = std::function<void(const T&)>;

  explicit Property(T initial = T{}) : value_(std::move(initial)) {}
  Property(const Property&) = delete;

  Property& operator=(const T& v) {
    Set(v);
    return *this;
  }
  Property& operator=(const Property& o) {
    Set(o.value_);
    return *this;
  }

  operator const T&() const noexcept { return value_; }  // NOLINT: reads like a plain value
  const T& Get() const noexcept { return value_; }
  const T& operator()() const noexcept { return value_; }

  // Writing the value the property already has changes nothing: a running timer whose Mode is
  // written again keeps running.
  void Set(const T& v) {
    if (value_ == v) return;
    value_ = v;
    if (notify_) notify_(value_);
  }
  // Takes a value that came from the native side (a resize, a selection) without echoing it back.
  void Reflect(const T& v) { value_ = v; }
  void OnSet(Notify n) { notify_ = std::move(n); }

 private:
  T value_;
  Notify notify_;
};

}  // namespace fw
