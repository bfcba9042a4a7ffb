// Control events, bound to a method of the window that created the control:
//   PushButton1()->Action.Bind(this, &MainWindow::PushButton1_Action);
#pragma once

#include <functional>
#include <utility>

namespace fw {

template <class Sig>
class Event;

template <class R, class... A>
class Event<R(A...)> {
 public:
  template <class Target, class Method>
  void Bind(Target* target, Method method) {
    handler_ = [target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); };
  }
  void Bind(std::function<R(A...)> f) { handler_ = std::move(f); }
  void Unbind() { handler_ = nullptr; }
  bool IsBound() const noexcept { return static_cast<bool>(handler_); }

  // An unbound event does nothing and answers the result type's zero value.
  R Raise(A... args) const {
    if (!handler_) return R();
    return handler_(std::forward<A>(args)...);
  }

 private:
  std::function<R(A...)> handler_;
};

}  // namespace fw
