// JSON Lines trace: 32-bit floats with 9 significant digits (enough to give
// back the same float), the one 64-bit float with 17, 16-bit integers as
// integers, NaN and infinities as strings, arrays holding the entries used.
#include "session/trace_writer.h"

#include <cmath>
#include <cstdio>

#include "platform/keys/cp437.h"

namespace bathysim {

namespace {

void appendReal(std::string& out, double v, int digits) {
  if (std::isnan(v)) {
    out += "\"nan\"";
  } else if (std::isinf(v)) {
    out += v > 0 ? "\"inf\"" : "\"-inf\"";
  } else {
    char buffer[40];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    out.append(buffer, static_cast<size_t>(n));
  }
}

void appendF32(std::string& out, float v) { appendReal(out, v, 9); }

void appendI16(std::string& out, int16_t v) { out += std::to_string(v); }

// A JSON string; each byte is a code page 437 character.
void appendString(std::string& out, const std::string& text) {
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else if (c < 0x80) {
      out += ch;
    } else {
      out += cp437ToUtf8(c);
    }
  }
  out += '"';
}

void appendName(std::string& out, const char* name) {
  out += ",\"";
  out += name;
  out += "\":";
}

template <typename T, typename Append>
void appendArray(std::string& out, const char* name, const T& values, int first, int last,
                 Append append) {
  appendName(out, name);
  out += '[';
  for (int i = first; i <= last; ++i) {
    if (i > first) out += ',';
    append(out, values[i]);
  }
  out += ']';
}

}  // namespace

void appendTraceLine(std::string& out, const SimState& s, int64_t step) {
  out += "{\"step\":";
  out += std::to_string(step);

#define BATHYSIM_TRACE_F32(name) appendName(out, #name); appendF32(out, s.name);
#define BATHYSIM_TRACE_F64(name) appendName(out, #name); appendReal(out, s.name, 17);
#define BATHYSIM_TRACE_I16(name) appendName(out, #name); appendI16(out, s.name);
#define BATHYSIM_TRACE_STR(name) appendName(out, #name); appendString(out, s.name);
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_TRACE_F32, BATHYSIM_TRACE_F64, BATHYSIM_TRACE_I16,
                         BATHYSIM_TRACE_STR)
#undef BATHYSIM_TRACE_F32
#undef BATHYSIM_TRACE_F64
#undef BATHYSIM_TRACE_I16
#undef BATHYSIM_TRACE_STR

#define BATHYSIM_TRACE_CONTACT_F32(name) \
  appendArray(out, #name, s.name, kFirstContact, kLastContact, appendF32);
#define BATHYSIM_TRACE_CONTACT_I16(name) \
  appendArray(out, #name, s.name, kFirstContact, kLastContact, appendI16);
#define BATHYSIM_TRACE_LEAK_F32(name) appendArray(out, #name, s.name, 0, kLeakSlots - 1, appendF32);
  BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_TRACE_CONTACT_F32)
  BATHYSIM_CONTACT_I16_ARRAYS(BATHYSIM_TRACE_CONTACT_I16)
  BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_TRACE_LEAK_F32)
#undef BATHYSIM_TRACE_CONTACT_F32
#undef BATHYSIM_TRACE_CONTACT_I16
#undef BATHYSIM_TRACE_LEAK_F32

  appendArray(out, "contact_view", s.contact_view, kFirstContact, kLastContact,
              [](std::string& o, const std::array<float, 4>& fields) {
                o += '[';
                for (int f = 0; f < 4; ++f) {
                  if (f > 0) o += ',';
                  appendF32(o, fields[f]);
                }
                o += ']';
              });
  appendArray(out, "profile_y", s.profile_y, 1, 10, appendF32);
  appendArray(out, "colour_rank", s.colour_rank, 0, 15, appendI16);
  out += "}\n";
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
