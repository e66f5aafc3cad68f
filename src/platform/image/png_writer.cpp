// PNG screenshots: the 640 x 480 frame as a 4-bit indexed PNG in the
// standard VGA palette. stb_image_write filters and compresses the rows (two
// pixels to a byte, written as one grey byte each); the header then says what
// the bytes are (640 pixels of 4 bits, palette colours) and the palette is
// added. The image is written atomically (platform/files/atomic_file.h), so a
// failure never leaves a half-written file.
#include "platform/image/png_writer.h"

#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/image/deflate.h"

namespace bathysim {
namespace {

constexpr size_t kSignature = 8;
constexpr size_t kChunkHead = 8;  // length and type
constexpr size_t kIhdrData = 13;

void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// One chunk: length, type, data, CRC-32 of type and data.
std::string chunk(const std::string& type, const std::string& data) {
  std::string out;
  put32(out, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  put32(out, crc32(body));
  return out;
}

// The PNG bytes of the frame; "" when the encoder fails.
std::string encodeFrame(const FrameBuffer& frame) {
  constexpr int kRowBytes = kScreenWidth / 2;
  std::vector<uint8_t> packed(static_cast<size_t>(kRowBytes) * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) {
      packed[static_cast<size_t>(y) * kRowBytes + x / 2] =
          static_cast<uint8_t>((frame.at(x, y) & 0x0F) << 4 | (frame.at(x + 1, y) & 0x0F));
    }
  }
  const std::string grey = encodeGreyPng(packed.data(), kRowBytes, kScreenHeight);
  const size_t ihdr_end = kSignature + kChunkHead + kIhdrData + 4;
  if (grey.size() < ihdr_end) return "";

  std::string header;
  put32(header, kScreenWidth);
  put32(header, kScreenHeight);
  header += std::string{4, 3, 0, 0, 0};  // 4 bits, palette, deflate, filters, no interlace
  std::string palette;
  for (const uint32_t rgb : kVgaPalette) {
    palette += {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};
  }
  return grey.substr(0, kSignature) + chunk("IHDR", header) + chunk("PLTE", palette) +
         grey.substr(ihdr_end);
}

}  // namespace

std::string writePng(const FrameBuffer& frame, const std::string& path) {
  const std::string png = encodeFrame(frame);
  if (png.empty()) return "cannot encode the image " + path;
  const std::string reason = writeOutputFile(path, png);
  if (!reason.empty()) return "cannot write " + path + ": " + reason;
  return "";
}

}  // namespace bathysim
