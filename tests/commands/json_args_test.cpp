/*
 * Exercises the lookup of one top-level member in JSON argument text, both directly through
 * find_argument and through dispatch_command, which turns the result into an answer. Valid input
 * covers huge, deeply nested, compact and repeated members. Invalid input must give the malformed
 * outcome with an exact problem text and byte offset. Tests that read a value check the outcome
 * first, because std::get throws when the variant holds another type.
 */
#include "host/commands/json_args.hpp"

#include <gtest/gtest.h>

#include <string>

#include "host/commands/commands.hpp"

namespace horalia {
namespace {

// The wanted key comes after all the padding, so the lookup has to pass over every kind of value
// in it, including escaped quotes that must not end a string early. The answer shows the right
// member was read: 1999 ms is cut to 1 second.
TEST(FindArgument, SkipsTenMegabytesOfOtherValues) {
  std::string args = R"({"pad":[)";
  while (args.size() < 10'000'000)
    args += R"(123456789,-1.5e300,"text with \"escapes\" \u00e9",{},)";
  // Each repetition above ends in a comma, so a last element is needed before the bracket; a
  // trailing comma would make the text malformed.
  args += R"(null],"timestamp":1999})";
  const Answer answer = dispatch_command("convert_timestamp_to_date", args);
  EXPECT_TRUE(answer.resolved);
  EXPECT_EQ(answer.json, R"("1970-01-01 00:00:01")");
}

// The name holds only the letter n, so nothing needs escaping and the expected JSON string can be
// built by plain concatenation.
TEST(FindArgument, GreetsATenMegabyteName) {
  const std::string name(10'000'000, 'n');
  const Answer answer = dispatch_command("greet", R"({"name":")" + name + R"("})");
  EXPECT_TRUE(answer.resolved);
  EXPECT_EQ(answer.json, "\"Hello, " + name + "! You've been greeted from C++!\"");
}

// A reader that called itself for each level would need a million stack frames here and could
// overflow the stack, so a crash is also a failure of this test.
TEST(FindArgument, ReadsAMillionLevelsOfNestingWithoutRecursion) {
  constexpr std::size_t kDepth = 1'000'000;
  const std::string arrays = std::string(kDepth, '[') + std::string(kDepth, ']');
  std::string objects;
  // Builds {"timestamp":{"timestamp":...0}} with the same key at every level, so only the type of
  // the result tells which level was returned.
  for (std::size_t i = 0; i < kDepth; ++i) objects += R"({"timestamp":)";
  objects += "0";
  objects += std::string(kDepth, '}');

  // Deep values elsewhere do not hide the key...
  ArgLookup lookup = find_argument(R"({"deep":)" + arrays + R"(,"timestamp":5})", "timestamp");
  ASSERT_EQ(lookup.outcome, ArgLookup::Outcome::found);
  EXPECT_EQ(std::get<std::int64_t>(lookup.value), 5);
  // ...a deeply nested key is not the top-level one...
  lookup = find_argument(objects, "timestamp");
  ASSERT_EQ(lookup.outcome, ArgLookup::Outcome::found);
  // The outermost member holds another object, while the innermost holds the integer 0. Getting a
  // map proves that the outer one was chosen.
  EXPECT_TRUE(std::holds_alternative<JsonMap>(lookup.value));
  // An array at the top level is valid JSON without members, so the key is missing and the text is
  // not malformed.
  lookup = find_argument(arrays, "timestamp");
  EXPECT_EQ(lookup.outcome, ArgLookup::Outcome::missing);
  // ...and an unclosed one is malformed.
  lookup = find_argument(std::string(kDepth, '['), "timestamp");
  EXPECT_EQ(lookup.outcome, ArgLookup::Outcome::malformed);
  // Dropping the last brace leaves only the outermost object open. The key has been seen by then,
  // but a lookup still has to read to the end before it may report found.
  lookup = find_argument(objects.substr(0, objects.size() - 1), "timestamp");
  EXPECT_EQ(lookup.outcome, ArgLookup::Outcome::malformed);
}

// The compact text a page sends is read on a shorter path; it must agree with the full reader,
// which reads the same member once whitespace is added.
TEST(FindArgument, ReadsCompactIntegerMembersAsTheFullReaderDoes) {
  // The list covers signs, leading zeros, non-integers and wrong types, and then limits.
  // 9223372036854775807 and -9223372036854775808 are the ends of int64, each followed later by the
  // number just beyond, and 18446744073709551615 is the largest uint64. 8210266876799999 is the
  // last millisecond of year 262142, and one more enters the next year. -8334601228800999 still
  // truncates to the first second of year -262143, while -8334601228801000 falls a second before
  // it.
  for (const std::string number : {"0",
                                   "-0",
                                   "7",
                                   "-7",
                                   "1999",
                                   "-1500",
                                   "1700000000000",
                                   "01",
                                   "-01",
                                   "00",
                                   "-",
                                   "1.5",
                                   "1e3",
                                   "12a",
                                   "",
                                   " 5",
                                   "9223372036854775807",
                                   "-9223372036854775808",
                                   "9223372036854775808",
                                   "-9223372036854775809",
                                   "9999999999999999999",
                                   "18446744073709551615",
                                   "18446744073709551616",
                                   "99999999999999999999",
                                   "8210266876799999",
                                   "8210266876800000",
                                   "-8334601228800999",
                                   "-8334601228801000",
                                   "\"5\"",
                                   "null",
                                   "[1]"}) {
    const std::string compact = R"({"timestamp":)" + number + "}";
    const std::string spaced = R"( { "timestamp" : )" + number + " } ";
    const Answer from_compact = dispatch_command("convert_timestamp_to_date", compact);
    const Answer from_spaced = dispatch_command("convert_timestamp_to_date", spaced);
    // This comes before the skip below, so even for malformed texts both forms must agree on
    // whether the command resolves.
    EXPECT_EQ(from_compact.resolved, from_spaced.resolved) << number;
    // Texts that are not JSON differ only in the offset of the problem.
    if (find_argument(spaced, "timestamp").outcome == ArgLookup::Outcome::malformed) continue;
    EXPECT_EQ(from_compact.json, from_spaced.json) << number;
    // Sends the same texts to a command with another key, so the two forms are also compared where
    // the value is not the type a name needs.
    EXPECT_EQ(dispatch_command("greet", R"({"name":)" + number + "}").json,
              dispatch_command("greet", R"({ "name" : )" + number + "}").json)
        << number;
  }
  // A fixed result is needed as well, since the comparisons above would pass if both readers were
  // wrong in the same way. -1500 ms truncates to -1 second.
  EXPECT_EQ(dispatch_command("convert_timestamp_to_date", R"({"timestamp":-1500})").json,
            R"("1969-12-31 23:59:59")");
  // Other keys and shapes do not take the short path.
  EXPECT_EQ(find_argument(R"({"timestamps":1})", "timestamp").outcome, ArgLookup::Outcome::missing);
  // The requested key is a prefix of the member's name, and in the check above it is the other way
  // round. Names must match over their whole length.
  EXPECT_EQ(find_argument(R"({"timestamp":1})", "timestam").outcome, ArgLookup::Outcome::missing);
  EXPECT_EQ(find_argument(R"({"timestamp":1}})", "timestamp").outcome,
            ArgLookup::Outcome::malformed);
  EXPECT_EQ(find_argument(R"({"timestamp":1,"timestamp":2})", "timestamp").outcome,
            ArgLookup::Outcome::found);
  // A repeated key gives the later value, so a reader that stops at the first integer member would
  // return 1 here.
  EXPECT_EQ(
      std::get<std::int64_t>(find_argument(R"({"timestamp":1,"timestamp":2})", "timestamp").value),
      2);
}

// The two values differ in type, so the later one must replace the number entirely, and the
// unrelated member after it must leave the result alone.
TEST(FindArgument, KeepsTheLastOfRepeatedKeys) {
  const ArgLookup lookup = find_argument(R"({"name":1,"name":"b","other":2})", "name");
  ASSERT_EQ(lookup.outcome, ArgLookup::Outcome::found);
  EXPECT_EQ(std::get<std::string>(lookup.value), "b");
}

TEST(FindArgument, KeepsNulCharactersOfEscapedStrings) {
  const ArgLookup lookup = find_argument(R"({"name":"a\u0000b"})", "name");
  ASSERT_EQ(lookup.outcome, ArgLookup::Outcome::found);
  // The explicit length 3 is needed because building the string from the literal alone would stop
  // at the NUL and give just "a".
  EXPECT_EQ(std::get<std::string>(lookup.value), std::string("a\0b", 3));
}

struct Malformed {
  std::string args_json;
  std::string problem;
};

// PrintToString quotes the text and escapes control bytes, which keeps the rows with NUL or broken
// UTF-8 readable in a failure report.
void PrintTo(const Malformed& m, std::ostream* os) { *os << testing::PrintToString(m.args_json); }

class MalformedArgs : public testing::TestWithParam<Malformed> {};

// Calls find_argument directly, so the problem is compared without the command and key that
// dispatch_command puts in front.
TEST_P(MalformedArgs, AreRejectedWithWhatAndWhere) {
  const ArgLookup lookup = find_argument(GetParam().args_json, "timestamp");
  EXPECT_EQ(lookup.outcome, ArgLookup::Outcome::malformed);
  EXPECT_EQ(lookup.problem, GetParam().problem);
}

// Offsets count bytes from 0. The prefix {"timestamp": takes 13 bytes, so its value starts at 13.
// Syntax errors point at the byte where reading stopped: in 01 the 0 is a complete number, and the
// 1 at 14 is not a separator. Out-of-range numbers point at their first byte, and bad escapes at
// their backslash. For UTF-8 the offset is the first byte of the bad sequence, such as an overlong
// form, an encoded surrogate or a cut-off character. Rows with NUL pass their length, or the text
// would end early.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedArgs,
    testing::Values(
        Malformed{" ", "expected a value at offset 1"},
        Malformed{"}", "expected a value at offset 0"},
        Malformed{"{", "expected a member name at offset 1"},
        Malformed{R"({"timestamp":})", "invalid value at offset 13"},
        Malformed{R"({"timestamp":1,})", "expected a member name at offset 15"},
        Malformed{R"({"timestamp":01})", "expected ',' or '}' at offset 14"},
        Malformed{R"({"timestamp" 1})", "expected ':' after a member name at offset 13"},
        Malformed{R"({timestamp:1})", "expected a member name at offset 1"},
        Malformed{R"({'timestamp':1})", "expected a member name at offset 1"},
        Malformed{"[1 2]", "expected ',' or ']' at offset 3"},
        Malformed{R"({"timestamp":1} x)", "unexpected text after the value at offset 16"},
        Malformed{R"({"timestamp":1}{})", "unexpected text after the value at offset 15"},
        Malformed{R"({"timestamp":-})", "invalid value at offset 14"},
        Malformed{R"({"timestamp":1.})", "expected digits after '.' at offset 15"},
        Malformed{R"({"timestamp":1e})", "expected digits in the exponent at offset 15"},
        Malformed{R"({"timestamp":.5})", "invalid value at offset 13"},
        Malformed{R"({"timestamp":+1})", "invalid value at offset 13"},
        Malformed{R"({"timestamp":NaN})", "invalid value at offset 13"},
        Malformed{R"({"timestamp":Infinity})", "invalid value at offset 13"},
        Malformed{R"({"timestamp":0x10})", "expected ',' or '}' at offset 14"},
        Malformed{R"({"timestamp":tru})", "invalid value at offset 16"},
        // Numbers too large for a double, wherever they are.
        Malformed{R"({"timestamp":1e400})", "number out of range at offset 13"},
        Malformed{R"({"timestamp":-1e400})", "number out of range at offset 13"},
        Malformed{R"({"timestamp":10e308})", "number out of range at offset 13"},
        Malformed{R"({"x":[1e999999999999]})", "number out of range at offset 6"},
        // Strings.
        Malformed{R"({"timestamp":"abc})", "unterminated string at offset 18"},
        Malformed{R"({"timestamp":"\x"})",
                  "invalid escape or unescaped control character in a string at offset 14"},
        Malformed{"{\"timestamp\":\"a\tb\"}",
                  "invalid escape or unescaped control character in a string at offset 15"},
        Malformed{"{\"timestamp\":\"\x01\"}",
                  "invalid escape or unescaped control character in a string at offset 14"},
        Malformed{R"({"timestamp":"\u12"})", "invalid \\u escape at offset 14"},
        Malformed{R"({"timestamp":"\ud800"})", "unpaired surrogate in a \\u escape at offset 14"},
        Malformed{R"({"timestamp":"\ud800\u0041"})",
                  "unpaired surrogate in a \\u escape at offset 14"},
        Malformed{R"({"timestamp":"\udc00"})", "unpaired surrogate in a \\u escape at offset 14"},
        Malformed{R"({"\udfff":1})", "unpaired surrogate in a \\u escape at offset 2"},
        Malformed{R"("\udc00")", "unpaired surrogate in a \\u escape at offset 1"},
        Malformed{R"({"a":"x\\\"\ud83d\ude00\u00e9\udc00"})",
                  "unpaired surrogate in a \\u escape at offset 29"},
        // Bytes that are not UTF-8, inside and outside strings.
        Malformed{"{\"timestamp\":\"\xff\"}", "invalid UTF-8 in a string at offset 14"},
        Malformed{"{\"timestamp\":\"\xc0\x80\"}", "invalid UTF-8 in a string at offset 14"},
        Malformed{"{\"timestamp\":\"\xed\xa0\x80\"}", "invalid UTF-8 in a string at offset 14"},
        Malformed{"{\"timestamp\":\"\xf4\x90\x80\x80\"}", "invalid UTF-8 in a string at offset 14"},
        Malformed{"{\"timestamp\":\"\xe6\x97\"}", "invalid UTF-8 in a string at offset 14"},
        Malformed{"{\"\xff\":1}", "invalid UTF-8 in a string at offset 2"},
        Malformed{"\xef\xbb\xbf{}", "invalid value at offset 0"},
        Malformed{"\x80", "invalid value at offset 0"},
        // NUL bytes, which the reader would take for the end of the text.
        Malformed{std::string("{}\0", 3), "NUL byte at offset 2"},
        Malformed{std::string("{\"timestamp\":1\0}", 16), "NUL byte at offset 14"},
        Malformed{std::string("{\"name\":\"a\0\"}", 13), "NUL byte at offset 10"}));

TEST(MalformedArgsTest, NameTheCommandAndKey) {
  // The closing brace is absent: {"name":"Ada" is 13 bytes long, so the reader reaches the end at
  // offset 13 while looking for a separator.
  const Answer answer = dispatch_command("greet", R"({"name":"Ada")");
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(
      answer.json,
      R"("invalid args `name` for command `greet`: invalid JSON: expected ',' or '}' at offset 13")");
}

}  // namespace
}  // namespace horalia
