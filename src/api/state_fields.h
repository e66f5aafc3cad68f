// The fields of the state record as the library shows them: every field
// the trace writes, under the trace's name and in its order, with its type,
// where its values lie in the record, its unit and its meaning. Built from
// the record's own field lists (state/sim_state.h), so that a field added
// there appears here; its unit and meaning come from the one table of
// field descriptions (state_fields.cpp), which the C API, the Python
// module and the README's field list all show.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "state/sim_state.h"

namespace bathysim {

enum class FieldType { kFloat32 = 1, kFloat64 = 2, kInt16 = 3, kString = 4 };

struct StateField {
  const char* name;
  FieldType type;
  size_t offset;    // bytes from the start of the record to the first value
  int count = 1;    // values, contiguous
  int columns = 1;  // values a row (contact_view: 4)
  const char* unit = "";     // as the record holds it, and the panel's where it differs
  const char* meaning = "";  // "" only for a field the table misses (a test catches it)
};

// The table, in trace order.
const std::vector<StateField>& stateFields();
// Index of the field named `name`, -1 when none.
int stateFieldIndex(std::string_view name);
// Bytes of one value of the type (0 for a string).
size_t fieldValueSize(FieldType type);

}  // namespace bathysim
