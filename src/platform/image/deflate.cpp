// Deflate streams on the stb libraries (stb_image's inflate, stb_image_write's
// PNG encoder and CRC-32); this file holds their implementations.
#include "platform/image/deflate.h"

#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#ifdef __EMSCRIPTEN__
// The WebAssembly build has one thread and no atomics: thread-local storage
// would keep it from linking with bulk memory.
#define STBI_NO_THREAD_LOCALS
#endif
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace bathysim {
namespace {

constexpr uint8_t kGzipFlagHeaderCrc = 0x02;
constexpr uint8_t kGzipFlagExtra = 0x04;
constexpr uint8_t kGzipFlagName = 0x08;
constexpr uint8_t kGzipFlagComment = 0x10;

uint32_t readLe32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// Skips a zero-terminated field of the gzip header; false past the end.
bool skipTerminated(std::string_view b, size_t& at) {
  while (at < b.size() && b[at] != '\0') ++at;
  if (at >= b.size()) return false;
  ++at;
  return true;
}

}  // namespace

uint32_t crc32(std::string_view bytes) {
  auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  return stbiw__crc32(data, static_cast<int>(bytes.size()));
}

std::optional<std::string> gunzipIfCompressed(std::string bytes) {
  const std::string_view b = bytes;
  if (b.size() < 2 || static_cast<uint8_t>(b[0]) != 0x1f || static_cast<uint8_t>(b[1]) != 0x8b) {
    return bytes;
  }
  // Header: magic, method 8 (deflate), flags, time, extra flags, system.
  constexpr size_t kHeader = 10;
  constexpr size_t kTrailer = 8;  // CRC-32 and length of the content
  if (b.size() < kHeader + kTrailer || b[2] != 8) return std::nullopt;
  const auto flags = static_cast<uint8_t>(b[3]);
  size_t at = kHeader;
  if (flags & kGzipFlagExtra) {
    if (at + 2 > b.size()) return std::nullopt;
    at += 2 + (static_cast<uint8_t>(b[at]) | static_cast<size_t>(static_cast<uint8_t>(b[at + 1])) << 8);
  }
  if ((flags & kGzipFlagName) && !skipTerminated(b, at)) return std::nullopt;
  if ((flags & kGzipFlagComment) && !skipTerminated(b, at)) return std::nullopt;
  if (flags & kGzipFlagHeaderCrc) at += 2;
  if (at + kTrailer > b.size()) return std::nullopt;

  // The deflate stream ends by itself; stb's inflate reads ahead of the code
  // it decodes, so it is handed the trailer too (else it fails on the last
  // codes of a stream that ends right at its buffer's end).
  const size_t stream_and_trailer = b.size() - at;
  int length = 0;
  char* inflated = stbi_zlib_decode_noheader_malloc(b.data() + at,
                                                    static_cast<int>(stream_and_trailer), &length);
  if (inflated == nullptr) return std::nullopt;
  std::string content(inflated, static_cast<size_t>(length));
  std::free(inflated);
  if (crc32(content) != readLe32(b, b.size() - 8)) return std::nullopt;
  if (static_cast<uint32_t>(content.size()) != readLe32(b, b.size() - 4)) return std::nullopt;
  return content;
}

std::string encodeGreyPng(const uint8_t* pixels, int width, int height) {
  int length = 0;
  unsigned char* png = stbi_write_png_to_mem(pixels, width, width, height, 1, &length);
  if (png == nullptr) return "";
  std::string out(reinterpret_cast<const char*>(png), static_cast<size_t>(length));
  STBIW_FREE(png);
  return out;
}

}  // namespace bathysim
