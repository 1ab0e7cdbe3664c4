#include "host/shell/bridge_json.hpp"

#include <vector>

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace horalia::shell {
namespace {

struct Discard {
  void Put(char) {}
};

// The length of the well-formed sequence at the start of `text`; 0 when it is ill-formed.
std::size_t sequence_length(std::string_view text) {
  rapidjson::MemoryStream in(text.data(), text.size());
  Discard out;
  if (!rapidjson::UTF8<>::Validate(in, out)) return 0;
  // The stream reads a NUL past its end; a sequence cut short there is ill-formed.
  return in.Tell() <= text.size() ? in.Tell() : 0;
}

bool is_text(const rapidjson::Value& value) {
  return is_unicode_text(std::string_view(value.GetString(), value.GetStringLength()));
}

// A container being written and the index of its next element or member.
struct Open {
  const rapidjson::Value* container;
  rapidjson::SizeType next;
};

}  // namespace

bool is_unicode_text(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // ASCII runs are the common case.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = sequence_length(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string unicode_text(std::string_view text) {
  if (is_unicode_text(text)) return std::string(text);
  std::string valid;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(text.substr(at));
    if (length == 0) {
      valid += "\xEF\xBF\xBD";
      ++at;
    } else {
      valid.append(text.substr(at, length));
      at += length;
    }
  }
  return valid;
}

std::optional<std::string> compact_json(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  std::vector<Open> open;
  const rapidjson::Value* current = &value;
  while (current != nullptr) {
    switch (current->GetType()) {
      case rapidjson::kNullType:
        writer.Null();
        break;
      case rapidjson::kFalseType:
      case rapidjson::kTrueType:
        writer.Bool(current->GetBool());
        break;
      case rapidjson::kStringType:
        if (!is_text(*current)) return std::nullopt;
        writer.String(current->GetString(), current->GetStringLength());
        break;
      case rapidjson::kNumberType:
        // As the library's own writer does it.
        if (current->IsDouble()) {
          writer.Double(current->GetDouble());
        } else if (current->IsInt64()) {
          writer.Int64(current->GetInt64());
        } else {
          writer.Uint64(current->GetUint64());
        }
        break;
      case rapidjson::kArrayType:
        writer.StartArray();
        open.push_back({current, 0});
        break;
      case rapidjson::kObjectType:
        writer.StartObject();
        open.push_back({current, 0});
        break;
    }
    // On to the next value: the next element or member of the innermost open container.
    current = nullptr;
    while (current == nullptr && !open.empty()) {
      Open& top = open.back();
      if (top.container->IsArray()) {
        if (top.next < top.container->Size()) {
          current = &(*top.container)[top.next++];
        } else {
          writer.EndArray();
          open.pop_back();
        }
      } else if (top.next < top.container->MemberCount()) {
        const auto member = top.container->MemberBegin() + top.next++;
        if (!is_text(member->name)) return std::nullopt;
        writer.Key(member->name.GetString(), member->name.GetStringLength());
        current = &member->value;
      } else {
        writer.EndObject();
        open.pop_back();
      }
    }
  }
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace horalia::shell
