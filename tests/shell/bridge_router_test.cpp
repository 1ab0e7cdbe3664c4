#include "host/shell/bridge_router.hpp"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/shell/bridge_json.hpp"
#include "host/shell/bridge_script.hpp"

namespace horalia::shell {
namespace {

constexpr const char* kAppPage = "horalia://localhost/index.html";

class FakeWindow final : public BridgeWindow {
 public:
  std::optional<std::string> set_always_on_top(bool on_top) override {
    if (on_top_error) return on_top_error;
    on_top_calls.push_back(on_top);
    return std::nullopt;
  }
  std::optional<std::string> on_top_error;
  std::string query(std::string_view name) const override {
    queried.emplace_back(name);
    return name == "title" ? "\"Horalia\"" : "{\"width\":700,\"height\":670}";
  }
  std::vector<bool> on_top_calls;
  mutable std::vector<std::string> queried;
};

class BridgeRouterTest : public ::testing::Test {
 protected:
  BridgeRouterTest() : context_(built(false)) {}

  // The product's context, served from the asset table or (`development`) the development server.
  static Context built(bool development) {
    ContextSource source = product_context_source();
    source.use_dev_address = development;
    return std::move(*build_context(source));
  }

  Answer send(std::string_view message, std::string_view page = kAppPage) {
    return answer_message(message, page, services());
  }

  BridgeServices services() {
    return {
        context_,
        commands_,
        [this](std::string_view label) -> BridgeWindow* {
          return label == "main" ? &window_ : nullptr;
        },
        [this](const std::string& address) -> std::optional<std::string> {
          opened_.push_back(address);
          return open_error_;
        },
        [this](const std::string& event, const std::string& payload) {
          emitted_.emplace_back(event, payload);
        },
    };
  }

  Context context_;
  std::vector<std::pair<std::string, std::string>> command_calls_;
  CommandHandler commands_ = [this](std::string_view command, std::string_view args) {
    command_calls_.emplace_back(command, args);
    if (command == "greet") return Answer{true, "\"Hello\""};
    if (command == "throws") throw std::runtime_error("boom");
    if (command == "garbage") return Answer{true, "{not json"};
    if (command == "echo") return Answer{true, std::string(args)};
    if (command == "nul") return Answer{true, std::string("null\0junk", 9)};
    return Answer{false, "\"command " + std::string(command) + " not found\""};
  };
  FakeWindow window_;
  std::vector<std::string> opened_;
  std::optional<std::string> open_error_;
  std::vector<std::pair<std::string, std::string>> emitted_;
};

void expect_refused(const Answer& answer, std::string_view part) {
  EXPECT_FALSE(answer.resolved) << answer.json;
  ASSERT_FALSE(answer.json.empty());
  EXPECT_EQ(answer.json.front(), '"') << "a rejection is a JSON string: " << answer.json;
  EXPECT_NE(answer.json.find(part), std::string::npos) << answer.json;
}

const char* const kOneOfEachKind[] = {
    R"({"kind":"command","command":"greet","argsJson":"{\"name\":\"x\"}"})",
    R"({"kind":"window","label":"main","operation":"setAlwaysOnTop","args":{"onTop":true}})",
    R"({"kind":"window","label":"main","operation":"title"})",
    R"({"kind":"open","address":"https://ab"})",
    R"({"kind":"app","operation":"name"})",
    R"({"kind":"event","operation":"emit","event":"x","payload":1})",
    R"(not even JSON)",
};

TEST_F(BridgeRouterTest, EveryCallFromAnotherOriginIsRefusedAndDoesNothing) {
  for (const char* page :
       {"http://127.0.0.1:1420/index.html", "horalia://localhost.evil/", "horalia://localhost:1/",
        "https://localhost/", "about:blank", "file:///index.html", "data:text/html,x", ""}) {
    for (const char* message : kOneOfEachKind) {
      SCOPED_TRACE(std::string(page) + " " + message);
      expect_refused(send(message, page), "serves only pages of horalia://localhost");
    }
  }
  EXPECT_TRUE(command_calls_.empty());
  EXPECT_TRUE(window_.on_top_calls.empty());
  EXPECT_TRUE(window_.queried.empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(emitted_.empty());
}

TEST_F(BridgeRouterTest, ADevelopmentContextServesTheDevelopmentOriginOnly) {
  context_ = built(true);
  const char* message = R"({"kind":"app","operation":"name"})";
  EXPECT_TRUE(send(message, "http://127.0.0.1:1420/index.html").resolved);
  EXPECT_TRUE(send(message, "http://127.0.0.1:1420/").resolved);
  for (const char* page :
       {kAppPage, "http://127.0.0.1:1421/", "http://localhost:1420/", "https://127.0.0.1:1420/"}) {
    expect_refused(send(message, page), "serves only pages of http://127.0.0.1:1420");
  }
}

TEST_F(BridgeRouterTest, CommandsGoToTheHandlerAsSentAndTheirAnswerComesBack) {
  Answer greeting =
      send(R"({"kind":"command","command":"greet","argsJson":"{\"name\":\"Ana\",\"n\":-0}"})");
  EXPECT_TRUE(greeting.resolved);
  EXPECT_EQ(greeting.json, "\"Hello\"");
  Answer missing = send(R"({"kind":"command","command":"nope"})");
  EXPECT_FALSE(missing.resolved);
  EXPECT_EQ(missing.json, "\"command nope not found\"");
  ASSERT_EQ(command_calls_.size(), 2u);
  EXPECT_EQ(command_calls_[0], (std::pair<std::string, std::string>{
                                   "greet", R"({"name":"Ana","n":-0})"}));  // text untouched
  EXPECT_EQ(command_calls_[1].second, "{}");
}

TEST_F(BridgeRouterTest, ACommandThatThrowsOrAnswersBadJsonIsARefusal) {
  expect_refused(send(R"({"kind":"command","command":"throws"})"), "the command throws failed");
  expect_refused(send(R"({"kind":"command","command":"garbage"})"), "gave no valid answer");
  expect_refused(send(R"({"kind":"command","command":"greet","argsJson":{"name":"x"}})"),
                 "arguments must be JSON text");
  expect_refused(send(R"({"kind":"command"})"), "command's name");
}

TEST_F(BridgeRouterTest, SetAlwaysOnTopTakesABooleanAndAnswersNull) {
  for (bool on_top : {true, false}) {
    Answer answer = send(
        std::string(
            R"({"kind":"window","label":"main","operation":"setAlwaysOnTop","args":{"onTop":)") +
        (on_top ? "true" : "false") + "}}");
    EXPECT_TRUE(answer.resolved);
    EXPECT_EQ(answer.json, "null");
  }
  EXPECT_EQ(window_.on_top_calls, (std::vector<bool>{true, false}));
  for (const char* args :
       {"", R"(,"args":{})", R"(,"args":{"onTop":"true"})", R"(,"args":{"onTop":1})",
        R"(,"args":{"onTop":null})", R"(,"args":[true])", R"(,"args":true)"}) {
    expect_refused(
        send(std::string(R"({"kind":"window","label":"main","operation":"setAlwaysOnTop")") + args +
             "}"),
        "needs the argument onTop");
  }
  EXPECT_EQ(window_.on_top_calls.size(), 2u);
}

TEST_F(BridgeRouterTest, SetAlwaysOnTopIsRefusedWhereTheWindowSystemCannotDoIt) {
  window_.on_top_error = "keeping the window on top needs an X11 display (XWayland)";
  expect_refused(
      send(
          R"({"kind":"window","label":"main","operation":"setAlwaysOnTop","args":{"onTop":true}})"),
      "needs an X11 display");
  EXPECT_TRUE(window_.on_top_calls.empty());
}

TEST_F(BridgeRouterTest, ReadOnlyQueriesAnswerTheWindowsCurrentValue) {
  for (std::string_view query : kWindowQueries) {
    Answer answer = send(std::string(R"({"kind":"window","label":"main","operation":")") +
                         std::string(query) + "\"}");
    EXPECT_TRUE(answer.resolved) << query;
  }
  EXPECT_EQ(window_.queried.size(), kWindowQueries.size());
  EXPECT_EQ(send(R"({"kind":"window","label":"main","operation":"title"})").json, "\"Horalia\"");
}

TEST_F(BridgeRouterTest, EveryOtherWindowOperationIsRefusedAndTheWindowUntouched) {
  for (const char* operation : {"setTitle",       "setSize",
                                "setMinSize",     "setMaxSize",
                                "setPosition",    "close",
                                "destroy",        "minimize",
                                "maximize",       "unmaximize",
                                "toggleMaximize", "hide",
                                "show",           "center",
                                "setFullscreen",  "setDecorations",
                                "setIcon",        "setCursorIcon",
                                "setFocus",       "setResizable",
                                "startDragging",  "setAlwaysOnBottom",
                                "setalwaysontop", "",
                                "title "}) {
    expect_refused(send(std::string(R"({"kind":"window","label":"main","operation":")") +
                        operation + R"(","args":{"title":"x","onTop":true}})"),
                   "is not allowed");
  }
  EXPECT_TRUE(window_.on_top_calls.empty());
  EXPECT_TRUE(window_.queried.empty());
  expect_refused(send(R"({"kind":"window","label":"other","operation":"title"})"),
                 "no window labelled other");
  expect_refused(send(R"({"kind":"window","operation":"title"})"), "needs a window label");
}

TEST_F(BridgeRouterTest, OpenHandsOnlyMatchingAddressesToTheDefaultHandler) {
  for (const char* address : {"https://ab", "tel:12", "mailto:ab", "https://ñb"}) {
    Answer answer = send(std::string(R"({"kind":"open","address":")") + address + "\"}");
    EXPECT_TRUE(answer.resolved) << address;
    EXPECT_EQ(answer.json, "null");
  }
  for (const char* address :
       {"https://a", "tel:1", "https://.ab", "ftp://ab", "file:///C:/x", "HTTPS://ab"}) {
    expect_refused(send(std::string(R"({"kind":"open","address":")") + address + "\"}"),
                   "may not be opened");
  }
  // Mail with files attached is refused like any other link that may not be opened.
  for (const char* address : {"mailto:a?attach=/etc/passwd", "mailto:ab?%61ttachment=x"}) {
    expect_refused(send(std::string(R"({"kind":"open","address":")") + address + "\"}"),
                   "may not be opened");
  }
  expect_refused(send(R"({"kind":"open","address":5})"), "open needs an address");
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://ab", "tel:12", "mailto:ab", "https://ñb"}));

  open_error_ = "no handler";
  expect_refused(send(R"({"kind":"open","address":"https://ab"})"),
                 "could not be opened: no handler");
}

TEST_F(BridgeRouterTest, AppNameVersionAndEvents) {
  EXPECT_EQ(send(R"({"kind":"app","operation":"name"})").json, "\"horalia\"");
  EXPECT_EQ(send(R"({"kind":"app","operation":"version"})").json, "\"1.0.0\"");
  expect_refused(send(R"({"kind":"app","operation":"exit"})"), "not available");

  Answer emitted =
      send(R"({"kind":"event","operation":"emit","event":"ping","payload":{"n":[1,"two"]}})");
  EXPECT_TRUE(emitted.resolved);
  EXPECT_EQ(emitted.json, "null");
  send(R"({"kind":"event","operation":"emit","event":"bare"})");
  EXPECT_EQ(emitted_, (std::vector<std::pair<std::string, std::string>>{
                          {"ping", R"({"n":[1,"two"]})"}, {"bare", "null"}}));
  expect_refused(send(R"({"kind":"event","operation":"emit","event":""})"), "event name");
  expect_refused(send(R"({"kind":"event","operation":"listen","event":"x"})"), "event name");
}

TEST_F(BridgeRouterTest, MalformedMessagesAndUnknownServicesAreRefused) {
  expect_refused(send(""), "not JSON");
  expect_refused(send("{\"kind\":\"app\""), "not JSON");
  expect_refused(send("{\"kind\":\"app\",\"operation\":\"name\"} trailing"), "not JSON");
  expect_refused(send("[\"app\"]"), "not a JSON object");
  expect_refused(send("{}"), "offers no service");
  for (const char* kind :
       {"fs", "dialog", "http", "clipboard", "shell", "process", "notification", "Command"}) {
    expect_refused(send(std::string(R"({"kind":")") + kind + "\"}"), "offers no service");
  }
  expect_refused(send("{\"kind\":\"open\",\"address\":\"https://a\xff\xfe\"}"), "not JSON");
  expect_refused(send(std::string(200000, '[')), "not JSON");
}

std::string nested(std::size_t depth, std::string_view open, std::string_view close,
                   std::string_view inner = "") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST_F(BridgeRouterTest, PayloadsNestedDeepArriveWholeAndNothingRecurses) {
  for (const auto& payload : {nested(100000, "[", "]"), nested(100000, R"({"a":)", "}", "0"),
                              nested(300000, "[{\"\":", "}]", "[]")}) {
    Answer answer =
        send(R"({"kind":"event","operation":"emit","event":"deep","payload":)" + payload + "}");
    EXPECT_TRUE(answer.resolved) << answer.json;
  }
  ASSERT_EQ(emitted_.size(), 3u);
  EXPECT_EQ(emitted_[0].second, nested(100000, "[", "]"));
  EXPECT_EQ(emitted_[1].second, nested(100000, R"({"a":)", "}", "0"));
  EXPECT_EQ(emitted_[2].second, nested(300000, "[{\"\":", "}]", "[]"));
  // Deep members the host does not read cost nothing either.
  const std::string deep = nested(1000000, "[", "]");
  EXPECT_TRUE(send(R"({"kind":"app","operation":"name","extra":)" + deep + "}").resolved);
  expect_refused(send(R"({"kind":)" + deep + "}"), "offers no service");
}

TEST_F(BridgeRouterTest, TextThatIsNotUnicodeIsRefusedClearlyAndNeverHandedOn) {
  // A lone surrogate escape decodes to bytes that are not UTF-8; whatever part of the message
  // holds one, the refusal is itself well-formed and nothing is done.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"kind":"\udc00"})", "offers no service \xEF\xBF\xBD"},
      {R"({"kind":"x\udfff"})", "offers no service x\xEF\xBF\xBD"},
      {R"({"kind":"window","label":"\udc00","operation":"title"})", "no window labelled"},
      {R"({"kind":"window","label":"main","operation":"\udc00"})", "is not allowed"},
      {R"({"kind":"app","operation":"\udc00"})", "not available"},
      {R"({"kind":"command","command":"greet\udc00"})", "name must be valid Unicode text"},
      {R"({"kind":"command","command":"echo","argsJson":"{\"n\":\"\udc00\"}"})",
       "arguments must be valid Unicode text"},
      {R"({"kind":"event","operation":"emit","event":"\udc00"})", "name must be valid Unicode"},
      {R"({"kind":"event","operation":"emit","event":"e","payload":["ok","\udc00"]})",
       "payload must hold only valid Unicode text"},
      {R"({"kind":"event","operation":"emit","event":"e","payload":[{"\udc00":1}]})",
       "payload must hold only valid Unicode text"},
      {R"({"kind":"open","address":"https://ab\udc00"})", "may not be opened"},
      {R"({"kind":"open","address":"https://\udc00ab"})", "may not be opened"},
      {R"({"kind":"open","address":"https://ab\u0000x"})", "may not be opened"},
      {R"({"kind":"open","address":"https://ab\ud800"})", "not JSON"},
      {"{\"kind\":\"\xed\xb0\x80\"}", "not JSON"},
      // The reader stops at a NUL byte; what follows one is not overlooked.
      {R"({"kind":"command","command":"echo","argsJson":"{}\u0000junk"})", "must be JSON text"},
  };
  for (const auto& [message, part] : cases) {
    SCOPED_TRACE(message);
    Answer answer = send(message);
    expect_refused(answer, part);
    EXPECT_TRUE(is_unicode_text(answer.json)) << answer.json;
    rapidjson::Document reply;
    reply.Parse(reply_text(answer).c_str());
    EXPECT_FALSE(reply.HasParseError());
  }
  EXPECT_TRUE(command_calls_.empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(emitted_.empty());
  const std::string with_nul("{\"kind\":\"app\",\"operation\":\"name\"}\0junk", 38);
  expect_refused(send(with_nul), "not JSON: it holds a NUL byte");
  expect_refused(send(R"({"kind":"command","command":"nul"})"), "gave no valid answer");
  // Well-formed text beyond ASCII goes through as it is.
  EXPECT_TRUE(send(R"({"kind":"event","operation":"emit","event":"\ud83d\ude00ñ","payload":"€"})")
                  .resolved);
  EXPECT_EQ(emitted_.back(), (std::pair<std::string, std::string>{"😀ñ", "\"€\""}));
}

TEST(BridgeJson, MemberJsonWritesTheValueAsTheSenderWroteIt) {
  // Compact, with the numbers' own text: what JSON.parse reads of it is what it read of the page's.
  const std::pair<const char*, const char*> cases[] = {
      {"null", "null"},
      {"true", "true"},
      {"false", "false"},
      {"0", "0"},
      {"-0", "-0"},
      {"-0.0", "-0.0"},
      {"1.0", "1.0"},
      {"-1.5E-3", "-1.5E-3"},
      {"18446744073709551615", "18446744073709551615"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"1e300", "1e300"},
      {R"("t\"\\\n\u0000")", R"("t\"\\\n\u0000")"},
      {"[ ]", "[]"},
      {"{ }", "{}"},
      {R"([ 1 , [2,[]] , {"a" : {"b":[null]}} , "x" ])", R"([1,[2,[]],{"a":{"b":[null]}},"x"])"},
      {R"({"a":1,"a":2})", R"({"a":1,"a":2})"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(member_json(std::string(R"({"v": )") + value + R"( ,"w":1})", "v"), expected)
        << value;
  }
  // The first member of that name at the outermost level; one deeper down does not count.
  EXPECT_EQ(member_json(R"({"x":{"v":1},"v":-0,"v":2})", "v"), "-0");
  EXPECT_EQ(member_json(R"({"x":{"v":1}})", "v"), "null");
  EXPECT_EQ(member_json(R"({"v":["\udc00"]})", "v"), std::nullopt);
  EXPECT_EQ(member_json(R"({"v":[{"\udc00":1}]})", "v"), std::nullopt);
  EXPECT_EQ(member_json(R"({"w":"\udc00","v":1})", "v"), "1");
  EXPECT_EQ(member_json(R"({"v":1)", "v"), std::nullopt);
}

// What the bridge script sends for `message`: the key, its length in UTF-16 units, ":", itself.
std::string framed(const std::string& key, std::string_view message) {
  return key + std::to_string(utf16_length(message)) + ":" + std::string(message);
}

TEST_F(BridgeRouterTest, OnlyMessagesThatCarryTheWindowsKeyAreServed) {
  const std::string key = new_bridge_key();
  const std::string message = R"({"kind":"app","operation":"name"})";
  Answer served = answer_posted(framed(key, message), key, kAppPage, services());
  EXPECT_TRUE(served.resolved);
  EXPECT_EQ(served.json, "\"horalia\"");
  std::string wrong = key;
  wrong.back() = wrong.back() == '0' ? '1' : '0';
  for (const std::string& posted : {message, framed(wrong, message), key.substr(0, 31),
                                    std::string(), framed(key.substr(1), message)}) {
    SCOPED_TRACE(posted);
    expect_refused(answer_posted(posted, key, kAppPage, services()),
                   "serves only the top frame of pages of horalia://localhost");
  }
  // No key at all serves nobody; another origin hears only that it is not served.
  expect_refused(answer_posted(framed("", message), "", kAppPage, services()),
                 "serves only the top frame");
  expect_refused(answer_posted(framed(key, message), key, "http://127.0.0.1/", services()),
                 "the host bridge serves only pages of horalia://localhost");
  // Every kind behind the key is answered as answer_message answers it.
  for (const char* each : kOneOfEachKind) {
    EXPECT_EQ(answer_posted(framed(key, each), key, kAppPage, services()).json, send(each).json)
        << each;
  }
}

TEST_F(BridgeRouterTest, AMessageThatDidNotArriveWholeIsRefusedNeverAnsweredInPart) {
  const std::string key = new_bridge_key();
  const std::string message = R"({"kind":"app","operation":"name"})";
  const std::string length = std::to_string(message.size());
  // The engine cuts a string short where it meets a lone surrogate: what came is a whole message
  // in itself, and still refused.
  for (const std::string& posted :
       {key + std::to_string(message.size() + 1) + ":" + message,
        key + std::to_string(message.size() + 7) + ":" + message,
        key + std::to_string(message.size() - 1) + ":" + message, key + "0:" + message}) {
    SCOPED_TRACE(posted);
    expect_refused(answer_posted(posted, key, kAppPage, services()), "did not arrive whole");
  }
  for (const std::string& posted :
       {key + message, key + ":" + message, key + "x" + length + ":" + message,
        key + "-1:" + message, key + "12345678901:" + message, key + length + message}) {
    SCOPED_TRACE(posted);
    expect_refused(answer_posted(posted, key, kAppPage, services()), "has no length");
  }
  // Lengths count UTF-16 units: one per character, two past U+FFFF.
  const std::string wide = R"({"kind":"event","operation":"emit","event":"ñ€😀"})";
  EXPECT_EQ(utf16_length(wide), wide.size() - 1 - 2 - 2);
  EXPECT_TRUE(answer_posted(framed(key, wide), key, kAppPage, services()).resolved);
  expect_refused(
      answer_posted(key + std::to_string(wide.size()) + ":" + wide, key, kAppPage, services()),
      "did not arrive whole");
}

// A transport as an engine's would be: it declares send.
constexpr const char* kTestTransport = "  const send = (text) => Promise.resolve(text);";

TEST(BridgeScript, AnnouncesItselfInEachDocumentWithANoticeNoPostCanSend) {
  const std::string key = new_bridge_key();
  const std::string script = bridge_script("main", {"main"}, key, kTestTransport);
  EXPECT_NE(script.find("send(key + \"installed\");"), std::string::npos) << script;
  EXPECT_TRUE(is_installed_notice(key + "installed", key));
  // What post sends always has a length after the key, whatever the page gives it.
  for (const std::string& posted :
       {key + "9:installed", key + "installed ", std::string("installed"),
        key.substr(1) + "installed", key + "installe"}) {
    EXPECT_FALSE(is_installed_notice(posted, key)) << posted;
  }
  EXPECT_FALSE(is_installed_notice("installed", ""));
}

TEST(BridgeScript, EachWindowsKeyIsFreshAndStaysOutOfPostsSource) {
  const std::string key = new_bridge_key();
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
  EXPECT_NE(new_bridge_key(), key);
  const std::string script = bridge_script("main", {"main"}, key, kTestTransport);
  EXPECT_NE(script.find("const key = \"" + key + "\";"), std::string::npos) << script;
  EXPECT_NE(script.find("send(key + body.length + \":\" + body)"), std::string::npos) << script;
}

#ifdef _WIN32
// MinGW's std::random_device can be built over several sources; the key needs one the system
// feeds (rand_s, RDRAND, RDSEED), never a sequence seeded from the clock.
TEST(BridgeScript, TheKeysSourceOnWindowsIsTheSystemsEntropy) {
  EXPECT_THROW(std::random_device("mt19937"), std::exception);
  EXPECT_THROW(std::random_device("prng"), std::exception);
  EXPECT_NO_THROW(std::random_device("rand_s"));
}
#endif

TEST(BridgeScript, ItsPatternNamesSchemeAndHost) {
  EXPECT_EQ(user_script_pattern("horalia://localhost"), "horalia://localhost/*");
  EXPECT_EQ(user_script_pattern("http://127.0.0.1:1420"), "http://127.0.0.1/*");
  EXPECT_EQ(user_script_pattern("http://[::1]:1420"), "http://[::1]/*");
  EXPECT_EQ(user_script_pattern("http://[::1]"), "http://[::1]/*");
}

TEST(BridgeReply, CarriesTheAnswerAsData) {
  EXPECT_EQ(reply_text({true, "null"}), R"({"resolved":true,"value":null})");
  EXPECT_EQ(reply_text({false, "\"no\""}), R"({"resolved":false,"value":"no"})");
}

TEST(BridgeScript, LabelsAreWrittenAsJsonLiterals) {
  std::string script =
      bridge_script("ma\"in</script>", {"ma\"in</script>", "b"}, "k", kTestTransport);
  EXPECT_NE(script.find(R"(windowLabel: "ma\"in</script>")"), std::string::npos) << script;
  EXPECT_NE(script.find(R"(Object.freeze(["ma\"in</script>","b"]))"), std::string::npos);
  EXPECT_NE(script.find("__HORALIA_HOST__"), std::string::npos);
}

TEST(BridgeScript, SendsOnlyThroughTheTransportItIsGiven) {
  const std::string script = bridge_script("main", {"main"}, "k", kTestTransport);
  // The engine's way to send comes after the key and before the first message.
  const std::size_t key = script.find("const key = \"k\";");
  const std::size_t transport = script.find(kTestTransport);
  const std::size_t first_send = script.find("send(key + \"installed\");");
  ASSERT_NE(transport, std::string::npos) << script;
  EXPECT_LT(key, transport);
  EXPECT_LT(transport, first_send);
  // No engine's own objects in the shared script.
  EXPECT_EQ(script.find("webkit"), std::string::npos) << script;
  EXPECT_EQ(script.find("chrome"), std::string::npos) << script;
}

}  // namespace
}  // namespace horalia::shell
