// Counted references and the framework's exceptions.
//
// Every framework object derives from Object and is reached through Ref<T>, a counted
// reference that may be nil. Using a nil Ref (operator->, operator*) raises
// NilObjectException, so a nil result raises exactly where it is used.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace fw {

template <class T>
class WeakRef;

namespace detail {
// Whether an object that weak references point at is still there.
struct Liveness {
  std::atomic<bool> alive{true};
};
}  // namespace detail

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { Gone(); }

  void Retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      Gone();  // before the destructors run: no weak reference reaches a half-destroyed object
      delete this;
    }
  }
  int RefCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

 private:
  template <class T>
  friend class WeakRef;
  const std::shared_ptr<detail::Liveness>& Liveness() const {
    if (!liveness_) liveness_ = std::make_shared<detail::Liveness>();
    return liveness_;
  }
  void Gone() const noexcept {
    if (liveness_) liveness_->alive = false;
  }

  mutable std::atomic<int> refs_{0};
  mutable std::shared_ptr<detail::Liveness> liveness_;
};

// Raised by the framework; `Message` is the text shown to the user, `Where` the event or
// handler in which the exception left the program's code (filled in by the dispatch boundary).
class RuntimeException : public std::exception {
 public:
  explicit RuntimeException(std::string message = {});
  ~RuntimeException() override;
  RuntimeException(const RuntimeException&);
  RuntimeException& operator=(const RuntimeException&);

  virtual std::string ClassName() const { return "RuntimeException"; }
  const char* what() const noexcept override { return Message.c_str(); }
  // The call stack at the point of construction, one frame a line (symbolised on demand).
  std::string StackText() const;

  std::string Message;
  std::string Where;
  int ErrorNumber = 0;

 private:
  void* frames_[32] = {};
  int frameCount_ = 0;
};

class NilObjectException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string ClassName() const override { return "NilObjectException"; }
};

class IllegalCastException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string ClassName() const override { return "IllegalCastException"; }
};

class OutOfBoundsException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string ClassName() const override { return "OutOfBoundsException"; }
};

class KeyNotFoundException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string ClassName() const override { return "KeyNotFoundException"; }
};

[[noreturn]] void RaiseNilObject(const char* typeName);

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}  // NOLINT: nil converts implicitly, as in the framework
  Ref(T* p) noexcept : p_(p) { Retain(); }  // NOLINT
  Ref(const Ref& o) noexcept : p_(o.p_) { Retain(); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : p_(o.Get()) {  // NOLINT
    Retain();
  }
  ~Ref() { if (p_) p_->Release(); }

  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* operator->() const {
    if (!p_) RaiseNilObject(typeid_name());
    return p_;
  }
  T& operator*() const {
    if (!p_) RaiseNilObject(typeid_name());
    return *p_;
  }
  T* Get() const noexcept { return p_; }
  bool IsNil() const noexcept { return p_ == nullptr; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  template <class U>
  bool operator==(const Ref<U>& o) const noexcept { return p_ == o.Get(); }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

 private:
  static const char* typeid_name() noexcept;
  void Retain() const noexcept { if (p_) p_->Retain(); }
  T* p_ = nullptr;
};

template <class T>
const char* Ref<T>::typeid_name() noexcept {
  return typeid(T).name();
}

// A reference that does not keep its object: nil once the object is gone. What a part holds of
// what holds it (a widget of its control, a control of its window) is a WeakRef, so that a part
// that outlives its holder reaches nothing freed. Made and read on the thread that owns the object.
template <class T>
class WeakRef {
 public:
  WeakRef() noexcept = default;
  WeakRef(std::nullptr_t) noexcept {}  // NOLINT
  WeakRef(T* p) : p_(p), liveness_(p ? p->Liveness() : nullptr) {}  // NOLINT
  WeakRef(const Ref<T>& r) : WeakRef(r.Get()) {}  // NOLINT

  // The object, held for as long as the answer is; nil when it is gone (or still being made).
  Ref<T> Lock() const noexcept {
    T* p = Get();
    return p && p->RefCount() > 0 ? Ref<T>(p) : nullptr;
  }
  // The object without holding it; nil when it is gone.
  T* Get() const noexcept { return liveness_ && liveness_->alive ? p_ : nullptr; }
  explicit operator bool() const noexcept { return Get() != nullptr; }

 private:
  T* p_ = nullptr;
  std::shared_ptr<detail::Liveness> liveness_;
};

// A key only class T can make: a call that takes a Badge<T> can be made by T alone.
template <class T>
class Badge {
 private:
  friend T;
  Badge() = default;
};

template <class T, class... A>
Ref<T> New(A&&... args) {
  return Ref<T>(new T(std::forward<A>(args)...));
}

[[noreturn]] void RaiseIllegalCast(const char* from, const char* to);

// Run-time class test: nil stays nil; an object of another class raises IllegalCastException.
template <class T, class U>
Ref<T> Cast(const Ref<U>& r) {
  if (!r) return nullptr;
  if (T* t = dynamic_cast<T*>(r.Get())) return Ref<T>(t);
  RaiseIllegalCast(typeid(*r.Get()).name(), typeid(T).name());
}

// Run-time class test that answers nil instead of raising.
template <class T, class U>
Ref<T> TryCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace fw
