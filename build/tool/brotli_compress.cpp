/*
 * Compresses a buffer with Brotli in a single call, then decodes the result and compares it with
 * the input before returning it. A failure in either step throws, so a buffer that is returned has
 * passed the comparison.
 */
#include "brotli_compress.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <stdexcept>

namespace horalia::build {
namespace {

void check_round_trip(std::span<const std::uint8_t> input, std::span<const std::uint8_t> encoded) {
  // One spare byte reveals output longer than the input.
  std::vector<std::uint8_t> decoded(input.size() + 1);
  std::size_t decoded_size = decoded.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(encoded.size(), encoded.data(), &decoded_size, decoded.data());
  // The size is tested before the bytes. For a 10-byte input the buffer holds 11, so an 11-byte
  // result fails here and a longer one is not reported as a success.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != input.size() ||
      !std::equal(input.begin(), input.end(), decoded.begin()))
    throw std::runtime_error("Brotli output does not decode back to its input");
}

}  // namespace

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> input, bool text) {
  std::size_t encoded_size = BrotliEncoderMaxCompressedSize(input.size());
  if (encoded_size == 0) encoded_size = input.size() + 1024;
  std::vector<std::uint8_t> encoded(encoded_size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW,
                             text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, input.size(),
                             input.data(), &encoded_size, encoded.data()))
    throw std::runtime_error("Brotli compression failed");
  // The encoder has replaced the capacity in `encoded_size` with the number of bytes written.
  // Without this cut the unused tail would be decoded and returned too.
  encoded.resize(encoded_size);
  check_round_trip(input, encoded);
  return encoded;
}

}  // namespace horalia::build
