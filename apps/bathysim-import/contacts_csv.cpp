// Reading the importer's contacts file.
#include "bathysim-import/contacts_csv.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "geodata/number_text.h"
#include "geodata/starting_scenario.h"

namespace bathysim::importer {

namespace {

using geodata::parseNumber;

// Turns the text of a contacts file into ContactLine records, stopping at the first fault with a
// ContactsError that names file and line. parseContacts strips the comment and outer blanks from
// each line, splits it with fields, converts the numbers and looks up the kind's signature.
// Coordinates stay as written; placing them on the grid is left to the caller.
std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) out.push_back(trim(field));
  // getline yields nothing after a final comma, so the empty last field is added by hand: "1,2,"
  // gives three fields, not two.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

std::string kindList() {
  std::string list;
  for (const ContactKind& kind : kContactKinds) list += (list.empty() ? "" : ", ") + std::string(kind.word);
  return list;
}

}  // namespace

std::vector<ContactLine> parseContacts(const std::string& text, const std::string& file_name) {
  std::vector<ContactLine> contacts;
  std::stringstream in(text);
  std::string raw;
  int line_number = 0;
  bool first = true;
  while (std::getline(in, raw)) {
    // Counted before blank lines and comments are skipped, so messages give the line as an editor
    // shows it.
    ++line_number;
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    const std::vector<std::string> f = fields(line);
    double probe = 0;
    // Only the first line with content can be a header, and its first field alone decides. Later
    // lines starting with a word are faults.
    const bool header = first && !f.empty() && !parseNumber(f[0], probe);
    first = false;
    if (header) continue;
    const std::string where = file_name + " line " + std::to_string(line_number) + ": ";
    if (f.size() != 6) {
      throw ContactsError(where + "expected 6 fields (latitude, longitude, depth, kind, speed, heading), found " +
                          std::to_string(f.size()));
    }
    ContactLine c;
    c.line = line_number;
    const char* names[] = {"latitude or x", "longitude or y", "depth", "", "speed", "heading"};
    // Runs parallel to names and to the file's columns; the null entry makes the loop pass over
    // the kind, which is a word.
    double* targets[] = {&c.a, &c.b, &c.depth, nullptr, &c.speed, &c.heading_degrees};
    for (int i = 0; i < 6; ++i) {
      if (targets[i] != nullptr && !parseNumber(f[i], *targets[i])) {
        throw ContactsError(where + "the " + names[i] + " \"" + f[i] + "\" is not a number");
      }
    }
    const auto signature = contactSignature(f[3]);
    if (!signature) {
      throw ContactsError(where + "unknown kind \"" + f[3] + "\" (one of " + kindList() + ")");
    }
    c.signature = *signature;
    contacts.push_back(c);
    // Tested after the push, so 15 contacts pass and the sixteenth throws.
    if (contacts.size() > 15) throw ContactsError(where + "more than 15 contacts");
  }
  return contacts;
}

}  // namespace bathysim::importer
