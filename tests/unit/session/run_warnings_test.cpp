// What a whole run warns of: a scenario or seafloor with items left over
// or a line out of shape, and the first step after which a traced field is
// infinite or NaN, named once with the scenario values that plainly led
// there; the run itself goes on exactly as it would without the warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/keys/key_script.h"
#include "session/session.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The shipped default sea with item `item` of line `line` replaced.
std::string setupWith(int line, int item, const std::string& value) {
  std::vector<std::string> l = lines(readText(fs::path(BATHYSIM_TEST_DATA_DIR) / "setup.sub"));
  std::string& text = l[static_cast<size_t>(line - 1)];
  size_t start = 0;
  for (int i = 1; i < item; ++i) start = text.find(',', start) + 1;
  const size_t end = text.find(',', start);
  text.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
  return joined(l);
}

struct RunResult {
  int status = 0;
  std::vector<std::string> warnings;
  std::string trace;
};

// A run of `steps` steps in a folder holding the shipped files, `scenario`
// written as x.sub and run (or the default sea), `seafloor` as ocean.sub.
RunResult runWith(const std::string& scenario, const std::string& seafloor, int steps) {
  const std::string dir = testing::makeTempDir();
  for (const auto& entry : fs::directory_iterator(BATHYSIM_TEST_DATA_DIR)) {
    fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  if (!scenario.empty()) std::ofstream(dir + "/x.sub", std::ios::binary) << scenario;
  if (!seafloor.empty()) std::ofstream(dir + "/ocean.sub", std::ios::binary | std::ios::trunc) << seafloor;
  RunResult result;
  {
    testing::ScriptedRun run({}, testing::storeIn(dir), [&](SessionOptions& options) {
      options.typed_first = promptAnswer(scenario.empty() ? "" : "x");
      options.stop_after_steps = steps;
      options.trace_file = dir + "/t.jsonl";
      options.on_warning = [&result](const std::string& message) { result.warnings.push_back(message); };
    });
    result.status = run.run();
  }
  result.trace = readText(dir + "/t.jsonl");
  fs::remove_all(dir);
  return result;
}

TEST(RunWarnings, InputsReadWronglyAreNamedOnceAndTheRunGoesOn) {
  const std::string ocean = readText(fs::path(BATHYSIM_TEST_DATA_DIR) / "ocean.sub");
  std::vector<std::string> shifted = lines(ocean);
  shifted[1] = "7," + shifted[1];
  std::vector<std::string> twice = lines(readText(fs::path(BATHYSIM_TEST_DATA_DIR) / "setup.sub"));
  twice.insert(twice.begin() + 5, twice[5]);
  struct Case {
    const char* fault;
    std::string scenario;
    std::string seafloor;
    std::vector<std::vector<std::string>> warnings;  // each told warning, by the parts it holds
  };
  const std::vector<Case> cases = {
      {"the shipped default sea", "", "", {}},
      {"an item too many in the seafloor", "", joined(shifted),
       {{"ocean.sub: 1 item more than a seafloor holds (line 2 holds 3); the items are read in order all the same, "
         "so from line 2 on each is read one place later than its line puts it, and the last is ignored"}}},
      {"a contact line written twice", joined(twice), "",
       {{"x.sub: 6 items more than a scenario holds (line 19 holds 6); the rest is ignored"}}},
      {"the vehicle far north of the seafloor", setupWith(1, 3, "3.4e38"), "",
       {{"step 1: ", "north 3.4e38 lies outside the seafloor by 10^38 grid units"}}},
      {"the vehicle far west", setupWith(1, 4, "-3e38"), "",
       {{"step 1: ", "east -3e38 lies outside the seafloor by 10^38 grid units"}}},
      {"a speed beyond any", setupWith(1, 7, "3e38"), "",
       {{"step 1: speed is -inf", "speed 3e38 lies outside -100 to 100 by 10^38 m/s"}}},
      {"a sea state beyond any", setupWith(2, 5, "3e38"), "", {{"step 1: ", "sea_state 3e38 lies outside 0 to 12"}}},
      {"a contact far off", setupWith(4, 2, "3e38"), "",
       {{"step 1: contact_view[1][0] is inf", "contact_north 3e38 of contact 1 lies outside the seafloor"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const RunResult run = runWith(c.scenario, c.seafloor, 20);
    EXPECT_EQ(run.status, 0);
    // Every step ran, its line in the trace.
    EXPECT_NE(run.trace.find("{\"step\":20,"), std::string::npos);
    ASSERT_EQ(run.warnings.size(), c.warnings.size());
    for (size_t i = 0; i < c.warnings.size(); ++i) {
      for (const std::string& part : c.warnings[i]) {
        EXPECT_NE(run.warnings[i].find(part), std::string::npos) << run.warnings[i];
      }
    }
  }
}

}  // namespace
}  // namespace bathysim
