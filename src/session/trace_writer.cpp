// JSON Lines trace: 32-bit floats with 9 significant digits (enough to give
// back the same float), the one 64-bit float with 17, 16-bit integers as
// integers, NaN and infinities as strings, arrays holding the entries used.
// A line is written straight into a scratch line sized for the longest line
// the record can make, then added to the output in one piece.
#include "session/trace_writer.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/float_text.h"
#include "platform/keys/cp437.h"

namespace bathysim {

namespace {

using Cached = TraceLineWriter::Cached;

// A number's text never passes this (the longest is "-1.2345678901234567e-308"),
// and a separator or bracket goes with each.
constexpr size_t kNumberRoom = sizeof(Cached::text) + 2;

// Room for everything of a line but its strings, and the count of numbers.
struct LineShape {
  size_t room = 0;
  size_t numbers = 0;
};

constexpr LineShape lineShape() {
  LineShape shape;
  shape.room = 64;  // the step, the braces, the line feed
#define BATHYSIM_SHAPE_NUMBER(name) shape.room += sizeof(#name) + 4 + kNumberRoom, ++shape.numbers;
#define BATHYSIM_SHAPE_STR(name) shape.room += sizeof(#name) + 6;
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_SHAPE_NUMBER, BATHYSIM_SHAPE_NUMBER, BATHYSIM_SHAPE_NUMBER,
                         BATHYSIM_SHAPE_STR)
#define BATHYSIM_SHAPE_CONTACTS(name) shape.room += sizeof(#name) + 6 + 15 * kNumberRoom, shape.numbers += 15;
#define BATHYSIM_SHAPE_LEAKS(name) shape.room += sizeof(#name) + 6 + kLeakSlots * kNumberRoom, shape.numbers += kLeakSlots;
  BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_SHAPE_CONTACTS)
  BATHYSIM_CONTACT_I16_ARRAYS(BATHYSIM_SHAPE_CONTACTS)
  BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_SHAPE_LEAKS)
#undef BATHYSIM_SHAPE_NUMBER
#undef BATHYSIM_SHAPE_STR
#undef BATHYSIM_SHAPE_CONTACTS
#undef BATHYSIM_SHAPE_LEAKS
  shape.room += 64 + 15 * (4 * kNumberRoom + 2);  // contact_view
  shape.room += 64 + 10 * kNumberRoom;            // profile_y
  shape.room += 64 + 16 * kNumberRoom;            // colour_rank
  shape.numbers += 15 * 4 + 10 + 16;
  return shape;
}

constexpr LineShape kLineShape = lineShape();

// The most a string field can take: each byte may become "\u00XX".
size_t stringRoom(const SimState& s) {
  size_t room = 0;
#define BATHYSIM_ROOM_NONE(name)
#define BATHYSIM_ROOM_STR(name) room += 6 * s.name.size();
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_ROOM_NONE, BATHYSIM_ROOM_NONE, BATHYSIM_ROOM_NONE, BATHYSIM_ROOM_STR)
#undef BATHYSIM_ROOM_NONE
#undef BATHYSIM_ROOM_STR
  return room;
}

// Decimal digits of a whole number; returns the end.
char* writeInteger(char* p, int64_t v) {
  uint64_t magnitude = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (v < 0) *p++ = '-';
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

size_t realText(char* out, double v, bool wide, float narrow) {
  if (std::isnan(v)) {
    std::memcpy(out, "\"nan\"", 5);
    return 5;
  }
  if (std::isinf(v)) {
    if (v > 0) {
      std::memcpy(out, "\"inf\"", 5);
      return 5;
    }
    std::memcpy(out, "\"-inf\"", 6);
    return 6;
  }
  return wide ? formatDouble17(out, v) : formatFloat9(out, narrow);
}

// Writes one line at `p`, each number through its place in `cache`.
class LineWriter {
 public:
  LineWriter(char* p, Cached* cache) : p_(p), cache_(cache) {}
  char* end() const { return p_; }

  template <size_t N>
  void literal(const char (&text)[N]) {
    std::memcpy(p_, text, N - 1);
    p_ += N - 1;
  }
  void character(char c) { *p_++ = c; }
  void integer(int64_t v) { p_ = writeInteger(p_, v); }

  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Cached& c = next(bits);
    if (c.size == 0) c.size = static_cast<uint8_t>(realText(c.text, v, false, v));
    put(c);
  }
  void f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Cached& c = next(bits);
    if (c.size == 0) c.size = static_cast<uint8_t>(realText(c.text, v, true, 0.0f));
    put(c);
  }
  void i16(int16_t v) {
    Cached& c = next(static_cast<uint16_t>(v));
    if (c.size == 0) c.size = static_cast<uint8_t>(writeInteger(c.text, v) - c.text);
    put(c);
  }

  // A JSON string; each byte is a code page 437 character.
  void string(const std::string& text) {
    *p_++ = '"';
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        *p_++ = '\\';
        *p_++ = ch;
      } else if (c < 0x20 || c == 0x7f) {
        static constexpr char kHex[] = "0123456789abcdef";
        literal("\\u00");
        *p_++ = kHex[c >> 4];
        *p_++ = kHex[c & 0xf];
      } else if (c < 0x80) {
        *p_++ = ch;
      } else {
        const std::string utf8 = cp437ToUtf8(c);
        std::memcpy(p_, utf8.data(), utf8.size());
        p_ += utf8.size();
      }
    }
    *p_++ = '"';
  }

 private:
  // The place of the next number: its text stays when its bits did.
  Cached& next(uint64_t bits) {
    Cached& c = *cache_++;
    if (c.bits != bits) {
      c.bits = bits;
      c.size = 0;
    }
    return c;
  }
  void put(const Cached& c) {
    std::memcpy(p_, c.text, sizeof c.text);  // the room allows the whole of it
    p_ += c.size;
  }

  char* p_;
  Cached* cache_;
};

}  // namespace

void TraceLineWriter::append(std::string& out, const SimState& s, int64_t step) {
  if (cache_.empty()) cache_.resize(kLineShape.numbers);
  const size_t room = kLineShape.room + stringRoom(s);
  if (line_.size() < room) line_.resize(room);
  LineWriter w(line_.data(), cache_.data());

  w.literal("{\"step\":");
  w.integer(step);
#define BATHYSIM_TRACE_F32(name) w.literal(",\"" #name "\":"); w.f32(s.name);
#define BATHYSIM_TRACE_F64(name) w.literal(",\"" #name "\":"); w.f64(s.name);
#define BATHYSIM_TRACE_I16(name) w.literal(",\"" #name "\":"); w.i16(s.name);
#define BATHYSIM_TRACE_STR(name) w.literal(",\"" #name "\":"); w.string(s.name);
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_TRACE_F32, BATHYSIM_TRACE_F64, BATHYSIM_TRACE_I16,
                         BATHYSIM_TRACE_STR)
#undef BATHYSIM_TRACE_F32
#undef BATHYSIM_TRACE_F64
#undef BATHYSIM_TRACE_I16
#undef BATHYSIM_TRACE_STR

  const auto array = [&](auto&& each, int first, int last) {
    w.character('[');
    for (int i = first; i <= last; ++i) {
      if (i > first) w.character(',');
      each(i);
    }
    w.character(']');
  };
#define BATHYSIM_TRACE_CONTACT_F32(name) \
  w.literal(",\"" #name "\":");          \
  array([&](int i) { w.f32(s.name[i]); }, kFirstContact, kLastContact);
#define BATHYSIM_TRACE_CONTACT_I16(name) \
  w.literal(",\"" #name "\":");          \
  array([&](int i) { w.i16(s.name[i]); }, kFirstContact, kLastContact);
#define BATHYSIM_TRACE_LEAK_F32(name) \
  w.literal(",\"" #name "\":");       \
  array([&](int i) { w.f32(s.name[i]); }, 0, kLeakSlots - 1);
  BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_TRACE_CONTACT_F32)
  BATHYSIM_CONTACT_I16_ARRAYS(BATHYSIM_TRACE_CONTACT_I16)
  BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_TRACE_LEAK_F32)
#undef BATHYSIM_TRACE_CONTACT_F32
#undef BATHYSIM_TRACE_CONTACT_I16
#undef BATHYSIM_TRACE_LEAK_F32

  w.literal(",\"contact_view\":");
  array([&](int i) { array([&](int f) { w.f32(s.contact_view[i][f]); }, 0, 3); }, kFirstContact, kLastContact);
  w.literal(",\"profile_y\":");
  array([&](int i) { w.f32(s.profile_y[i]); }, 1, 10);
  w.literal(",\"colour_rank\":");
  array([&](int i) { w.i16(s.colour_rank[i]); }, 0, 15);
  w.literal("}\n");
  out.append(line_.data(), static_cast<size_t>(w.end() - line_.data()));
}

void appendTraceLine(std::string& out, const SimState& s, int64_t step) {
  TraceLineWriter().append(out, s, step);
}

namespace {

// A float's exponent field all ones (an infinity or NaN) carries into the
// sign bit once the lowest exponent bit is added; any finite exponent does
// not. The marks are OR-ed, so the scan has no chain of additions to wait on.
inline uint32_t nonFiniteMark(float v) noexcept {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits & 0x7F800000u) + 0x00800000u;
}

inline uint32_t nonFiniteMark(double v) noexcept {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return static_cast<uint32_t>(((bits & 0x7FF0000000000000u) + 0x0010000000000000u) >> 32);
}

// The record's floating-point fields as runs of adjacent fields of one
// width, worked out once from the list of fields: the scalars between the
// strings and the 16-bit fields, and the arrays whole (their unused entries
// too). A scan of the runs takes two floats a load.
struct RealRun {
  size_t offset = 0;  // bytes from the start of the record
  size_t count = 0;   // fields
  bool wide = false;  // doubles, else floats
};

// One floating-point field or array of them: where it lies and how wide.
struct RealField {
  size_t offset;
  size_t bytes;
  bool wide;
};

// The record holds strings, so offsetof is the compilers' extension for
// such types, which GCC and clang both give.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define BATHYSIM_FIELD_F32(name) RealField{offsetof(SimState, name), sizeof(float), false},
#define BATHYSIM_FIELD_F64(name) RealField{offsetof(SimState, name), sizeof(double), true},
#define BATHYSIM_FIELD_NONE(name)
#define BATHYSIM_FIELD_ARRAY(name) RealField{offsetof(SimState, name), sizeof(SimState::name), false},
constexpr RealField kRealFields[] = {
    BATHYSIM_SCALAR_FIELDS(BATHYSIM_FIELD_F32, BATHYSIM_FIELD_F64, BATHYSIM_FIELD_NONE, BATHYSIM_FIELD_NONE)
    BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_FIELD_ARRAY)
    BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_FIELD_ARRAY)
    BATHYSIM_FIELD_ARRAY(contact_view)
    BATHYSIM_FIELD_ARRAY(profile_y)
};
#undef BATHYSIM_FIELD_F32
#undef BATHYSIM_FIELD_F64
#undef BATHYSIM_FIELD_NONE
#undef BATHYSIM_FIELD_ARRAY
#pragma GCC diagnostic pop

static_assert(sizeof(SimState::contact_view) == sizeof(float) * 4 * kContactSlots);
static_assert(sizeof(SimState::profile_y) == sizeof(float) * 11);

struct RealRuns {
  std::array<RealRun, std::size(kRealFields)> runs{};  // at most one a field
  size_t size = 0;
};

const RealRuns& realRuns() noexcept {
  static const RealRuns runs = [] {
    RealRuns r;
    for (const RealField& field : kRealFields) {
      const size_t width = field.wide ? sizeof(double) : sizeof(float);
      RealRun* last = r.size > 0 ? &r.runs[r.size - 1] : nullptr;
      if (last != nullptr && last->wide == field.wide && last->offset + last->count * width == field.offset) {
        last->count += field.bytes / width;
      } else {
        r.runs[r.size++] = RealRun{field.offset, field.bytes / width, field.wide};
      }
    }
    return r;
  }();
  return runs;
}

// Two floats in one 64-bit word, each marked as nonFiniteMark marks one: the
// lower one's carry stops at bit 31, the upper one's at bit 63.
constexpr uint64_t kFloatPairExponents = 0x7F8000007F800000u;
constexpr uint64_t kFloatPairLowest = 0x0080000000800000u;
constexpr uint64_t kMarkBits = 0x8000000080000000u;

inline uint64_t wordAt(const unsigned char* p) noexcept {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline uint64_t pairMark(const unsigned char* p) noexcept {
  return (wordAt(p) & kFloatPairExponents) + kFloatPairLowest;
}

// True when any field of the runs (the traced ones and the unused entries)
// holds an infinity or a NaN.
bool runsHoldNonFinite(const SimState& s) noexcept {
  const auto* record = reinterpret_cast<const unsigned char*>(&s);
  uint64_t marks = 0;
  const RealRuns& all = realRuns();
  for (size_t r = 0; r < all.size; ++r) {
    const RealRun& run = all.runs[r];
    const unsigned char* p = record + run.offset;
    if (run.wide) {
      for (size_t i = 0; i < run.count; ++i, p += sizeof(double)) {
        marks |= (wordAt(p) & 0x7FF0000000000000u) + 0x0010000000000000u;
      }
      continue;
    }
    size_t left = run.count;
    // Eight floats a turn: a loop's turn costs a check of its own.
    for (; left >= 8; left -= 8, p += 32) {
      marks |= pairMark(p) | pairMark(p + 8) | pairMark(p + 16) | pairMark(p + 24);
    }
    for (; left >= 2; left -= 2, p += 8) marks |= pairMark(p);
    if (left == 1) {
      float last;
      std::memcpy(&last, p, sizeof last);
      marks |= nonFiniteMark(last);
    }
  }
  return (marks & kMarkBits) != 0;
}

}  // namespace

bool hasNonFiniteField(const SimState& s) noexcept {
  // Nearly always nothing is found here, and the field by field scan below
  // (the traced entries alone) is not needed.
  if (!runsHoldNonFinite(s)) return false;
  uint32_t marks = 0;
#define BATHYSIM_SCAN_REAL(name) marks |= nonFiniteMark(s.name);
#define BATHYSIM_SCAN_NONE(name)
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_SCAN_REAL, BATHYSIM_SCAN_REAL, BATHYSIM_SCAN_NONE, BATHYSIM_SCAN_NONE)
#define BATHYSIM_SCAN_CONTACTS(name) \
  for (int i = kFirstContact; i <= kLastContact; ++i) marks |= nonFiniteMark(s.name[i]);
#define BATHYSIM_SCAN_LEAKS(name) \
  for (int i = 0; i < kLeakSlots; ++i) marks |= nonFiniteMark(s.name[i]);
  BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_SCAN_CONTACTS)
  BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_SCAN_LEAKS)
#undef BATHYSIM_SCAN_REAL
#undef BATHYSIM_SCAN_NONE
#undef BATHYSIM_SCAN_CONTACTS
#undef BATHYSIM_SCAN_LEAKS
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    for (int f = 0; f < 4; ++f) marks |= nonFiniteMark(s.contact_view[i][f]);
  }
  for (int i = 1; i <= 10; ++i) marks |= nonFiniteMark(s.profile_y[i]);
  return (marks & 0x80000000u) != 0;
}

namespace {

void noteIfNonFinite(NonFiniteFields& found, double v, const char* name, int index = -1, int field = -1) {
  if (std::isfinite(v)) return;
  if (found.count++ > 0) return;
  found.first = name;
  if (index >= 0) found.first += "[" + std::to_string(index) + "]";
  if (field >= 0) found.first += "[" + std::to_string(field) + "]";
  found.first_value = std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf";
}

}  // namespace

NonFiniteFields nonFiniteFields(const SimState& s) {
  NonFiniteFields found;
  if (!hasNonFiniteField(s)) return found;
#define BATHYSIM_CHECK_REAL(name) noteIfNonFinite(found, s.name, #name);
#define BATHYSIM_CHECK_NONE(name)
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_CHECK_REAL, BATHYSIM_CHECK_REAL, BATHYSIM_CHECK_NONE, BATHYSIM_CHECK_NONE)
#define BATHYSIM_CHECK_CONTACT(name) \
  for (int i = kFirstContact; i <= kLastContact; ++i) noteIfNonFinite(found, s.name[i], #name, i);
#define BATHYSIM_CHECK_LEAK(name) \
  for (int i = 0; i < kLeakSlots; ++i) noteIfNonFinite(found, s.name[i], #name, i);
  BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_CHECK_CONTACT)
  BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_CHECK_LEAK)
#undef BATHYSIM_CHECK_REAL
#undef BATHYSIM_CHECK_NONE
#undef BATHYSIM_CHECK_CONTACT
#undef BATHYSIM_CHECK_LEAK
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    for (int f = 0; f < 4; ++f) noteIfNonFinite(found, s.contact_view[i][f], "contact_view", i, f);
  }
  for (int i = 1; i <= 10; ++i) noteIfNonFinite(found, s.profile_y[i], "profile_y", i);
  return found;
}

}  // namespace bathysim
