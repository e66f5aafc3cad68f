// Deflate streams on the stb libraries: the gzip files the console fonts
// come in, and the compressed rows of a PNG picture. One implementation for
// every platform, so the same screen gives the same PNG bytes everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bathysim {

// The content of a gzip file, inflated and checked against its CRC-32 and
// length; bytes that do not start like a gzip file come back unchanged.
// Empty when a gzip file is damaged or cut short.
std::optional<std::string> gunzipIfCompressed(std::string bytes);

// A PNG of one 8-bit grey channel, width x height bytes row by row, with the
// row filters and the deflate of stb_image_write.
std::string encodeGreyPng(const uint8_t* pixels, int width, int height);

// The CRC-32 of zlib, gzip and PNG chunks.
uint32_t crc32(std::string_view bytes);

}  // namespace bathysim
