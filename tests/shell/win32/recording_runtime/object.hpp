#pragma once

// What every object of the recording runtime shares: its reference count (counted, so that what
// is still alive can be reported), a recorded answer for each method it does not implement, the
// handlers of its events, and the references it keeps to objects the adapter handed it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

#include "WebView2.h"
#include "record.hpp"

namespace recording {

struct InterfaceName {
  const IID* iid;
  const char* name;
};

// The SDK's name for `iid`, or its text.
std::string interface_name(REFIID iid);

// A reference this runtime holds to an object the adapter made (a handler, the options, a
// stream). Letting go is recorded with the count the object is left with: anything but 0 once
// nothing of the runtime is using it means the adapter still holds it.
class Held {
 public:
  Held() = default;
  Held(IUnknown* object, std::string kind, std::string iface_name);
  Held(Held&& other) noexcept;
  Held& operator=(Held&& other) noexcept;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { reset(); }

  void reset();
  IUnknown* get() const { return object_; }
  template <typename Interface>
  Interface* as() const {
    return static_cast<Interface*>(object_);
  }
  explicit operator bool() const { return object_ != nullptr; }

  // Every reference held now, with the object's count, for the census.
  static std::string census();

 private:
  IUnknown* object_ = nullptr;
  std::string kind_;
  std::string iface_;
};

// The handlers registered for an object's events, in order of registration.
class Events {
 public:
  explicit Events(std::string owner) : owner_(std::move(owner)) {}
  HRESULT add(const char* iface, const char* event, IUnknown* handler,
              EventRegistrationToken* token);
  HRESULT remove(const char* event, EventRegistrationToken token);
  // Lets go of every handler (Close, a frame's end).
  void clear();
  bool any(std::string_view event) const;

  // Calls `invoke` with each handler of `event` as `Handler`, in order; the list may change
  // meanwhile (a handler may remove itself).
  template <typename Handler, typename Invoke>
  void raise(std::string_view event, Invoke invoke) {
    std::vector<std::int64_t> tokens;
    for (const auto& entry : entries_) {
      if (entry.event == event) tokens.push_back(entry.token);
    }
    for (std::int64_t token : tokens) {
      IUnknown* handler = find(token);
      if (handler == nullptr) continue;
      handler->AddRef();
      const HRESULT result = invoke(static_cast<Handler*>(handler));
      handler->Release();
      if (FAILED(result)) {
        Fields fields;
        fields.text("on", owner_).text("name", event).hresult("result", result);
        record("handler-failed", fields);
      }
    }
  }

 private:
  struct Entry {
    std::int64_t token;
    std::string event;
    Held handler;
  };
  IUnknown* find(std::int64_t token) const;

  std::string owner_;
  std::vector<Entry> entries_;
};

class Object {
 public:
  explicit Object(std::string_view kind);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  ULONG references() const { return references_; }

  // Every object alive now, with its count.
  static std::string census();

 protected:
  ULONG add_reference() { return ++references_; }
  ULONG release_reference();
  HRESULT answer_query(REFIID iid, void** out, IUnknown* self, const IID* const* iids,
                       std::size_t count);

  // Recorded; E_NOTIMPL, or ERROR_INVALID_STATE once the object's view is closed.
  virtual HRESULT unimplemented(const char* iface, const char* method);
  // Whether the object's view has been closed: every call then fails.
  virtual bool closed() const { return false; }
  // The state error after Close, recorded, or S_OK.
  HRESULT guard(const char* method);

  HRESULT add_event(const char* iface, const char* event, IUnknown* handler,
                    EventRegistrationToken* token);
  HRESULT remove_event(const char* iface, const char* event, EventRegistrationToken token);
  virtual HRESULT get_flag(const char* iface, const char* property, BOOL* value);
  virtual HRESULT put_flag(const char* iface, const char* property, BOOL value);

  // Set by objects that have events.
  Events* events_ = nullptr;

 private:
  std::string name_;
  ULONG references_ = 1;
};

// A COM pointer to one of this runtime's own objects.
template <typename T>
class Ref {
 public:
  Ref() = default;
  // Takes the reference `object` was made with.
  static Ref adopt(T* object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  Ref(const Ref& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  Ref& operator=(Ref other) {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { reset(); }
  void reset() {
    if (object_) std::exchange(object_, nullptr)->Release();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // A new reference for an out parameter.
  template <typename Interface>
  HRESULT copy_to(Interface** out) const {
    if (out == nullptr) return E_POINTER;
    *out = object_;
    if (object_) object_->AddRef();
    return S_OK;
  }

 private:
  T* object_ = nullptr;
};

template <typename T, typename... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

// The callee's copy of `text` for an out parameter, freed by the caller with CoTaskMemFree.
HRESULT co_text(std::wstring_view text, LPWSTR* out);

}  // namespace recording
