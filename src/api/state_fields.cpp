// The field table, made once from the record's field lists. The arrays
// hold the entries the trace shows: contacts 1..15, leaks 0..8, the profile
// 1..10, the colour ranks 0..15.
#include "api/state_fields.h"

#include <unordered_map>

namespace bathysim {

namespace {

template <typename T>
size_t offsetIn(const SimState& s, const T& member) {
  return static_cast<size_t>(reinterpret_cast<const char*>(&member) -
                             reinterpret_cast<const char*>(&s));
}

std::vector<StateField> makeFields() {
  static const SimState s{};
  std::vector<StateField> fields;
#define BATHYSIM_FIELD_F32(name) fields.push_back({#name, FieldType::kFloat32, offsetIn(s, s.name)});
#define BATHYSIM_FIELD_F64(name) fields.push_back({#name, FieldType::kFloat64, offsetIn(s, s.name)});
#define BATHYSIM_FIELD_I16(name) fields.push_back({#name, FieldType::kInt16, offsetIn(s, s.name)});
#define BATHYSIM_FIELD_STR(name) fields.push_back({#name, FieldType::kString, offsetIn(s, s.name)});
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_FIELD_F32, BATHYSIM_FIELD_F64, BATHYSIM_FIELD_I16,
                         BATHYSIM_FIELD_STR)
#undef BATHYSIM_FIELD_F32
#undef BATHYSIM_FIELD_F64
#undef BATHYSIM_FIELD_I16
#undef BATHYSIM_FIELD_STR
  constexpr int kContacts = kLastContact - kFirstContact + 1;
#define BATHYSIM_FIELD_CONTACT_F32(name) \
  fields.push_back({#name, FieldType::kFloat32, offsetIn(s, s.name[kFirstContact]), kContacts});
#define BATHYSIM_FIELD_CONTACT_I16(name) \
  fields.push_back({#name, FieldType::kInt16, offsetIn(s, s.name[kFirstContact]), kContacts});
#define BATHYSIM_FIELD_LEAK_F32(name) \
  fields.push_back({#name, FieldType::kFloat32, offsetIn(s, s.name[0]), kLeakSlots});
  BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_FIELD_CONTACT_F32)
  BATHYSIM_CONTACT_I16_ARRAYS(BATHYSIM_FIELD_CONTACT_I16)
  BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_FIELD_LEAK_F32)
#undef BATHYSIM_FIELD_CONTACT_F32
#undef BATHYSIM_FIELD_CONTACT_I16
#undef BATHYSIM_FIELD_LEAK_F32
  fields.push_back({"contact_view", FieldType::kFloat32, offsetIn(s, s.contact_view[kFirstContact][0]),
                    kContacts * 4, 4});
  fields.push_back({"profile_y", FieldType::kFloat32, offsetIn(s, s.profile_y[1]), 10});
  fields.push_back({"colour_rank", FieldType::kInt16, offsetIn(s, s.colour_rank[0]), 16});
  return fields;
}

}  // namespace

const std::vector<StateField>& stateFields() {
  static const std::vector<StateField> fields = makeFields();
  return fields;
}

int stateFieldIndex(std::string_view name) {
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> made;
    const auto& fields = stateFields();
    for (size_t i = 0; i < fields.size(); ++i) made.emplace(fields[i].name, static_cast<int>(i));
    return made;
  }();
  const auto found = index.find(name);
  return found == index.end() ? -1 : found->second;
}

size_t fieldValueSize(FieldType type) {
  switch (type) {
    case FieldType::kFloat32: return sizeof(float);
    case FieldType::kFloat64: return sizeof(double);
    case FieldType::kInt16: return sizeof(int16_t);
    case FieldType::kString: return 0;
  }
  return 0;
}

}  // namespace bathysim
