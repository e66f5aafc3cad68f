// The contacts file of the importer: one contact a line, written by hand,
//   latitude, longitude, depth, kind, speed, heading
// (x, y instead of latitude, longitude for a projected raster), depth in
// metres, kind a word of the contact kinds table, speed in m/s, heading in
// degrees from north. Blank lines, "#" comments and a first line of column
// names are skipped.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace bathysim::importer {

struct ContactLine {
  int line = 0;
  double a = 0;  // latitude or x
  double b = 0;  // longitude or y
  double depth = 0;
  float signature = 0;
  double speed = 0;
  double heading_degrees = 0;
};

class ContactsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ContactsError naming the file and line of the first fault.
std::vector<ContactLine> parseContacts(const std::string& text, const std::string& file_name);

}  // namespace bathysim::importer
