#pragma once

// Mail addresses that ask the mail program to attach files. Platform-neutral.

#include <string_view>

namespace horalia::shell {

// Whether `address` is a mailto: address with an `attach` or `attachment` field (in any case,
// percent-encoded or not, up to eight times over; one encoded more often than that counts as
// asking): several mail programs attach the local file such a field names, which opening a link
// must never do.
bool asks_to_attach_files(std::string_view address);

}  // namespace horalia::shell
