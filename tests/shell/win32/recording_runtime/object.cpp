#include "object.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "stubs.hpp"

namespace recording {
namespace {

std::set<Object*>& live_objects() {
  static auto* objects = new std::set<Object*>();
  return *objects;
}

std::set<Held*>& held_references() {
  static auto* held = new std::set<Held*>();
  return *held;
}

std::string iid_text(REFIID iid) {
  wchar_t text[64] = {};
  StringFromGUID2(iid, text, 64);
  std::string out;
  for (const wchar_t* c = text; *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}

}  // namespace

std::string interface_name(REFIID iid) {
  if (IsEqualIID(iid, IID_IUnknown)) return "IUnknown";
  for (const auto& known : kInterfaceNames) {
    if (IsEqualIID(iid, *known.iid)) return known.name;
  }
  return iid_text(iid);
}

HRESULT co_text(std::wstring_view text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.data(), text.size() * sizeof(wchar_t));
  (*out)[text.size()] = L'\0';
  return S_OK;
}

Held::Held(IUnknown* object, std::string kind, std::string iface_name)
    : object_(object), kind_(std::move(kind)), iface_(std::move(iface_name)) {
  if (object_ == nullptr) return;
  object_->AddRef();
  held_references().insert(this);
}

Held::Held(Held&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)),
      kind_(std::move(other.kind_)),
      iface_(std::move(other.iface_)) {
  if (object_ == nullptr) return;
  held_references().erase(&other);
  held_references().insert(this);
}

Held& Held::operator=(Held&& other) noexcept {
  if (this == &other) return *this;
  reset();
  object_ = std::exchange(other.object_, nullptr);
  kind_ = std::move(other.kind_);
  iface_ = std::move(other.iface_);
  if (object_ != nullptr) {
    held_references().erase(&other);
    held_references().insert(this);
  }
  return *this;
}

void Held::reset() {
  if (object_ == nullptr) return;
  held_references().erase(this);
  const ULONG left = std::exchange(object_, nullptr)->Release();
  Fields fields;
  fields.text("kind", kind_).text("interface", iface_).integer("left", left);
  record("let-go", fields);
}

std::string Held::census() {
  std::string json = "[";
  for (Held* held : held_references()) {
    held->object_->AddRef();
    const ULONG count = held->object_->Release();
    if (json.size() > 1) json += ",";
    json += "{\"kind\":" + quote(held->kind_) + ",\"iface\":" + quote(held->iface_) +
            ",\"references\":" + std::to_string(count) + "}";
  }
  return json + "]";
}

HRESULT Events::add(const char* iface, const char* event, IUnknown* handler,
                    EventRegistrationToken* token) {
  if (handler == nullptr || token == nullptr) return E_POINTER;
  static std::int64_t last_token = 0;
  token->value = ++last_token;
  entries_.push_back(Entry{token->value, event, Held(handler, "handler", std::string(event))});
  Fields fields;
  fields.text("on", owner_)
      .text("interface", iface)
      .text("name", event)
      .integer("token", token->value);
  record("subscribe", fields);
  return S_OK;
}

HRESULT Events::remove(const char* event, EventRegistrationToken token) {
  Fields fields;
  fields.text("on", owner_).text("name", event).integer("token", token.value);
  record("unsubscribe", fields);
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.token == token.value && entry.event == event;
  });
  // The reference: removing a token that is not registered does nothing.
  if (found == entries_.end()) return S_OK;
  // Released after it has left the list, as a handler may remove itself while it runs.
  Held handler = std::move(found->handler);
  entries_.erase(found);
  return S_OK;
}

void Events::clear() {
  std::vector<Entry> entries = std::move(entries_);
  entries_.clear();
}

bool Events::any(std::string_view event) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& entry) { return entry.event == event; });
}

IUnknown* Events::find(std::int64_t token) const {
  for (const auto& entry : entries_) {
    if (entry.token == token) return entry.handler.get();
  }
  return nullptr;
}

Object::Object(std::string_view kind) {
  static std::map<std::string, int, std::less<>> numbers;
  auto found = numbers.find(kind);
  if (found == numbers.end()) found = numbers.emplace(std::string(kind), 0).first;
  name_ = std::string(kind) + std::to_string(++found->second);
  live_objects().insert(this);
}

Object::~Object() { live_objects().erase(this); }

ULONG Object::release_reference() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

std::string Object::census() {
  std::string json = "[";
  for (Object* object : live_objects()) {
    if (json.size() > 1) json += ",";
    json += "{\"name\":" + quote(object->name_) +
            ",\"references\":" + std::to_string(object->references_) + "}";
  }
  return json + "]";
}

HRESULT Object::answer_query(REFIID iid, void** out, IUnknown* self, const IID* const* iids,
                             std::size_t count) {
  if (out == nullptr) return E_POINTER;
  bool known = IsEqualIID(iid, IID_IUnknown);
  for (std::size_t i = 0; i < count && !known; ++i) known = IsEqualIID(iid, *iids[i]);
  Fields fields;
  fields.text("on", name_).text("interface", interface_name(iid)).boolean("answered", known);
  record("query", fields);
  if (!known) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = self;
  self->AddRef();
  return S_OK;
}

HRESULT Object::unimplemented(const char* iface, const char* method) {
  if (HRESULT state = guard(method); FAILED(state)) return state;
  Fields fields;
  fields.text("on", name_).text("interface", iface).text("method", method);
  record("not-implemented", fields);
  return E_NOTIMPL;
}

HRESULT Object::guard(const char* method) {
  if (!closed()) return S_OK;
  Fields fields;
  fields.text("on", name_).text("method", method);
  record("after-close", fields);
  return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

HRESULT Object::add_event(const char* iface, const char* event, IUnknown* handler,
                          EventRegistrationToken* token) {
  if (HRESULT state = guard(event); FAILED(state)) return state;
  if (events_ == nullptr) return unimplemented(iface, event);
  return events_->add(iface, event, handler, token);
}

HRESULT Object::remove_event(const char* iface, const char* event, EventRegistrationToken token) {
  if (HRESULT state = guard(event); FAILED(state)) return state;
  if (events_ == nullptr) return unimplemented(iface, event);
  return events_->remove(event, token);
}

HRESULT Object::get_flag(const char* iface, const char* property, BOOL*) {
  return unimplemented(iface, property);
}

HRESULT Object::put_flag(const char* iface, const char* property, BOOL) {
  return unimplemented(iface, property);
}

}  // namespace recording
