#include "host/commands/commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace horalia {
namespace {

struct Case {
  std::string command;
  std::string args_json;
  bool resolved;
  std::string json;  // the whole answer, byte for byte
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << testing::PrintToString(c.command) << " " << testing::PrintToString(c.args_json);
}

class DispatchCommand : public testing::TestWithParam<Case> {};

TEST_P(DispatchCommand, AnswersByteForByte) {
  const Case& c = GetParam();
  const Answer answer = dispatch_command(c.command, c.args_json);
  EXPECT_EQ(answer.resolved, c.resolved);
  EXPECT_EQ(answer.json, c.json);
}

Case call(std::string command, std::string args_json, bool resolved, std::string json) {
  return {std::move(command), std::move(args_json), resolved, std::move(json)};
}

constexpr std::string_view kConvert = "convert_timestamp_to_date";

Case date(std::string timestamp, std::string text) {
  return {std::string(kConvert), R"({"timestamp":)" + timestamp + "}", true, '"' + text + '"'};
}

Case convert_rejected(std::string timestamp, std::string json_text) {
  return {
      std::string(kConvert), R"({"timestamp":)" + timestamp + "}", false,
      R"("invalid args `timestamp` for command `convert_timestamp_to_date`: )" + json_text + '"'};
}

Case out_of_range(std::string timestamp) {
  return {std::string(kConvert), R"({"timestamp":)" + timestamp + "}", false,
          "\"timestamp " + timestamp + " is outside the representable range\""};
}

Case greeting(std::string name_json, std::string name_in_answer) {
  return {"greet", R"({"name":)" + name_json + "}", true,
          "\"Hello, " + name_in_answer + "! You've been greeted from C++!\""};
}

Case greet_rejected(std::string name_json, std::string json_text) {
  return {"greet", R"({"name":)" + name_json + "}", false,
          R"("invalid args `name` for command `greet`: )" + json_text + '"'};
}

Case not_found(std::string command, std::string name_in_answer) {
  return {std::move(command), R"({"name":"Ada","timestamp":0})", false,
          "\"command " + name_in_answer + " not found\""};
}

INSTANTIATE_TEST_SUITE_P(
    Conversion, DispatchCommand,
    testing::Values(
        date("0", "1970-01-01 00:00:00"), date("1999", "1970-01-01 00:00:01"),
        date("-1", "1970-01-01 00:00:00"), date("-999", "1970-01-01 00:00:00"),
        date("-1000", "1969-12-31 23:59:59"), date("-1500", "1969-12-31 23:59:59"),
        date("-1999", "1969-12-31 23:59:59"), date("-2000", "1969-12-31 23:59:58"),
        date("-86400000", "1969-12-31 00:00:00"), date("-86400001", "1969-12-31 00:00:00"),
        date("-86401000", "1969-12-30 23:59:59"), date("1700000000000", "2023-11-14 22:13:20"),
        date("951782400000", "2000-02-29 00:00:00"), date("-11670998400000", "1600-02-29 00:00:00"),
        date("253402300799999", "9999-12-31 23:59:59"),
        date("253370764800000", "9999-01-01 00:00:00"),
        date("253402300800000", "+10000-01-01 00:00:00"),
        date("253433836800000", "+10000-12-31 00:00:00"),
        date("-62167219200000", "0000-01-01 00:00:00"),
        date("-62167219200999", "0000-01-01 00:00:00"),
        date("-62135683200000", "0000-12-31 00:00:00"),
        date("-62135596800000", "0001-01-01 00:00:00"),
        date("-62167219201000", "-0001-12-31 23:59:59"),
        date("-62167219201001", "-0001-12-31 23:59:59"),
        date("-62198755200000", "-0001-01-01 00:00:00"),
        date("-62288352000000", "-0004-02-29 00:00:00"),
        date("-377673667200000", "-9999-12-31 00:00:00"),
        date("-377736739200000", "-10000-01-01 00:00:00"),
        date("8210266876799999", "+262142-12-31 23:59:59"),
        date("8210266790400000", "+262142-12-31 00:00:00"),
        date("-8334601228800999", "-262143-01-01 00:00:00"),
        date("-8334601228800000", "-262143-01-01 00:00:00"), out_of_range("8210266876800000"),
        out_of_range("-8334601228801000"), out_of_range("9223372036854775807"),
        out_of_range("-9223372036854775808")));

// Counts that do not fit 32 bits, where Windows's 32-bit long and time_t of old would wrap.
INSTANTIATE_TEST_SUITE_P(PastThirtyTwoBits, DispatchCommand,
                         testing::Values(date("2147483647", "1970-01-25 20:31:23"),
                                         date("2147483648", "1970-01-25 20:31:23"),
                                         date("4294967296", "1970-02-19 17:02:47"),
                                         date("2147483647000", "2038-01-19 03:14:07"),
                                         date("2147483648000", "2038-01-19 03:14:08"),
                                         date("4294967296000", "2106-02-07 06:28:16"),
                                         date("-2147483648000", "1901-12-13 20:45:52"),
                                         date("-2147483649000", "1901-12-13 20:45:51")));

INSTANTIATE_TEST_SUITE_P(
    TimestampKinds, DispatchCommand,
    testing::Values(
        convert_rejected("1.5", "invalid type: floating point `1.5`, expected i64"),
        convert_rejected("1e3", "invalid type: floating point `1000.0`, expected i64"),
        convert_rejected("1E3", "invalid type: floating point `1000.0`, expected i64"),
        convert_rejected("1000.0", "invalid type: floating point `1000.0`, expected i64"),
        convert_rejected("-0", "invalid type: floating point `-0.0`, expected i64"),
        convert_rejected("-0.0", "invalid type: floating point `-0.0`, expected i64"),
        convert_rejected("0.0", "invalid type: floating point `0.0`, expected i64"),
        convert_rejected("-1.5", "invalid type: floating point `-1.5`, expected i64"),
        convert_rejected("1e20", "invalid type: floating point `1e20`, expected i64"),
        convert_rejected("1.5e-7", "invalid type: floating point `1.5e-7`, expected i64"),
        convert_rejected("0.001", "invalid type: floating point `0.001`, expected i64"),
        convert_rejected("1e-5", "invalid type: floating point `0.00001`, expected i64"),
        convert_rejected("9.999e-6", "invalid type: floating point `9.999e-6`, expected i64"),
        convert_rejected("1e15", "invalid type: floating point `1000000000000000.0`, expected i64"),
        convert_rejected("1e16", "invalid type: floating point `1e16`, expected i64"),
        convert_rejected("12345678901234567e-1",
                         "invalid type: floating point `1234567890123456.8`, expected i64"),
        convert_rejected("1.2345e16", "invalid type: floating point `1.2345e16`, expected i64"),
        convert_rejected("123456789012345680000",
                         "invalid type: floating point `1.2345678901234568e20`, expected i64"),
        convert_rejected("18446744073709551616",
                         "invalid type: floating point `1.8446744073709552e19`, expected i64"),
        convert_rejected("-9223372036854775809",
                         "invalid type: floating point `-9.223372036854776e18`, expected i64"),
        convert_rejected("1e-400", "invalid type: floating point `0.0`, expected i64"),
        convert_rejected("-1e-400", "invalid type: floating point `-0.0`, expected i64"),
        convert_rejected("5e-324", "invalid type: floating point `5e-324`, expected i64"),
        convert_rejected("1.7976931348623157e308",
                         "invalid type: floating point `1.7976931348623157e308`, expected i64"),
        convert_rejected("9223372036854775808",
                         "invalid value: integer `9223372036854775808`, expected i64"),
        convert_rejected("18446744073709551615",
                         "invalid value: integer `18446744073709551615`, expected i64"),
        convert_rejected("null", "invalid type: null, expected i64"),
        convert_rejected("true", "invalid type: boolean `true`, expected i64"),
        convert_rejected("false", "invalid type: boolean `false`, expected i64"),
        convert_rejected("[]", "invalid type: sequence, expected i64"),
        convert_rejected("[1,[2]]", "invalid type: sequence, expected i64"),
        convert_rejected("{}", "invalid type: map, expected i64"),
        convert_rejected(R"({"timestamp":0})", "invalid type: map, expected i64"),
        convert_rejected(R"("123")", R"(invalid type: string \"123\", expected i64)"),
        convert_rejected(R"("")", R"(invalid type: string \"\", expected i64)")));

INSTANTIATE_TEST_SUITE_P(
    FoundStrings, DispatchCommand,
    testing::Values(
        // Display escapes, then the answer's own JSON escaping on top.
        convert_rejected(R"("a\"b\\c'd")",
                         R"(invalid type: string \"a\\\"b\\\\c'd\", expected i64)"),
        convert_rejected(R"("\t\r\n\u0000")",
                         R"(invalid type: string \"\\t\\r\\n\\0\", expected i64)"),
        convert_rejected(
            R"("\u0001\u001f\u007f\u0085\b\f")",
            R"(invalid type: string \"\\u{1}\\u{1f}\\u{7f}\\u{85}\\u{8}\\u{c}\", expected i64)"),
        // No-break space, soft hyphen, line separator, zero-width space and joiner, private
        // use, unassigned, a combining acute accent (even after a letter), a noncharacter.
        convert_rejected(
            R"(" \u00a0\u00ad\u2028\u2029\u200b\u200d\ue000\u0378e\u0301\uffff")",
            R"(invalid type: string \" \\u{a0}\\u{ad}\\u{2028}\\u{2029}\\u{200b}\\u{200d}\\u{e000}\\u{378}e\\u{301}\\u{ffff}\", expected i64)"),
        convert_rejected(R"("\udbff\udfff")",
                         R"(invalid type: string \"\\u{10ffff}\", expected i64)"),
        // Letters, symbols and an emoji print as themselves.
        convert_rejected("\"ñandú 日本 é \\u00e9 \\ud83d\\ude00 €\"",
                         "invalid type: string \\\"ñandú 日本 é é 😀 €\\\", expected i64")));

INSTANTIATE_TEST_SUITE_P(
    Greetings, DispatchCommand,
    testing::Values(greeting(R"("Ada")", "Ada"), greeting(R"("")", ""),
                    greeting(R"(" Ada ")", " Ada "), greeting(R"("a\"b\\c/d")", R"(a\"b\\c/d)"),
                    greeting(R"("\t\r\n\b\f\u0000\u0001\u001f")",
                             R"(\t\r\n\b\f\u0000\u0001\u001f)"),
                    greeting(R"("\u007f\u0085\u2028")", "\x7f\u0085\u2028"),
                    greeting("\"ñandú 日本 \\u00e9\\ud83d\\ude00\"", "ñandú 日本 é😀"),
                    greeting("\"e\\u0301\"", "e\u0301"),
                    call("greet", R"({"name":"x","name":"Grace"})", true,
                         R"("Hello, Grace! You've been greeted from C++!")"),
                    call("greet", R"( { "timestamp" : 5 , "name" : "Ada" , "x" : [ {} ] } )", true,
                         R"("Hello, Ada! You've been greeted from C++!")")));

INSTANTIATE_TEST_SUITE_P(
    NameKinds, DispatchCommand,
    testing::Values(
        greet_rejected("5", "invalid type: integer `5`, expected a borrowed string"),
        greet_rejected("-5", "invalid type: integer `-5`, expected a borrowed string"),
        greet_rejected("-9223372036854775808",
                       "invalid type: integer `-9223372036854775808`, expected a borrowed string"),
        greet_rejected("18446744073709551615",
                       "invalid type: integer `18446744073709551615`, expected a borrowed string"),
        greet_rejected("18446744073709551616",
                       "invalid type: floating point `1.8446744073709552e19`, expected a "
                       "borrowed string"),
        greet_rejected("1.5", "invalid type: floating point `1.5`, expected a borrowed string"),
        greet_rejected("-0", "invalid type: floating point `-0.0`, expected a borrowed string"),
        greet_rejected("null", "invalid type: null, expected a borrowed string"),
        greet_rejected("true", "invalid type: boolean `true`, expected a borrowed string"),
        greet_rejected("false", "invalid type: boolean `false`, expected a borrowed string"),
        greet_rejected(R"(["Ada"])", "invalid type: sequence, expected a borrowed string"),
        greet_rejected(R"({"name":"Ada"})", "invalid type: map, expected a borrowed string")));

INSTANTIATE_TEST_SUITE_P(
    MissingKeys, DispatchCommand,
    testing::Values(
        call(
            "greet", "", false,
            R"("invalid args `name` for command `greet`: command greet missing required key name")"),
        call(
            "greet", "{}", false,
            R"("invalid args `name` for command `greet`: command greet missing required key name")"),
        call(
            "greet", R"({"Name":"Ada","name ":"Ada"})", false,
            R"("invalid args `name` for command `greet`: command greet missing required key name")"),
        call(
            "greet", R"({"a":{"name":"Ada"},"b":[{"name":"Ada"}]})", false,
            R"("invalid args `name` for command `greet`: command greet missing required key name")"),
        call(
            "greet", R"(["name","Ada"])", false,
            R"("invalid args `name` for command `greet`: command greet missing required key name")"),
        call(
            std::string(kConvert), "", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: command convert_timestamp_to_date missing required key timestamp")"),
        call(
            std::string(kConvert), "{}", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: command convert_timestamp_to_date missing required key timestamp")"),
        call(
            std::string(kConvert), "null", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: command convert_timestamp_to_date missing required key timestamp")"),
        call(
            std::string(kConvert), "5", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: command convert_timestamp_to_date missing required key timestamp")"),
        call(
            std::string(kConvert), R"("timestamp")", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: command convert_timestamp_to_date missing required key timestamp")"),
        call(
            std::string(kConvert), R"([{"timestamp":0}])", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: command convert_timestamp_to_date missing required key timestamp")"),
        call(
            std::string(kConvert), R"({"name":"Ada"})", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: command convert_timestamp_to_date missing required key timestamp")")));

INSTANTIATE_TEST_SUITE_P(
    DuplicateAndOtherKeys, DispatchCommand,
    testing::Values(
        call(std::string(kConvert), R"({"timestamp":1,"timestamp":2000})", true,
             R"("1970-01-01 00:00:02")"),
        call(std::string(kConvert), R"({"timestamp":"x","timestamp":0})", true,
             R"("1970-01-01 00:00:00")"),
        call(
            std::string(kConvert), R"({"timestamp":0,"timestamp":null})", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: invalid type: null, expected i64")"),
        call(
            std::string(kConvert), R"({"timestamp":{"timestamp":1},"timestamp":[0]})", false,
            R"("invalid args `timestamp` for command `convert_timestamp_to_date`: invalid type: sequence, expected i64")"),
        call(std::string(kConvert),
             R"({"name":5,"a":{"timestamp":"x"},"timestamp":1999,"z":1e300})", true,
             R"("1970-01-01 00:00:01")"),
        call(std::string(kConvert), "\n\t{\r\n\"timestamp\" :\t-1500 }\n", true,
             R"("1969-12-31 23:59:59")")));

INSTANTIATE_TEST_SUITE_P(
    UnknownCommands, DispatchCommand,
    testing::Values(not_found("Greet", "Greet"), not_found("greet ", "greet "),
                    not_found(" greet", " greet"), not_found("GREET", "GREET"), not_found("", ""),
                    not_found("convert_timestamp_to_dates", "convert_timestamp_to_dates"),
                    not_found("setAlwaysOnTop", "setAlwaysOnTop"),
                    not_found(std::string("greet\0", 6), R"(greet\u0000)"),
                    not_found("a\"b\\c\n\x1f\x7f", R"(a\"b\\c\n\u001f)"
                                                   "\x7f"),
                    not_found("größe", "größe"),
                    // Bytes that are not UTF-8 become U+FFFD, one per maximal subpart.
                    not_found("\xff\xfeok", "\uFFFD\uFFFDok"), not_found("a\xe2\x82", "a\uFFFD"),
                    not_found("\xf0\x80x", "\uFFFD\uFFFDx"),
                    not_found("\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"),
                    not_found("\xc0\xaf", "\uFFFD\uFFFD"),
                    // The arguments of an unknown command are not read.
                    call("nope", "{{{", false, R"("command nope not found")")));

TEST(DispatchCommandTest, NotFoundForHugeName) {
  const std::string name(1'000'000, 'x');
  const Answer answer = dispatch_command(name, "");
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.json, "\"command " + name + " not found\"");
}

}  // namespace
}  // namespace horalia
