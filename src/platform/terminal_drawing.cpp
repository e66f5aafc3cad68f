// Terminal device, drawing on the indexed framebuffer: lines, boxes,
// pixels, circles, flood fill and blocks of pixels.
//
// Real coordinates are rounded half to even once NaN has been rejected;
// huge values are clipped in double before they become integers, so no call
// converts an out-of-range value. Pixels are written straight into the
// framebuffer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/fill_bytes.h"
#include "platform/math/portable_math.h"
#include "platform/terminal.h"
#include "platform/terminal_codes.h"

namespace bathysim {

using terminal_codes::toColour;

namespace {


// Far enough off the screen that anything clamped there stays invisible,
// and small enough for int arithmetic without overflow.
constexpr double kFarOff = 1 << 20;

// A coordinate, rounded and clamped to +-kFarOff; false for NaN. (Clamped
// first: the bounds are whole, so rounding after gives the same.)
bool toCoordinate(double v, int& out) {
  if (!(v == v)) return false;
  if (v > kFarOff) v = kFarOff;
  if (v < -kFarOff) v = -kFarOff;
  out = nearestWhole(v);
  return true;
}

// A coordinate clamped to lo..hi after rounding (for box edges, where an edge
// just off the screen draws exactly what one far off it would).
bool toClampedCoordinate(double v, int lo, int hi, int& out) {
  if (!(v == v)) return false;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  out = nearestWhole(v);
  return true;
}

// The corners of a box as pixels, left/top first; an edge just off the
// screen stands for any farther one. False for a NaN corner.
bool toBoxCorners(double x1, double y1, double x2, double y2, int& ax, int& ay, int& bx, int& by) {
  if (!toClampedCoordinate(x1, -1, kScreenWidth, ax) || !toClampedCoordinate(y1, -1, kScreenHeight, ay) ||
      !toClampedCoordinate(x2, -1, kScreenWidth, bx) || !toClampedCoordinate(y2, -1, kScreenHeight, by))
    return false;
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  return true;
}

// Keeps the part of the segment (x1,y1)-(x2,y2) inside the rectangle
// lo..hi (Liang-Barsky); false when none of it is inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double lo_x, double lo_y,
                 double hi_x, double hi_y) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - lo_x, hi_x - x1, y1 - lo_y, hi_y - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  if (!(t0 <= t1)) return false;
  // Each cut point is measured from the nearer end, where it is most exact.
  auto at = [&](double t, double& x, double& y) {
    if (t <= 0.5) {
      x = x1 + t * dx;
      y = y1 + t * dy;
    } else {
      x = x2 - (1.0 - t) * dx;
      y = y2 - (1.0 - t) * dy;
    }
  };
  double ax, ay, bx, by;
  at(t0, ax, ay);
  at(t1, bx, by);
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  return true;
}

// True also for NaN, so a degenerate cut never reaches an integer conversion.
bool beyond(double v, double limit) { return !(v <= limit && v >= -limit); }

bool isOnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

}  // namespace

void Terminal::touch(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  if (x1 > x2) return;
  const int first = x1 >> 3;
  const int columns = (x2 >> 3) - first + 1;
  if (columns <= 0) return;
  static_assert(sizeof(bool) == 1);
  for (int row = y1 >> 4; row <= (y2 >> 4); ++row) {
    fillBytes(reinterpret_cast<uint8_t*>(&cell_fresh_[row][first]), static_cast<size_t>(columns), 0);
  }
}

void Terminal::drawLine(double x1, double y1, double x2, double y2, double colour) {
  uint8_t c;
  if (!toColour(colour, c)) return;
  // Ends within this range keep their exact pixels; farther ends are first
  // cut back in double to a margin around the screen. NaN or infinite ends
  // (beyond any range) draw nothing. Most lines have all four ends near the
  // screen and pass one test of each.
  constexpr double kExact = 32768.0;
  if (beyond(x1, kExact) || beyond(y1, kExact) || beyond(x2, kExact) || beyond(y2, kExact)) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    if (!clipSegment(x1, y1, x2, y2, -16.0, -16.0, kScreenWidth + 16.0, kScreenHeight + 16.0)) return;
    if (beyond(x1, kFarOff) || beyond(y1, kFarOff) || beyond(x2, kFarOff) || beyond(y2, kFarOff)) return;
  }
  int x = nearestWhole(x1);
  int y = nearestWhole(y1);
  const int end_x = nearestWhole(x2);
  const int end_y = nearestWhole(y2);
  // A line wholly beyond one edge of the screen lights nothing (the depth
  // profile's lines often run far below it).
  if ((x < 0 && end_x < 0) || (y < 0 && end_y < 0) || (x >= kScreenWidth && end_x >= kScreenWidth) ||
      (y >= kScreenHeight && end_y >= kScreenHeight)) {
    return;
  }
  // Level and upright lines, the most common on the panel, go straight in.
  if (y == end_y || x == end_x) {
    frame_.dirty = true;
    if (y == end_y) {
      if (y < 0 || y >= kScreenHeight) return;
      const int from = std::max(std::min(x, end_x), 0);
      const int to = std::min(std::max(x, end_x), kScreenWidth - 1);
      if (from <= to) {
        const size_t count = static_cast<size_t>(to - from + 1);
        fillBytes(&frame_.pixels[static_cast<size_t>(y) * kScreenWidth + from], count, c);
        touch(from, y, to, y);
      }
      return;
    }
    if (x < 0 || x >= kScreenWidth) return;
    const int from = std::max(std::min(y, end_y), 0);
    const int to = std::min(std::max(y, end_y), kScreenHeight - 1);
    // The pixels' address is read once: a byte stored could otherwise be
    // the vector's own pointer, read again after every store.
    uint8_t* pixel = frame_.pixels.data() + static_cast<size_t>(from) * kScreenWidth + x;
    int left = to - from + 1;
    // Four rows a turn: under WebAssembly each turn of a loop also checks
    // whether the engine wants to interrupt it.
    for (; left >= 4; left -= 4, pixel += 4 * kScreenWidth) {
      pixel[0] = c;
      pixel[kScreenWidth] = c;
      pixel[2 * kScreenWidth] = c;
      pixel[3 * kScreenWidth] = c;
    }
    for (; left > 0; --left, pixel += kScreenWidth) *pixel = c;
    touch(x, from, x, to);
    return;
  }
  // Bresenham along the major axis: the minor coordinate steps once the
  // error term is above 0, so a point exactly halfway stays put.
  touch(std::min(x, end_x), std::min(y, end_y), std::max(x, end_x), std::max(y, end_y));
  const int step_x = end_x >= x ? 1 : -1;
  const int step_y = end_y >= y ? 1 : -1;
  const int dx = (end_x - x) * step_x;
  const int dy = (end_y - y) * step_y;
  const bool x_major = dx >= dy;
  const int major = x_major ? dx : dy;
  const int minor = x_major ? dy : dx;
  int error = 2 * minor - major;
  // Both ends on the screen: so is every pixel between (the screen is
  // convex), and the pixels go in by index with no test. The minor step is
  // a select rather than a branch, which would often guess wrong.
  if (isOnScreen(x, y) && isOnScreen(end_x, end_y)) {
    const int major_step = x_major ? step_x : step_y * kScreenWidth;
    const int minor_step = x_major ? step_y * kScreenWidth : step_x;
    uint8_t* pixels = frame_.pixels.data();
    // The line is drawn as two halves at once, each with its own error term,
    // so that neither waits on the other's (every pixel of one half waits
    // on the select of the pixel before). The second half starts where the
    // first would have got to: after k pixels the minor coordinate has
    // stepped ceil((2 * minor * k - major) / (2 * major)) times, and the
    // error term is 2 * minor - major + 2 * minor * k less 2 * major for
    // each of those steps. The pixels are the same; only the order of the
    // stores changes, all of one colour.
    const int count = major + 1;
    const int first_half = count / 2;
    const int second_half = count - first_half;
    const int steps = (2 * minor * first_half + major - 1) / (2 * major);
    int at = y * kScreenWidth + x;
    int at_second = at + first_half * major_step + steps * minor_step;
    int error_second = error + 2 * minor * first_half - 2 * major * steps;
    for (int k = 0; k < first_half; ++k) {
      pixels[at] = c;
      pixels[at_second] = c;
      const bool minor_moves = error > 0;
      at += major_step + (minor_moves ? minor_step : 0);
      error += 2 * minor - (minor_moves ? 2 * major : 0);
      const bool second_moves = error_second > 0;
      at_second += major_step + (second_moves ? minor_step : 0);
      error_second += 2 * minor - (second_moves ? 2 * major : 0);
    }
    if (second_half > first_half) pixels[at_second] = c;
    frame_.dirty = true;
    return;
  }
  bool was_on_screen = false;
  for (int k = 0; k <= major; ++k) {
    if (isOnScreen(x, y)) {
      frame_.pixels[static_cast<size_t>(y) * kScreenWidth + x] = c;
      was_on_screen = true;
    } else if (was_on_screen) {
      break;  // the screen is convex: once left, a line never comes back
    }
    if (error > 0) {
      if (x_major) {
        y += step_y;
      } else {
        x += step_x;
      }
      error -= 2 * major;
    }
    error += 2 * minor;
    if (x_major) {
      x += step_x;
    } else {
      y += step_y;
    }
  }
  frame_.dirty = true;
}

void Terminal::drawBox(double x1, double y1, double x2, double y2, double colour) {
  uint8_t c;
  if (!toColour(colour, c)) return;
  int ax, ay, bx, by;
  if (!toBoxCorners(x1, y1, x2, y2, ax, ay, bx, by)) return;
  for (int x = ax; x <= bx; ++x) {
    plot(x, ay, c);
    plot(x, by, c);
  }
  for (int y = ay; y <= by; ++y) {
    plot(ax, y, c);
    plot(bx, y, c);
  }
  frame_.dirty = true;
}

void Terminal::fillBox(double x1, double y1, double x2, double y2, double colour) {
  uint8_t c;
  if (!toColour(colour, c)) return;
  int ax, ay, bx, by;
  if (!toBoxCorners(x1, y1, x2, y2, ax, ay, bx, by)) return;
  if (ax < 0) ax = 0;
  if (ay < 0) ay = 0;
  if (bx > kScreenWidth - 1) bx = kScreenWidth - 1;
  if (by > kScreenHeight - 1) by = kScreenHeight - 1;
  for (int y = ay; y <= by && ax <= bx; ++y) {
    fillBytes(&frame_.pixels[static_cast<size_t>(y) * kScreenWidth + ax], static_cast<size_t>(bx - ax + 1), c);
  }
  if (ax <= bx && ay <= by) touch(ax, ay, bx, by);
  frame_.dirty = true;
}

void Terminal::setPixelRounded(double x, double y, double colour) {
  uint8_t c;
  int px, py;
  if (!toColour(colour, c) || !toCoordinate(x, px) || !toCoordinate(y, py)) return;
  plot(px, py, c);
  frame_.dirty = true;
}

void Terminal::setPixel(double x, double y) { setPixel(x, y, colour_); }

int Terminal::getPixel(double x, double y) const {
  int px, py;
  if (!toCoordinate(x, px) || !toCoordinate(y, py) || !isOnScreen(px, py)) return 0;
  return frame_.at(px, py);
}

void Terminal::drawCircle(double cx, double cy, double radius, double colour) {
  uint8_t c;
  int x0, y0;
  if (!toColour(colour, c) || !toCoordinate(cx, x0) || !toCoordinate(cy, y0)) return;
  if (!(radius >= 0)) return;
  // Larger circles than this are not drawn: their outline would take
  // millions of steps for a nearly straight arc across the screen.
  constexpr double kLargestRadius = 1 << 20;
  if (radius > kLargestRadius) return;
  const int r = static_cast<int>(std::nearbyint(radius));
  // Entirely off the screen: nothing to do.
  if (x0 + r < 0 || x0 - r >= kScreenWidth || y0 + r < 0 || y0 - r >= kScreenHeight) return;
  int x = r;
  int y = 0;
  int err = 1 - r;
  while (x >= y) {
    plot(x0 + x, y0 + y, c);
    plot(x0 - x, y0 + y, c);
    plot(x0 + x, y0 - y, c);
    plot(x0 - x, y0 - y, c);
    plot(x0 + y, y0 + x, c);
    plot(x0 - y, y0 + x, c);
    plot(x0 + y, y0 - x, c);
    plot(x0 - y, y0 - x, c);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
  frame_.dirty = true;
}

void Terminal::floodFill(double x, double y, double fill, double border) {
  uint8_t fill_colour, border_colour;
  int sx, sy;
  if (!toColour(fill, fill_colour) || !toColour(border, border_colour) || !toCoordinate(x, sx) ||
      !toCoordinate(y, sy) || !isOnScreen(sx, sy))
    return;
  uint8_t* pixels = frame_.pixels.data();
  if (pixels[static_cast<size_t>(sy) * kScreenWidth + sx] == border_colour) return;

  // Visited pixels carry the current generation; a new generation per fill
  // spares clearing the marks.
  if (++fill_generation_ == 0) {
    std::fill(fill_mark_.begin(), fill_mark_.end(), 0);
    fill_generation_ = 1;
  }
  const uint32_t gen = fill_generation_;
  uint32_t* mark = fill_mark_.data();
  auto open = [&](int index) { return pixels[index] != border_colour && mark[index] != gen; };

  fill_stack_.clear();
  fill_stack_.push_back(sy * kScreenWidth + sx);
  while (!fill_stack_.empty()) {
    const int seed = fill_stack_.back();
    fill_stack_.pop_back();
    if (!open(seed)) continue;
    const int row = seed / kScreenWidth;
    const int row_start = row * kScreenWidth;
    int left = seed - row_start;
    int right = left;
    while (left > 0 && open(row_start + left - 1)) --left;
    while (right < kScreenWidth - 1 && open(row_start + right + 1)) ++right;
    for (int px = left; px <= right; ++px) {
      pixels[row_start + px] = fill_colour;
      mark[row_start + px] = gen;
    }
    touch(left, row, right, row);
    // One seed for every open run above and below the span.
    for (const int next_row : {row - 1, row + 1}) {
      if (next_row < 0 || next_row >= kScreenHeight) continue;
      const int next_start = next_row * kScreenWidth;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool is_open = open(next_start + px);
        if (is_open && !in_run) fill_stack_.push_back(next_start + px);
        in_run = is_open;
      }
    }
  }
  frame_.dirty = true;
}

namespace {

// The corners of a saved block, left/top first. They are kept within one
// screen's size of the screen, which bounds the block and still holds every
// rectangle that reaches the screen. False for a NaN corner.
bool toBlockCorners(double x1, double y1, double x2, double y2, int& ax, int& ay, int& bx,
                    int& by) {
  if (!toClampedCoordinate(x1, -kScreenWidth, 2 * kScreenWidth - 1, ax) ||
      !toClampedCoordinate(y1, -kScreenHeight, 2 * kScreenHeight - 1, ay) ||
      !toClampedCoordinate(x2, -kScreenWidth, 2 * kScreenWidth - 1, bx) ||
      !toClampedCoordinate(y2, -kScreenHeight, 2 * kScreenHeight - 1, by))
    return false;
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  return true;
}

}  // namespace

void Terminal::saveBlock(double x1, double y1, double x2, double y2, PixelBlock& block) const {
  int ax, ay, bx, by;
  if (!toBlockCorners(x1, y1, x2, y2, ax, ay, bx, by)) {
    block.width = 0;
    block.height = 0;
    return;
  }
  block.width = bx - ax + 1;
  block.height = by - ay + 1;
  const size_t size = static_cast<size_t>(block.width) * block.height;
  if (block.pixels.size() < size) block.pixels.resize(size);
  // Row by row: the part on the screen is copied, the rest reads as 0.
  const int on_left = std::max(ax, 0);
  const int on_right = std::min(bx, kScreenWidth - 1);
  for (int y = ay; y <= by; ++y) {
    uint8_t* target = &block.pixels[static_cast<size_t>(y - ay) * block.width];
    if (y < 0 || y >= kScreenHeight || on_left > on_right) {
      std::memset(target, 0, static_cast<size_t>(block.width));
      continue;
    }
    if (on_left > ax) std::memset(target, 0, static_cast<size_t>(on_left - ax));
    std::memcpy(target + (on_left - ax), &frame_.pixels[static_cast<size_t>(y) * kScreenWidth + on_left],
                static_cast<size_t>(on_right - on_left + 1));
    if (on_right < bx) std::memset(target + (on_right - ax + 1), 0, static_cast<size_t>(bx - on_right));
  }
}

void Terminal::restoreBlock(double x, double y, const PixelBlock& block) {
  int ax, ay;
  if (!toCoordinate(x, ax) || !toCoordinate(y, ay)) return;
  if (block.width <= 0 || block.height <= 0) return;
  if (block.pixels.size() < static_cast<size_t>(block.width) * block.height) return;
  // The columns of the block that land on the screen, copied row by row.
  const int first_col = std::max(0, -ax);
  const int last_col = std::min(block.width - 1, kScreenWidth - 1 - ax);
  if (first_col > last_col) return;
  for (int row = 0; row < block.height; ++row) {
    const int py = ay + row;
    if (py < 0 || py >= kScreenHeight) continue;
    const uint8_t* source = &block.pixels[static_cast<size_t>(row) * block.width];
    std::memcpy(&frame_.pixels[static_cast<size_t>(py) * kScreenWidth + ax + first_col], source + first_col,
                static_cast<size_t>(last_col - first_col + 1));
  }
  touch(ax + first_col, ay, ax + last_col, ay + block.height - 1);
  frame_.dirty = true;
}

void Terminal::copyBlock(double x1, double y1, double x2, double y2, double to_x, double to_y) {
  int ax, ay, bx, by, tx, ty;
  if (!toBlockCorners(x1, y1, x2, y2, ax, ay, bx, by)) return;
  if (!toCoordinate(to_x, tx) || !toCoordinate(to_y, ty)) return;
  const int width = bx - ax + 1;
  const int height = by - ay + 1;
  // Columns of the block (0 = its left edge) that land on the screen, and
  // among them those whose source is on the screen; the rest read as 0.
  const int first_col = std::max(0, -tx);
  const int last_col = std::min(width - 1, kScreenWidth - 1 - tx);
  if (first_col > last_col) return;
  const int source_first = std::max(first_col, -ax);
  const int source_last = std::min(last_col, kScreenWidth - 1 - ax);
  uint8_t* pixels = frame_.pixels.data();
  // Each row is moved before its blank ends are written, and the rows go in
  // the order that reads every source row before it is overwritten.
  auto copy_row = [&](int row) {
    const int target_y = ty + row;
    if (target_y < 0 || target_y >= kScreenHeight) return;
    const int source_y = ay + row;
    // Screen indices of the block's row start; the columns added keep them on the screen.
    const int target = target_y * kScreenWidth + tx;
    if (source_y < 0 || source_y >= kScreenHeight || source_first > source_last) {
      std::memset(pixels + (target + first_col), 0, static_cast<size_t>(last_col - first_col + 1));
      return;
    }
    const int source = source_y * kScreenWidth + ax;
    std::memmove(pixels + (target + source_first), pixels + (source + source_first),
                 static_cast<size_t>(source_last - source_first + 1));
    if (source_first > first_col) {
      std::memset(pixels + (target + first_col), 0, static_cast<size_t>(source_first - first_col));
    }
    if (source_last < last_col) {
      std::memset(pixels + (target + source_last + 1), 0,
                  static_cast<size_t>(last_col - source_last));
    }
  };
  if (ty > ay) {
    for (int row = height - 1; row >= 0; --row) copy_row(row);
  } else {
    for (int row = 0; row < height; ++row) copy_row(row);
  }
  touch(tx + first_col, ty, tx + last_col, ty + height - 1);
  frame_.dirty = true;
}

// --- keyboard ---
}  // namespace bathysim
