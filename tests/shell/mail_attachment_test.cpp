#include "host/shell/mail_attachment.hpp"

#include <string>

#include <gtest/gtest.h>

namespace horalia::shell {
namespace {

TEST(MailAttachment, FieldsThatNameFilesToAttachAreFound) {
  struct Case {
    std::string_view address;
    bool asks;
  };
  const Case cases[] = {
      {"mailto:a?attach=/etc/passwd", true},
      {"mailto:ab?attachment=file:///etc/passwd", true},
      {"mailto:ab?subject=hi&attach=~/.ssh/id_rsa", true},
      {"mailto:ab?ATTACH=x", true},
      {"mailto:ab?AttachMent=x", true},
      {"MAILTO:ab?attach=x", true},
      {"mailto:ab?body=x;attachment=x", true},  // ";" parts fields for some programs
      {"mailto:ab?subject=x?attach=x", true},
      {"mailto:ab?%61ttach=x", true},
      {"mailto:ab?%41TTACH%4dent=x", true},
      {"mailto:ab?%2561ttach=x", true},  // encoded twice
      {"mailto:ab%3Fattach=x", true},    // the "?" itself encoded
      {"mailto:ab?subject=x%26attach=x", true},
      {"mailto:ab?%20attach%20=x", true},
      {"mailto:ab?attach", true},
      {"mailto:ab?attach=", true},
      {"mailto:ab?&&attach=x", true},
      // A name encoded nine times over is no address a person wrote.
      {"mailto:ab?%2525252525252525261ttach=x", true},
      {"mailto:ab", false},
      {"mailto:ab?subject=attach&body=attachment", false},
      {"mailto:attach=x@example.org", false},  // a recipient, not a field
      {"mailto:ab?attached=x", false},
      {"mailto:ab?xattach=x", false},
      {"mailto:ab?att%ach=x", false},
      {"mailto:ab?subject=%", false},
      {"mailto:ab?subject=%zz", false},
      {"https://ab/?attach=x", false},  // only mail programs attach
      {"tel:12?attach=x", false},
      {"", false},
      {"mailto", false},
  };
  for (const auto& [address, asks] : cases) {
    EXPECT_EQ(asks_to_attach_files(address), asks) << address;
  }
}

TEST(MailAttachment, DeeplyEncodedAddressesAreReadQuickly) {
  // Each round of decoding shortens such text by two characters only.
  std::string address = "mailto:ab?%";
  for (int i = 0; i < 100'000; ++i) address += "25";
  address += "61ttach=x";
  EXPECT_TRUE(asks_to_attach_files(address));
}

}  // namespace
}  // namespace horalia::shell
