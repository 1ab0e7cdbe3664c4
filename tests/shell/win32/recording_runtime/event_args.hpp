#pragma once

// The arguments of the events the runtime raises, and the request, response and deferral objects
// they carry: plain holders of what the test asked for and of what the handlers set.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "loop.hpp"
#include "object.hpp"
#include "stubs.hpp"

namespace recording {

// A handler may take a deferral and finish later; what comes after the handlers waits for it.
class Deferral final : public Stub_ICoreWebView2Deferral {
 public:
  explicit Deferral(std::function<void()> done)
      : Stub_ICoreWebView2Deferral("deferral"), done_(std::move(done)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    record("Complete", Fields().text("on", name()));
    if (!done_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    // Later, from the loop, as the runtime resumes the event.
    later(std::exchange(done_, nullptr));
    return S_OK;
  }

 private:
  std::function<void()> done_;
};

// What a deferrable event's args share: once the handlers are done and every deferral taken is
// complete, `then` runs.
class Deferrable {
 public:
  HRESULT take(ICoreWebView2Deferral** out) {
    if (out == nullptr) return E_POINTER;
    ++pending_;
    *out = new Deferral([this, alive = alive_] {
      if (*alive) settle();
    });
    return S_OK;
  }
  // After the handlers ran: `then` now, or when the last deferral completes.
  void after_handlers(std::function<void()> then) {
    then_ = std::move(then);
    handlers_done_ = true;
    if (pending_ == 0) run();
  }
  bool deferred() const { return pending_ > 0; }
  ~Deferrable() { *alive_ = false; }

 private:
  void settle() {
    if (--pending_ == 0 && handlers_done_) run();
  }
  void run() {
    if (then_) std::exchange(then_, nullptr)();
  }
  int pending_ = 0;
  bool handlers_done_ = false;
  std::function<void()> then_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Headers as "Name: value" lines, in order.
using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

inline bool same_name(const std::wstring& a, const wchar_t* b) {
  return b != nullptr && CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

class RequestHeaders final : public Stub_ICoreWebView2HttpRequestHeaders {
 public:
  explicit RequestHeaders(HeaderList headers)
      : Stub_ICoreWebView2HttpRequestHeaders("request-headers"), headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override {
    for (const auto& [key, text] : headers_) {
      if (same_name(key, name)) return co_text(text, value);
    }
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override {
    if (value == nullptr) return E_POINTER;
    *value = FALSE;
    for (const auto& header : headers_) {
      if (same_name(header.first, name)) *value = TRUE;
    }
    return S_OK;
  }

 private:
  HeaderList headers_;
};

class ResponseHeaders final : public Stub_ICoreWebView2HttpResponseHeaders {
 public:
  ResponseHeaders() : Stub_ICoreWebView2HttpResponseHeaders("response-headers") {}
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override {
    if (name == nullptr || value == nullptr) return E_INVALIDARG;
    headers.emplace_back(name, value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override {
    if (value == nullptr) return E_POINTER;
    *value = FALSE;
    for (const auto& header : headers) {
      if (same_name(header.first, name)) *value = TRUE;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override {
    for (const auto& [key, text] : headers) {
      if (same_name(key, name)) return co_text(text, value);
    }
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  HeaderList headers;
};

class Request final : public Stub_ICoreWebView2WebResourceRequest {
 public:
  Request(std::wstring uri, std::wstring method)
      : Stub_ICoreWebView2WebResourceRequest("request"),
        uri_(std::move(uri)),
        method_(std::move(method)),
        headers_(make<RequestHeaders>(HeaderList{})) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_text(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return co_text(method_, method); }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    if (content == nullptr) return E_POINTER;
    *content = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override {
    return headers_.copy_to(headers);
  }

 private:
  std::wstring uri_;
  std::wstring method_;
  Ref<RequestHeaders> headers_;
};

// CreateWebResourceResponse's object: it keeps the adapter's stream until it goes itself.
class Response final : public Stub_ICoreWebView2WebResourceResponse {
 public:
  Response(IStream* content, int status, std::wstring reason, const wchar_t* headers)
      : Stub_ICoreWebView2WebResourceResponse("response"),
        content_(content, "stream", "IStream"),
        status_(status),
        reason_(std::move(reason)),
        headers_(make<ResponseHeaders>()) {
    // "Name: value" lines separated by CR LF, as the reference writes them.
    std::wstring all = headers ? headers : L"";
    std::size_t start = 0;
    while (start < all.size()) {
      std::size_t end = all.find(L"\r\n", start);
      if (end == std::wstring::npos) end = all.size();
      const std::wstring line = all.substr(start, end - start);
      const std::size_t colon = line.find(L':');
      if (colon != std::wstring::npos) {
        std::size_t value = colon + 1;
        while (value < line.size() && line[value] == L' ') ++value;
        headers_->headers.emplace_back(line.substr(0, colon), line.substr(value));
      }
      start = end + 2;
    }
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    if (content == nullptr) return E_POINTER;
    *content = content_.as<IStream>();
    if (*content) (*content)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override {
    content_ = Held(content, "stream", "IStream");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override {
    return headers_.copy_to(headers);
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    if (status == nullptr) return E_POINTER;
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override {
    status_ = status;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override {
    return co_text(reason_, reason);
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override {
    reason_ = reason ? reason : L"";
    return S_OK;
  }

  // The served response as the record has it: status, reason, headers and the body's bytes.
  Fields describe() const {
    Fields fields;
    fields.integer("status", status_).wide("reason", reason_.c_str());
    std::string headers = "{";
    for (const auto& [name, value] : headers_->headers) {
      if (headers.size() > 1) headers += ",";
      headers += quote_wide(name.c_str()) + ":" + quote_wide(value.c_str());
    }
    fields.raw("headers", headers + "}");
    std::string body;
    if (auto* stream = content_.as<IStream>()) {
      char buffer[4096];
      for (;;) {
        ULONG read = 0;
        const HRESULT result = stream->Read(buffer, sizeof(buffer), &read);
        body.append(buffer, read);
        if (FAILED(result) || read == 0) break;
      }
    }
    fields.boolean("content", static_cast<bool>(content_)).text("body", base64(body));
    return fields;
  }

 private:
  Held content_;
  int status_;
  std::wstring reason_;
  Ref<ResponseHeaders> headers_;
};

class WebResourceRequestedArgs final : public Stub_ICoreWebView2WebResourceRequestedEventArgs2,
                                       public Deferrable {
 public:
  WebResourceRequestedArgs(std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : Stub_ICoreWebView2WebResourceRequestedEventArgs2("resource-requested-args"),
        request_(make<Request>(std::move(uri), L"GET")),
        context_(context) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    return request_.copy_to(request);
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
    if (response == nullptr) return E_POINTER;
    *response = response_;
    if (response_) response_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    if (response) response->AddRef();
    if (response_) response_->Release();
    response_ = response;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take(deferral);
  }
  HRESULT STDMETHODCALLTYPE
  get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    if (context == nullptr) return E_POINTER;
    *context = context_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* kind) override {
    if (kind == nullptr) return E_POINTER;
    *kind = COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT;
    return S_OK;
  }
  ~WebResourceRequestedArgs() override {
    if (response_) response_->Release();
  }
  // Only the runtime's own responses can be told apart; anything else is the adapter's object.
  Response* response() const { return dynamic_cast<Response*>(response_); }
  bool has_response() const { return response_ != nullptr; }

 private:
  Ref<Request> request_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  ICoreWebView2WebResourceResponse* response_ = nullptr;
};

// A value out parameter.
template <typename T>
HRESULT give(T value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

class NavigationStartingArgs final : public Stub_ICoreWebView2NavigationStartingEventArgs3 {
 public:
  NavigationStartingArgs(std::wstring uri, bool user, UINT64 id)
      : Stub_ICoreWebView2NavigationStartingEventArgs3("navigation-starting-args"),
        uri_(std::move(uri)),
        user_(user),
        id_(id),
        headers_(make<RequestHeaders>(HeaderList{})) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_text(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override {
    return give<BOOL>(user_, user);
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override {
    return give<BOOL>(FALSE, redirected);
  }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) override {
    return headers_.copy_to(headers);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
    return give<BOOL>(cancel_, cancel);
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    cancel_ = cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return give(id_, id); }
  HRESULT STDMETHODCALLTYPE get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* kind) override {
    return give(COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, kind);
  }
  bool cancelled() const { return cancel_ != FALSE; }

 private:
  std::wstring uri_;
  BOOL user_;
  UINT64 id_;
  BOOL cancel_ = FALSE;
  Ref<RequestHeaders> headers_;
};

class NavigationCompletedArgs final : public Stub_ICoreWebView2NavigationCompletedEventArgs2 {
 public:
  NavigationCompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id, int http)
      : Stub_ICoreWebView2NavigationCompletedEventArgs2("navigation-completed-args"),
        success_(success),
        status_(status),
        id_(id),
        http_(http) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override {
    return give<BOOL>(success_, success);
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    return give(status_, status);
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return give(id_, id); }
  HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* http) override { return give(http_, http); }

 private:
  BOOL success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
  UINT64 id_;
  int http_;
};

class ContentLoadingArgs final : public Stub_ICoreWebView2ContentLoadingEventArgs {
 public:
  explicit ContentLoadingArgs(UINT64 id)
      : Stub_ICoreWebView2ContentLoadingEventArgs("content-loading-args"), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* error) override {
    return give<BOOL>(FALSE, error);
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return give(id_, id); }

 private:
  UINT64 id_;
};

class SourceChangedArgs final : public Stub_ICoreWebView2SourceChangedEventArgs {
 public:
  SourceChangedArgs() : Stub_ICoreWebView2SourceChangedEventArgs("source-changed-args") {}
  HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override {
    return give<BOOL>(TRUE, value);
  }
};

class DomContentLoadedArgs final : public Stub_ICoreWebView2DOMContentLoadedEventArgs {
 public:
  explicit DomContentLoadedArgs(UINT64 id)
      : Stub_ICoreWebView2DOMContentLoadedEventArgs("dom-content-loaded-args"), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return give(id_, id); }

 private:
  UINT64 id_;
};

class WebMessageArgs final : public Stub_ICoreWebView2WebMessageReceivedEventArgs2 {
 public:
  // `json` is the message as the page's postMessage serialised it; `text` is set when it was a
  // string.
  WebMessageArgs(std::wstring source, std::wstring json, std::optional<std::wstring> text)
      : Stub_ICoreWebView2WebMessageReceivedEventArgs2("web-message-args"),
        source_(std::move(source)),
        json_(std::move(json)),
        text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return co_text(source_, source); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
    return co_text(json_, json);
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
    if (text == nullptr) return E_POINTER;
    if (!text_) {
      *text = nullptr;
      return E_INVALIDARG;
    }
    return co_text(*text_, text);
  }

 private:
  std::wstring source_;
  std::wstring json_;
  std::optional<std::wstring> text_;
};

class NewWindowArgs final : public Stub_ICoreWebView2NewWindowRequestedEventArgs3,
                            public Deferrable {
 public:
  NewWindowArgs(std::wstring uri, bool user)
      : Stub_ICoreWebView2NewWindowRequestedEventArgs3("new-window-args"),
        uri_(std::move(uri)),
        user_(user) {}
  ~NewWindowArgs() override {
    if (new_window_) new_window_->Release();
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_text(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* view) override {
    if (view) view->AddRef();
    if (new_window_) new_window_->Release();
    new_window_ = view;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** view) override {
    if (view == nullptr) return E_POINTER;
    *view = new_window_;
    if (new_window_) new_window_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return give(handled_, handled); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override {
    return give<BOOL>(user_, user);
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take(deferral);
  }
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) override { return co_text(L"", name); }
  bool handled() const { return handled_ != FALSE; }
  bool has_new_window() const { return new_window_ != nullptr; }

 private:
  std::wstring uri_;
  BOOL user_;
  BOOL handled_ = FALSE;
  ICoreWebView2* new_window_ = nullptr;
};

class PermissionArgs final : public Stub_ICoreWebView2PermissionRequestedEventArgs3,
                             public Deferrable {
 public:
  PermissionArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind, bool user)
      : Stub_ICoreWebView2PermissionRequestedEventArgs3("permission-args"),
        uri_(std::move(uri)),
        kind_(kind),
        user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_text(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override {
    return give(kind_, kind);
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override {
    return give<BOOL>(user_, user);
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override {
    return give(state_, state);
  }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override {
    state_ = state;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take(deferral);
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return give(handled_, handled); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SavesInProfile(BOOL* saves) override { return give(saves_, saves); }
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL saves) override {
    saves_ = saves;
    return S_OK;
  }
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }
  bool handled() const { return handled_ != FALSE; }

 private:
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  BOOL user_;
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  BOOL handled_ = FALSE;
  BOOL saves_ = TRUE;
};

class ScriptDialogArgs final : public Stub_ICoreWebView2ScriptDialogOpeningEventArgs,
                               public Deferrable {
 public:
  ScriptDialogArgs(std::wstring uri, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring message)
      : Stub_ICoreWebView2ScriptDialogOpeningEventArgs("script-dialog-args"),
        uri_(std::move(uri)),
        kind_(kind),
        message_(std::move(message)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_text(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) override {
    return give(kind_, kind);
  }
  HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* message) override {
    return co_text(message_, message);
  }
  HRESULT STDMETHODCALLTYPE Accept() override {
    accepted_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* text) override { return co_text(L"", text); }
  HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* text) override { return co_text(result_, text); }
  HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR text) override {
    result_ = text ? text : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take(deferral);
  }
  bool accepted() const { return accepted_; }
  const std::wstring& result() const { return result_; }

 private:
  std::wstring uri_;
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
  std::wstring message_;
  std::wstring result_;
  bool accepted_ = false;
};

class ProcessFailedArgs final : public Stub_ICoreWebView2ProcessFailedEventArgs3 {
 public:
  ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind,
                    COREWEBVIEW2_PROCESS_FAILED_REASON reason, int exit_code)
      : Stub_ICoreWebView2ProcessFailedEventArgs3("process-failed-args"),
        kind_(kind),
        reason_(reason),
        exit_code_(exit_code) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    return give(kind_, kind);
  }
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* reason) override {
    return give(reason_, reason);
  }
  HRESULT STDMETHODCALLTYPE get_ExitCode(int* code) override { return give(exit_code_, code); }
  HRESULT STDMETHODCALLTYPE get_ProcessDescription(LPWSTR* description) override {
    return co_text(L"", description);
  }
  HRESULT STDMETHODCALLTYPE get_FailureSourceModulePath(LPWSTR* path) override {
    return co_text(L"", path);
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
  COREWEBVIEW2_PROCESS_FAILED_REASON reason_;
  int exit_code_;
};

class DownloadOperation final : public Stub_ICoreWebView2DownloadOperation {
 public:
  explicit DownloadOperation(std::wstring uri)
      : Stub_ICoreWebView2DownloadOperation("download"), uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_text(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* type) override {
    return co_text(L"application/octet-stream", type);
  }

 private:
  std::wstring uri_;
};

class DownloadArgs final : public Stub_ICoreWebView2DownloadStartingEventArgs, public Deferrable {
 public:
  explicit DownloadArgs(std::wstring uri)
      : Stub_ICoreWebView2DownloadStartingEventArgs("download-args"),
        operation_(make<DownloadOperation>(std::move(uri))) {}
  HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
    return operation_.copy_to(operation);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return give(cancel_, cancel); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    cancel_ = cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
    return co_text(path_, path);
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
    path_ = path ? path : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return give(handled_, handled); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take(deferral);
  }
  bool cancelled() const { return cancel_ != FALSE; }
  bool handled() const { return handled_ != FALSE; }

 private:
  Ref<DownloadOperation> operation_;
  BOOL cancel_ = FALSE;
  BOOL handled_ = FALSE;
  std::wstring path_ = L"C:\\users\\Public\\Downloads\\file";
};

class BasicAuthResponse final : public Stub_ICoreWebView2BasicAuthenticationResponse {
 public:
  BasicAuthResponse() : Stub_ICoreWebView2BasicAuthenticationResponse("basic-auth-response") {}
  HRESULT STDMETHODCALLTYPE get_UserName(LPWSTR* name) override { return co_text(user, name); }
  HRESULT STDMETHODCALLTYPE put_UserName(LPCWSTR name) override {
    user = name ? name : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Password(LPWSTR* word) override { return co_text(password, word); }
  HRESULT STDMETHODCALLTYPE put_Password(LPCWSTR word) override {
    password = word ? word : L"";
    return S_OK;
  }
  std::wstring user;
  std::wstring password;
};

class BasicAuthArgs final : public Stub_ICoreWebView2BasicAuthenticationRequestedEventArgs,
                            public Deferrable {
 public:
  explicit BasicAuthArgs(std::wstring uri)
      : Stub_ICoreWebView2BasicAuthenticationRequestedEventArgs("basic-auth-args"),
        uri_(std::move(uri)),
        response_(make<BasicAuthResponse>()) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_text(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_Challenge(LPWSTR* challenge) override {
    return co_text(L"Basic realm=\"x\"", challenge);
  }
  HRESULT STDMETHODCALLTYPE
  get_Response(ICoreWebView2BasicAuthenticationResponse** response) override {
    return response_.copy_to(response);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return give(cancel_, cancel); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    cancel_ = cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return take(deferral);
  }
  bool cancelled() const { return cancel_ != FALSE; }
  const BasicAuthResponse& response() const { return *response_.get(); }

 private:
  std::wstring uri_;
  BOOL cancel_ = FALSE;
  Ref<BasicAuthResponse> response_;
};

class AcceleratorKeyArgs final : public Stub_ICoreWebView2AcceleratorKeyPressedEventArgs2 {
 public:
  AcceleratorKeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key, INT lparam)
      : Stub_ICoreWebView2AcceleratorKeyPressedEventArgs2("accelerator-key-args"),
        kind_(kind),
        key_(key),
        lparam_(lparam) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override {
    return give(kind_, kind);
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override { return give(key_, key); }
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) override {
    return give(lparam_, lparam);
  }
  HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) override {
    if (status == nullptr) return E_POINTER;
    *status = COREWEBVIEW2_PHYSICAL_KEY_STATUS{
        1,     static_cast<UINT32>((lparam_ >> 16) & 0xFF), static_cast<BOOL>((lparam_ >> 24) & 1),
        FALSE, static_cast<BOOL>((lparam_ >> 30) & 1),      static_cast<BOOL>((lparam_ >> 31) & 1)};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return give(handled_, handled); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsBrowserAcceleratorKeyEnabled(BOOL* enabled) override {
    return give(browser_, enabled);
  }
  HRESULT STDMETHODCALLTYPE put_IsBrowserAcceleratorKeyEnabled(BOOL enabled) override {
    browser_ = enabled;
    return S_OK;
  }
  bool handled() const { return handled_ != FALSE; }
  bool browser_key() const { return browser_ != FALSE; }

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT key_;
  INT lparam_;
  BOOL handled_ = FALSE;
  BOOL browser_ = TRUE;
};

}  // namespace recording
