// PNG screenshots: the 640 x 480 frame as a 4-bit indexed PNG in the
// standard VGA palette. The image is written beside the target and renamed
// over it once complete, so a failure never leaves a half-written file.
#include "terminal/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace bathysim {
namespace {

// Writes the image to an open file; false when libpng reports an error.
// Nothing here has a destructor, so libpng's longjmp skips no clean-up.
bool writeImage(std::FILE* file, const FrameBuffer& frame) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int k = 0; k < 16; ++k) {
    palette[k].red = static_cast<png_byte>(kVgaPalette[k] >> 16);
    palette[k].green = static_cast<png_byte>(kVgaPalette[k] >> 8);
    palette[k].blue = static_cast<png_byte>(kVgaPalette[k]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_byte row[kScreenWidth / 2];
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) {
      row[x / 2] = static_cast<png_byte>((frame.at(x, y) & 0x0F) << 4 | (frame.at(x + 1, y) & 0x0F));
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string writePng(const FrameBuffer& frame, const std::string& path) {
  const std::string partial = path + ".part";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) return "cannot create " + partial + ": " + std::strerror(errno);
  const bool written = writeImage(file, frame);
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !flushed || !closed) {
    std::remove(partial.c_str());
    return "cannot write the image " + path;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::remove(partial.c_str());
    return "cannot write " + path + ": " + error.message();
  }
  return "";
}

}  // namespace bathysim
