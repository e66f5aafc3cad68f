// The C API against the headless runner: the same keys at the same steps
// give the runner's trace byte for byte and its screenshot pixel for pixel;
// the field table matches the trace; bad input gives its own status and
// message and leaves no file behind.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include "stb/stb_image.h"

#include "bathysim/bathysim.h"

namespace {

namespace fs = std::filesystem;

// Drives the simulator through its C interface and checks results by comparing whole files, frames
// and status codes. A typical test makes a fresh folder, fills an options struct with paths into
// it, creates a simulator, alternates key presses with steps, then closes it and reads back what
// it wrote. Closing or destroying comes before the reading, because the trace and the recording
// are complete only then. The expected values come from the separate runner program, from a second
// simulator driven alike, or from a fixed status and message. Files are read in binary mode, so
// the comparisons see the exact bytes.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The process id keeps test processes running at the same time apart, and remove_all clears what
// an earlier process with the same id left. Within one process the name must differ from test to
// test, since a second call with the same name wipes the first folder.
fs::path freshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("bathysim_api_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// One key press of a script: the key is pressed once the simulator has completed `step` steps.
struct ScriptLine {
  long long step;
  std::string key;
};

// The lines of a key script: "<step> <key>", '#' comments and blanks skipped.
std::vector<ScriptLine> readScript(const fs::path& path) {
  std::vector<ScriptLine> lines;
  std::istringstream in(readAll(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Only the first space splits the line, so later spaces stay in the key.
    const size_t space = line.find(' ');
    lines.push_back({std::stoll(line.substr(0, space)), line.substr(space + 1)});
  }
  return lines;
}

// Owns the handle, so it is destroyed at the end of the scope even when a failed ASSERT returns
// early from the test. Tests also use an inner scope to close the output files before reading
// them.
struct Sim {
  bathysim_sim* sim = nullptr;
  ~Sim() { bathysim_destroy(sim); }
};

// The runner's screenshot, as palette indices.
std::vector<uint8_t> screenshotIndices(const fs::path& png) {
  int width = 0, height = 0, channels = 0;
  // The last argument asks for three bytes a pixel whatever the PNG holds, which the 3 * i
  // indexing below relies on.
  unsigned char* rgb = stbi_load(png.string().c_str(), &width, &height, &channels, 3);
  EXPECT_NE(rgb, nullptr);
  EXPECT_EQ(width, BATHYSIM_FRAME_WIDTH);
  EXPECT_EQ(height, BATHYSIM_FRAME_HEIGHT);
  std::vector<uint8_t> indices;
  const uint32_t* palette = bathysim_palette();
  // A picture that failed to load gives an empty vector rather than a crash; the caller's size
  // check then stops the test.
  for (int i = 0; rgb != nullptr && i < width * height; ++i) {
    // Packs the bytes as 0xRRGGBB to match the palette entries: 0x12, 0x34, 0x56 becomes 0x123456.
    const uint32_t colour = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    // A colour missing from the palette stays -1 and is stored as 255, outside the 16 indices 0 to
    // 15, so it shows up as a differing pixel.
    int index = -1;
    for (int c = 0; c < 16; ++c) {
      if (palette[c] == colour) index = c;
    }
    indices.push_back(static_cast<uint8_t>(index));
  }
  stbi_image_free(rgb);
  return indices;
}

// Length of the scripted runs. It must lie past the script's last key, and past step 60, where the
// snapshot test splits its run.
constexpr long long kSteps = 240;

// Runs the same script twice, once in the runner's own process and once through the library, each
// with its own folder so that neither overwrites the other's files.
TEST(CApi, SameKeysAsTheRunnerGiveItsTraceScreenshotTextAndSave) {
  const fs::path script = fs::path(BATHYSIM_TEST_FIXTURE_DIR) / "api" / "every_sensor.keys";
  const fs::path run_dir = freshDir("runner");
  const fs::path api_dir = freshDir("library");
  const std::string command = std::string(BATHYSIM_RUNNER) + " --steps " + std::to_string(kSteps) +
                              " --dir " + run_dir.string() + " --keys " + script.string() +
                              " --trace " + (run_dir / "trace.jsonl").string() + " --screenshot " +
                              (run_dir / "screen.png").string() + " --text " + (run_dir / "text.txt").string();
  // Stops here if the runner fails, since the files compared below would be missing or half
  // written.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  bathysim_options options;
  bathysim_options_init(&options);
  // The options hold plain char pointers, so the strings need names that outlive the create call;
  // c_str() of a temporary would dangle by then.
  const std::string data_dir = api_dir.string();
  const std::string trace = (api_dir / "trace.jsonl").string();
  options.data_dir = data_dir.c_str();
  options.trace_file = trace.c_str();
  Sim s;
  ASSERT_EQ(bathysim_create(&options, &s.sim), BATHYSIM_OK) << bathysim_last_error();
  // Keys that share a step are pressed one after another with no step between them, in script
  // order.
  for (const ScriptLine& line : readScript(script)) {
    // Stepping one at a time and in runs both land on the key's step.
    if (line.step > bathysim_steps(s.sim)) {
      const long long left = line.step - bathysim_steps(s.sim);
      // With 10 steps left this runs 7 at once and the loop below does the last 3 singly; with 7
      // or fewer it is one run. Both ways must end exactly on line.step.
      ASSERT_EQ(bathysim_step(s.sim, left > 7 ? left - 3 : left), BATHYSIM_OK);
      while (bathysim_steps(s.sim) < line.step) ASSERT_EQ(bathysim_step(s.sim, 1), BATHYSIM_OK);
    }
    ASSERT_EQ(bathysim_press(s.sim, line.key.c_str()), BATHYSIM_OK) << line.key;
  }
  // The remainder would be negative if the script had run past kSteps, and a negative count is
  // refused, so this also catches a script that is too long.
  ASSERT_EQ(bathysim_step(s.sim, kSteps - bathysim_steps(s.sim)), BATHYSIM_OK) << bathysim_last_error();
  EXPECT_EQ(bathysim_steps(s.sim), kSteps);

  const uint8_t* frame = bathysim_frame(s.sim);
  const std::vector<uint8_t> expected = screenshotIndices(run_dir / "screen.png");
  // Guards the loop below, which indexes the library's raw frame pointer by the size of the
  // expected picture.
  ASSERT_EQ(expected.size(), size_t{BATHYSIM_FRAME_WIDTH * BATHYSIM_FRAME_HEIGHT});
  size_t differing = 0;
  // Counts the mismatches so that a wrong frame gives one failure with a number, not one for every
  // pixel.
  for (size_t i = 0; i < expected.size(); ++i) differing += frame[i] != expected[i];
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(std::string(bathysim_text(s.sim)), readAll(run_dir / "text.txt"));

  // The trace is complete once closed; the state stays readable.
  ASSERT_EQ(bathysim_close(s.sim), BATHYSIM_OK);
  EXPECT_EQ(bathysim_ended(s.sim), 1);
  EXPECT_EQ(bathysim_exit_status(s.sim), 0);
  const std::string runner_trace = readAll(run_dir / "trace.jsonl");
  // Two empty traces would compare equal; the size floor makes sure there is something to compare.
  EXPECT_GT(runner_trace.size(), 100000u);
  // A plain == inside EXPECT_TRUE keeps a mismatch from printing two traces of more than 100000
  // bytes each.
  EXPECT_TRUE(readAll(trace) == runner_trace);
  // The script saves under this name, and each run writes the file into its own data folder.
  EXPECT_EQ(readAll(api_dir / "apisave.sub"), readAll(run_dir / "apisave.sub"));
  EXPECT_NE(bathysim_state(s.sim), nullptr);
  EXPECT_EQ(bathysim_step(s.sim, 1), BATHYSIM_ERROR_ENDED);
}

TEST(CApi, FieldTableNamesTheTraceFieldsInOrderAndReadsTheLiveRecord) {
  Sim s;
  ASSERT_EQ(bathysim_create(nullptr, &s.sim), BATHYSIM_OK) << bathysim_last_error();
  const fs::path dir = freshDir("fields");
  bathysim_options options;
  bathysim_options_init(&options);
  const std::string trace = (dir / "trace.jsonl").string();
  options.trace_file = trace.c_str();
  Sim traced;
  ASSERT_EQ(bathysim_create(&options, &traced.sim), BATHYSIM_OK);
  ASSERT_EQ(bathysim_press(traced.sim, "Enter"), BATHYSIM_OK);
  ASSERT_EQ(bathysim_step(traced.sim, 30), BATHYSIM_OK);
  // Closing completes the trace file, while the record stays readable through bathysim_field_data
  // below.
  bathysim_close(traced.sim);
  std::string line = readAll(trace);
  // Finds the last record by its opening brace. The search starts before the closing brace and
  // newline, and it relies on a record having no braces inside it.
  line = line.substr(line.rfind('{', line.size() - 2));

  // Every name in the trace's order, after its "step".
  std::string names = "step";
  for (int i = 0; i < bathysim_field_count(); ++i) names += std::string(",") + bathysim_field_at(i)->name;
  std::string traced_names;
  // The colon after the closing quote picks out names only; a quoted string value is followed by a
  // comma or a brace.
  const std::regex name("\"([a-z0-9_]+)\":");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), name); it != std::sregex_iterator(); ++it) {
    traced_names += (traced_names.empty() ? "" : ",") + (*it)[1].str();
  }
  EXPECT_EQ(traced_names, names);

  // The live values are the last line's: depth (float), fast_run (int16),
  // the contact depths (an array), the scenario name (a string).
  const int depth = bathysim_field_index("depth");
  ASSERT_GE(depth, 0);
  const bathysim_field* field = bathysim_field_at(depth);
  EXPECT_EQ(field->type, BATHYSIM_FLOAT32);
  char printed[40];
  // Nine significant digits are enough to tell any two floats apart. The opening quote keeps
  // contact_depth from matching, and the comma keeps 12 from matching 120.
  std::snprintf(printed, sizeof printed, "\"depth\":%.9g,",
                *static_cast<const float*>(bathysim_field_data(traced.sim, depth)));
  EXPECT_NE(line.find(printed), std::string::npos) << printed;
  const bathysim_field* view = bathysim_field_at(bathysim_field_index("contact_view"));
  // The count is of single values, not rows: 60 values in 4 columns make 15 rows.
  EXPECT_EQ(view->count, 60);
  EXPECT_EQ(view->columns, 4);
  EXPECT_EQ(bathysim_field_at(bathysim_field_index("centre_of_gravity"))->type, BATHYSIM_FLOAT64);
  EXPECT_EQ(bathysim_field_at(bathysim_field_index("leak_rate"))->count, 9);
  const char* scenario = nullptr;
  EXPECT_EQ(bathysim_field_string(traced.sim, bathysim_field_index("scenario_name"), &scenario), BATHYSIM_OK);
  // Must stop the test on null, since the next line builds a std::string from the pointer.
  ASSERT_NE(scenario, nullptr);
  EXPECT_NE(line.find(std::string("\"scenario_name\":\"") + scenario + "\""), std::string::npos);
  // The string reader refuses a numeric field instead of formatting its value.
  EXPECT_EQ(bathysim_field_string(traced.sim, depth, &scenario), BATHYSIM_ERROR_FIELD);

  // Every field says what it is; where the panel shows another unit, both.
  for (int i = 0; i < bathysim_field_count(); ++i) {
    EXPECT_STRNE(bathysim_field_at(i)->meaning, "") << bathysim_field_at(i)->name;
    EXPECT_NE(bathysim_field_at(i)->unit, nullptr);
  }
  EXPECT_NE(std::string(bathysim_field_at(bathysim_field_index("heading"))->unit).find("degrees"), std::string::npos);
  EXPECT_NE(std::string(bathysim_field_at(bathysim_field_index("fore_trim"))->unit).find("/100"), std::string::npos);
}

// Takes a scenario from file to memory, changes it, writes it out, and checks that running the
// written file and running the copy in memory give one and the same trace.
TEST(CApi, AScenarioReadsAndWritesBackByteForByteAndRunsAsItsFile) {
  const fs::path dir = freshDir("scenario");
  // Two steps up from the fixture folder lies the folder that holds data.
  const fs::path shipped = fs::path(BATHYSIM_TEST_FIXTURE_DIR).parent_path().parent_path() / "data" / "trench.sub";
  bathysim_scenario* scenario = nullptr;
  ASSERT_EQ(bathysim_scenario_read(shipped.string().c_str(), &scenario), BATHYSIM_OK) << bathysim_last_error();
  EXPECT_STREQ(bathysim_scenario_text(scenario), readAll(shipped).c_str());
  EXPECT_STREQ(bathysim_scenario_seafloor(scenario), "ocean");
  const int depth = bathysim_scenario_item_index("depth", 0);
  const int contact_depth = bathysim_scenario_item_index("contact_depth", 15);
  ASSERT_GE(depth, 0);
  ASSERT_GE(contact_depth, 0);
  EXPECT_EQ(bathysim_scenario_item_at(contact_depth)->line, 18);
  float value = 0;
  ASSERT_EQ(bathysim_scenario_get(scenario, depth, &value), BATHYSIM_OK);
  // An exact comparison is right here, as 4330 has an exact float value.
  EXPECT_EQ(value, 4330.0f);
  ASSERT_EQ(bathysim_scenario_set(scenario, depth, 4400.0f), BATHYSIM_OK);
  // Bad values are turned away when they are set, before they can reach a file or a run.
  EXPECT_EQ(bathysim_scenario_set(scenario, depth, NAN), BATHYSIM_ERROR_ARGUMENT);
  // A seafloor is given by bare name, as in "ocean" above, so a path leading out of the folder is
  // refused.
  EXPECT_EQ(bathysim_scenario_set_seafloor(scenario, "../ocean"), BATHYSIM_ERROR_ARGUMENT);
  const std::string written = (dir / "deep.sub").string();
  ASSERT_EQ(bathysim_scenario_write(scenario, written.c_str()), BATHYSIM_OK);

  // The same scenario from its file and from memory: the same trace.
  std::vector<std::string> traces;
  // Both passes use the same folder and the name "deep", so scenario_name agrees in the two
  // traces; only scenario_data differs. The first pass has to find the deep.sub written above.
  for (const bool from_memory : {false, true}) {
    const std::string trace = (dir / (from_memory ? "memory.jsonl" : "file.jsonl")).string();
    const std::string data_dir = dir.string();
    bathysim_options options;
    bathysim_options_init(&options);
    options.data_dir = data_dir.c_str();
    options.scenario = "deep";
    options.trace_file = trace.c_str();
    if (from_memory) options.scenario_data = scenario;
    Sim s;
    ASSERT_EQ(bathysim_create(&options, &s.sim), BATHYSIM_OK) << bathysim_last_error();
    bathysim_step(s.sim, 20);
    bathysim_close(s.sim);
    traces.push_back(readAll(trace));
  }
  // Destroyed only after both runs, because the options of the second pass point to it.
  bathysim_scenario_destroy(scenario);
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_NE(traces[0].find("\"scenario_name\":\"deep\""), std::string::npos);

  const fs::path seafloor = shipped.parent_path() / "ocean.sub";
  // The seafloor file has the same extension as a scenario, so the reader must tell them apart by
  // content and say so in the message.
  EXPECT_EQ(bathysim_scenario_read(seafloor.string().c_str(), &scenario), BATHYSIM_ERROR_SCENARIO);
  EXPECT_NE(std::string(bathysim_last_error()).find("seafloor"), std::string::npos);
  // The variable still held the destroyed scenario's address before the failed read, so null here
  // shows that the call clears its output.
  EXPECT_EQ(scenario, nullptr);
}

TEST(CApi, OutputsOntoTheRecordingPlayedAndLongSaveNamesAreRefused) {
  const fs::path dir = freshDir("refused");
  const std::string data_dir = dir.string();
  const std::string record = (dir / "dive.keys").string();
  bathysim_options options;
  bathysim_options_init(&options);
  options.data_dir = data_dir.c_str();
  options.record_file = record.c_str();
  {
    Sim s;
    ASSERT_EQ(bathysim_create(&options, &s.sim), BATHYSIM_OK) << bathysim_last_error();
    bathysim_press(s.sim, "F1");
    bathysim_step(s.sim, 10);
    // The prompt takes 8 characters: a longer name would be cut and saved without a word.
    EXPECT_EQ(bathysim_save(s.sim, "experiment1"), BATHYSIM_ERROR_ARGUMENT);
    EXPECT_NE(std::string(bathysim_last_error()).find("name too long: 8 characters at most"), std::string::npos);
    EXPECT_EQ(bathysim_save(s.sim, "experime"), BATHYSIM_OK) << bathysim_last_error();
  }
  // Read after the scope above has destroyed its simulator, so the recording is complete.
  const std::string recorded = readAll(record);
  // The extra "." gives the same file another spelling. Comparing the path strings would miss it,
  // so the check has to recognise the file itself.
  const std::string again = (dir / "." / "dive.keys").string();
  // The first pass names the recording as the trace, the second as the new recording.
  for (const bool as_trace : {true, false}) {
    bathysim_options replay;
    bathysim_options_init(&replay);
    replay.data_dir = data_dir.c_str();
    replay.replay_file = record.c_str();
    (as_trace ? replay.trace_file : replay.record_file) = again.c_str();
    bathysim_sim* sim = nullptr;
    EXPECT_EQ(bathysim_create(&replay, &sim), BATHYSIM_ERROR_FILE);
    EXPECT_NE(std::string(bathysim_last_error()).find("dive.keys"), std::string::npos) << bathysim_last_error();
    // Opening the file for output would have emptied it, so the refusal must come before any
    // output is opened.
    EXPECT_EQ(readAll(record), recorded);
  }
  EXPECT_TRUE(fs::exists(dir / "experime.sub"));
  EXPECT_FALSE(fs::exists(dir / "experiment1.sub"));
}

// Simulator a copies its fields during one 50-step run; b gets the same keys and is stepped singly
// as the reference.
TEST(CApi, RunCopiesTheChosenFieldsAsTheTraceSeesThem) {
  Sim a, b;
  ASSERT_EQ(bathysim_create(nullptr, &a.sim), BATHYSIM_OK);
  ASSERT_EQ(bathysim_create(nullptr, &b.sim), BATHYSIM_OK);
  const int fields[2] = {bathysim_field_index("depth"), bathysim_field_index("contact_depth")};
  for (bathysim_sim* sim : {a.sim, b.sim}) {
    bathysim_press(sim, "Enter");
    bathysim_press(sim, "5");
  }
  // One row a step, with 15 contact depths side by side in each row of the second buffer.
  std::vector<float> depth(50), contact(50 * 15);
  void* columns[2] = {depth.data(), contact.data()};
  int64_t rows = 0;
  ASSERT_EQ(bathysim_run(a.sim, 50, fields, 2, columns, &rows), BATHYSIM_OK);
  EXPECT_EQ(rows, 50);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(bathysim_step(b.sim, 1), BATHYSIM_OK);
    EXPECT_EQ(depth[i], *static_cast<const float*>(bathysim_field_data(b.sim, fields[0]))) << i;
  }
  // The depth has to change during the run, otherwise copying one row fifty times would also pass.
  EXPECT_GT(depth[49], depth[0]);
  // The last row starts at value 49 * 15 = 735. After 50 single steps b's live record is that same
  // row, so the bytes must match.
  EXPECT_EQ(0, std::memcmp(&contact[49 * 15], bathysim_field_data(b.sim, fields[1]), 15 * sizeof(float)));
  // Text has no column form and is refused by field type, even though a buffer is supplied.
  const int text_field = bathysim_field_index("key");
  EXPECT_EQ(bathysim_run(a.sim, 1, &text_field, 1, columns, &rows), BATHYSIM_ERROR_FIELD);
}

TEST(CApi, WaitsForAKeyInAPauseAndAtAPromptInsteadOfBlocking) {
  const fs::path dir = freshDir("waits");
  bathysim_options options;
  bathysim_options_init(&options);
  const std::string data_dir = dir.string();
  options.data_dir = data_dir.c_str();
  Sim s;
  ASSERT_EQ(bathysim_create(&options, &s.sim), BATHYSIM_OK);
  ASSERT_EQ(bathysim_step(s.sim, 10), BATHYSIM_OK);
  bathysim_press(s.sim, "x");
  // The key is handled inside this call, before any step is done, so the count checked below stays
  // at 10.
  EXPECT_EQ(bathysim_step(s.sim, 10), BATHYSIM_WAITING);
  EXPECT_EQ(bathysim_waiting(s.sim), 1);
  EXPECT_EQ(bathysim_step(s.sim, 10), BATHYSIM_WAITING);
  EXPECT_EQ(bathysim_steps(s.sim), 10);
  // No save can start during a pause, because the pause is waiting for its own key.
  EXPECT_EQ(bathysim_save(s.sim, "nope"), BATHYSIM_ERROR_STATE);
  bathysim_press(s.sim, "Space");  // ends the pause, does nothing else
  EXPECT_EQ(bathysim_step(s.sim, 10), BATHYSIM_OK);
  EXPECT_EQ(bathysim_steps(s.sim), 20);
  // The save prompt waits for its name like the pause.
  bathysim_press(s.sim, "=");
  EXPECT_EQ(bathysim_step(s.sim, 1), BATHYSIM_WAITING);
  EXPECT_EQ(bathysim_press(s.sim, "\"\""), BATHYSIM_OK);  // types nothing, as in a key script
  bathysim_press(s.sim, "\"typed\"");
  bathysim_press(s.sim, "Enter");
  // The typed name and Enter finish the prompt, the file is written, and the one requested step is
  // done: the count goes from 20 to 21.
  EXPECT_EQ(bathysim_step(s.sim, 1), BATHYSIM_OK);
  EXPECT_TRUE(fs::exists(dir / "typed.sub"));
  // bathysim_save does it at once, between steps.
  EXPECT_EQ(bathysim_save(s.sim, "called"), BATHYSIM_OK) << bathysim_last_error();
  EXPECT_EQ(bathysim_steps(s.sim), 21);
  EXPECT_TRUE(fs::exists(dir / "called.sub"));
  // This name has exactly 8 characters, so it passes the length limit and fails only when the file
  // is to be written; hence a file status, not an argument one.
  EXPECT_EQ(bathysim_save(s.sim, "bad/name"), BATHYSIM_ERROR_FILE);
  EXPECT_NE(std::string(bathysim_last_error()).find("bad/name"), std::string::npos);
  // A control character would be a key (Enter, then Esc would quit): refused.
  EXPECT_EQ(bathysim_save(s.sim, "a\r\x1b"), BATHYSIM_ERROR_ARGUMENT);
  // Keys pressed before a save are handled first: here they pause.
  bathysim_press(s.sim, "x");
  EXPECT_EQ(bathysim_save(s.sim, "paused"), BATHYSIM_ERROR_STATE);
  EXPECT_EQ(bathysim_waiting(s.sim), 1);
  bathysim_press(s.sim, "Space");
  EXPECT_FALSE(fs::exists(dir / "a.sub"));
  EXPECT_FALSE(fs::exists(dir / "paused.sub"));
  // The quit key ends the run in the step that handles it.
  bathysim_press(s.sim, "Esc");
  EXPECT_EQ(bathysim_step(s.sim, 5), BATHYSIM_ENDED);
  // Space ends the pause and Esc quits in the same call before any of its five steps is counted,
  // so the total stays at 21.
  EXPECT_EQ(bathysim_steps(s.sim), 21);
  EXPECT_EQ(bathysim_ended(s.sim), 1);
  EXPECT_NE(bathysim_frame(s.sim), nullptr);
}

// Walks one options struct through several failures, changing a field or two at a time. The folder
// must still be empty after them, though the options name a trace and a recording inside it.
TEST(CApi, BadInputGivesItsOwnStatusAndMessageAndLeavesNoFile) {
  const fs::path dir = freshDir("bad");
  const std::string trace = (dir / "trace.jsonl").string();
  const std::string record = (dir / "dive.keys").string();
  const std::string data_dir = dir.string();
  bathysim_options options;
  bathysim_options_init(&options);
  options.data_dir = data_dir.c_str();
  options.trace_file = trace.c_str();
  options.record_file = record.c_str();
  options.scenario = "atlantis";
  // Starts as a bogus non-null address, so the null check below proves that a failed create
  // overwrites it.
  bathysim_sim* sim = reinterpret_cast<bathysim_sim*>(&options);
  EXPECT_EQ(bathysim_create(&options, &sim), BATHYSIM_ERROR_SCENARIO);
  EXPECT_EQ(sim, nullptr);
  EXPECT_NE(std::string(bathysim_last_error()).find("atlantis"), std::string::npos) << bathysim_last_error();
  // The scenario has to be checked before the trace or the recording is created.
  EXPECT_TRUE(fs::is_empty(dir));

  options.scenario = nullptr;
  // The parent folders do not exist and are not made. The recording path is still valid here, so
  // the later check for an empty folder also covers this failure.
  const std::string unwritable = (dir / "no" / "such" / "trace.jsonl").string();
  options.trace_file = unwritable.c_str();
  EXPECT_EQ(bathysim_create(&options, &sim), BATHYSIM_ERROR_FILE);
  EXPECT_NE(std::string(bathysim_last_error()).find("trace"), std::string::npos);
  options.trace_file = nullptr;
  options.record_file = nullptr;
  options.replay_file = "/no/such/recording.keys";
  EXPECT_EQ(bathysim_create(&options, &sim), BATHYSIM_ERROR_FILE);
  EXPECT_NE(std::string(bathysim_last_error()).find("cannot open the recording (no such file)"), std::string::npos)
      << bathysim_last_error();
  // A device is never read (it would be read without end).
  options.replay_file = "/dev/zero";
  EXPECT_EQ(bathysim_create(&options, &sim), BATHYSIM_ERROR_FILE);
  EXPECT_NE(std::string(bathysim_last_error()).find("/dev/zero: cannot open the recording (is a device)"),
            std::string::npos)
      << bathysim_last_error();
  options.replay_file = nullptr;
  options.scenario = "setup\r\x1b";  // would answer the prompt, then quit
  EXPECT_EQ(bathysim_create(&options, &sim), BATHYSIM_ERROR_ARGUMENT);
  EXPECT_EQ(sim, nullptr);
  options.scenario = nullptr;
  options.data_dir = "/no/such/folder";
  EXPECT_EQ(bathysim_create(&options, &sim), BATHYSIM_ERROR_FILE);
  EXPECT_TRUE(fs::is_empty(dir));
  options.data_dir = "/dev/null";
  EXPECT_EQ(bathysim_create(&options, &sim), BATHYSIM_ERROR_FILE);
  EXPECT_EQ(std::string(bathysim_last_error()), "data folder /dev/null: is a device");

  Sim s;
  ASSERT_EQ(bathysim_create(nullptr, &s.sim), BATHYSIM_OK);
  EXPECT_EQ(bathysim_press(s.sim, "Hyper+F13"), BATHYSIM_ERROR_KEY);
  EXPECT_NE(std::string(bathysim_last_error()).find("Hyper+F13"), std::string::npos);
  // An unknown name gives -1, not 0, since 0 is a valid field index.
  EXPECT_EQ(bathysim_field_index("warp_factor"), -1);
  EXPECT_NE(std::string(bathysim_last_error()).find("warp_factor"), std::string::npos);
  EXPECT_EQ(bathysim_field_data(s.sim, 100000), nullptr);
  EXPECT_EQ(bathysim_step(s.sim, -1), BATHYSIM_ERROR_ARGUMENT);
  EXPECT_EQ(bathysim_step(nullptr, 1), BATHYSIM_ERROR_ARGUMENT);
  EXPECT_EQ(bathysim_press(s.sim, nullptr), BATHYSIM_ERROR_ARGUMENT);
  bathysim_press(s.sim, "Esc");
  // The step that handles the quit key reports ENDED as a normal result; each call after it gets
  // ERROR_ENDED.
  EXPECT_EQ(bathysim_step(s.sim, 1), BATHYSIM_ENDED);
  EXPECT_EQ(bathysim_step(s.sim, 1), BATHYSIM_ERROR_ENDED);
  EXPECT_EQ(bathysim_press(s.sim, "a"), BATHYSIM_ERROR_ENDED);
  EXPECT_NE(std::string(bathysim_last_error()).find("ended"), std::string::npos);
}

TEST(CApi, ReplayPlaysARecordingsKeysAtTheirSteps) {
  const fs::path dir = freshDir("replay");
  const std::string record = (dir / "dive.keys").string();
  const std::string first_trace = (dir / "first.jsonl").string();
  const std::string data_dir = dir.string();
  bathysim_options options;
  bathysim_options_init(&options);
  options.data_dir = data_dir.c_str();
  options.scenario = "trench";
  options.record_file = record.c_str();
  options.trace_file = first_trace.c_str();
  {
    Sim s;
    ASSERT_EQ(bathysim_create(&options, &s.sim), BATHYSIM_OK) << bathysim_last_error();
    bathysim_press(s.sim, "Enter");
    bathysim_step(s.sim, 12);
    // These two keys fall after step 12, so the replay must place them there, in this order, and
    // not at the start.
    bathysim_press(s.sim, "F5");
    bathysim_press(s.sim, "Home");
    bathysim_step(s.sim, 30);
  }  // the last reference closes the run and its files
  const std::string second_trace = (dir / "second.jsonl").string();
  bathysim_options replay;
  // No scenario is set for the replay, so "trench" has to come from the recording for the traces
  // to match.
  bathysim_options_init(&replay);
  replay.data_dir = data_dir.c_str();
  replay.replay_file = record.c_str();
  replay.trace_file = second_trace.c_str();
  Sim s;
  ASSERT_EQ(bathysim_create(&replay, &s.sim), BATHYSIM_OK) << bathysim_last_error();
  // 12 + 30 steps; the recording keeps the length of the run, not just the step of its last key.
  EXPECT_EQ(bathysim_replay_steps(s.sim), 42);
  ASSERT_EQ(bathysim_step(s.sim, bathysim_replay_steps(s.sim)), BATHYSIM_OK);
  bathysim_close(s.sim);
  EXPECT_EQ(readAll(second_trace), readAll(first_trace));
  EXPECT_NE(readAll(first_trace).find("\"scenario_name\":\"trench\""), std::string::npos);
}

TEST(CApi, AStepCountUpToInt64MaxRunsOnUntilTheEnd) {
  const fs::path dir = freshDir("long");
  const std::string record = (dir / "quit.keys").string();
  const std::string data_dir = dir.string();
  bathysim_options options;
  bathysim_options_init(&options);
  options.data_dir = data_dir.c_str();
  options.record_file = record.c_str();
  {
    Sim s;
    ASSERT_EQ(bathysim_create(&options, &s.sim), BATHYSIM_OK) << bathysim_last_error();
    bathysim_step(s.sim, 30);
    bathysim_press(s.sim, "Esc");
    ASSERT_EQ(bathysim_step(s.sim, 1), BATHYSIM_ENDED);
  }
  // Cleared because the recording is about to be played, and a run may not record onto the file it
  // plays.
  options.record_file = nullptr;
  options.replay_file = record.c_str();
  Sim s;
  ASSERT_EQ(bathysim_create(&options, &s.sim), BATHYSIM_OK) << bathysim_last_error();
  // Moves the count to 1 first, so that simply adding INT64_MAX to it would overflow a signed
  // 64-bit integer.
  ASSERT_EQ(bathysim_step(s.sim, 1), BATHYSIM_OK);
  EXPECT_EQ(bathysim_step(s.sim, INT64_MAX), BATHYSIM_ENDED);
  // The recorded Esc came after 30 steps, and the step that handles it is not counted.
  EXPECT_EQ(bathysim_steps(s.sim), 30);
}

// The caller's rounding mode stays the caller's: the run is the same.
TEST(CApi, TheCallersRoundingModeDoesNotReachTheRun) {
  // Returns the depth by value, because the simulator and its record are gone when the lambda
  // returns.
  const auto dive = [] {
    Sim s;
    EXPECT_EQ(bathysim_create(nullptr, &s.sim), BATHYSIM_OK) << bathysim_last_error();
    for (const char* key : {"Enter", "5", "5", "6", "6"}) bathysim_press(s.sim, key);
    EXPECT_EQ(bathysim_step(s.sim, 500), BATHYSIM_OK);
    return *static_cast<const float*>(bathysim_field_data(s.sim, bathysim_field_index("depth")));
  };
  const float plain = dive();
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  const float upward = dive();
  // The mode is read first and then set back to nearest before the checks, so that a failure
  // cannot leave later tests rounding upward.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(mode, FE_UPWARD);
  EXPECT_EQ(plain, upward);
}

}  // namespace

// A key script's run restored to an earlier step goes on as it went the
// first time: the trace (which the restore does not cut) repeats its lines
// from there, and the frame ends the same; restored into another simulator
// made alike, and at the save prompt with half a name typed.
TEST(CApi, ASnapshotRestoredRunsOnAsTheRunWentFromIt) {
  const fs::path dir = freshDir("snapshot");
  const std::string script = (fs::path(BATHYSIM_TEST_FIXTURE_DIR) / "api" / "every_sensor.keys").string();
  const std::string data_dir = dir.string();
  const std::string trace = (dir / "trace.jsonl").string();
  bathysim_options options;
  bathysim_options_init(&options);
  options.data_dir = data_dir.c_str();
  options.keys_file = script.c_str();
  options.trace_file = trace.c_str();
  Sim s;
  ASSERT_EQ(bathysim_create(&options, &s.sim), BATHYSIM_OK) << bathysim_last_error();
  ASSERT_EQ(bathysim_step(s.sim, 60), BATHYSIM_OK);
  // The struct keyword is needed: a function of the same name hides the type.
  struct bathysim_snapshot* at60 = nullptr;
  ASSERT_EQ(bathysim_snapshot(s.sim, &at60), BATHYSIM_OK);
  EXPECT_GT(bathysim_snapshot_size(at60), size_t{BATHYSIM_FRAME_WIDTH * BATHYSIM_FRAME_HEIGHT});
  ASSERT_EQ(bathysim_step(s.sim, kSteps - 60), BATHYSIM_OK);
  // A copy, not the pointer, since the restore and the steps after it change the live frame.
  const std::vector<uint8_t> frame(bathysim_frame(s.sim), bathysim_frame(s.sim) + BATHYSIM_FRAME_WIDTH * BATHYSIM_FRAME_HEIGHT);
  const std::string text = bathysim_text(s.sim);

  ASSERT_EQ(bathysim_restore(s.sim, at60), BATHYSIM_OK) << bathysim_last_error();
  EXPECT_EQ(bathysim_steps(s.sim), 60);
  ASSERT_EQ(bathysim_step(s.sim, kSteps - 60), BATHYSIM_OK);
  EXPECT_EQ(std::vector<uint8_t>(bathysim_frame(s.sim), bathysim_frame(s.sim) + frame.size()), frame);
  EXPECT_EQ(bathysim_text(s.sim), text);
  ASSERT_EQ(bathysim_close(s.sim), BATHYSIM_OK);
  std::vector<std::string> lines;
  std::istringstream in(readAll(trace));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // 240 lines from the first pass and 180 more after going back to step 60, 420 in all.
  ASSERT_EQ(lines.size(), size_t{kSteps + (kSteps - 60)});
  for (size_t i = 60; i < kSteps; ++i) ASSERT_EQ(lines[i + (kSteps - 60)], lines[i]) << "step " << i + 1;
  EXPECT_EQ(bathysim_restore(s.sim, at60), BATHYSIM_ERROR_ENDED);

  // Another simulator made alike.
  options.trace_file = nullptr;
  Sim other;
  ASSERT_EQ(bathysim_create(&options, &other.sim), BATHYSIM_OK);
  ASSERT_EQ(bathysim_restore(other.sim, at60), BATHYSIM_OK) << bathysim_last_error();
  ASSERT_EQ(bathysim_step(other.sim, kSteps - 60), BATHYSIM_OK);
  EXPECT_EQ(std::vector<uint8_t>(bathysim_frame(other.sim), bathysim_frame(other.sim) + frame.size()), frame);
  bathysim_snapshot_free(at60);

  // At the save prompt, half a name typed (no key script: a prompt would
  // take its keys).
  options.keys_file = nullptr;
  Sim typing;
  ASSERT_EQ(bathysim_create(&options, &typing.sim), BATHYSIM_OK);
  ASSERT_EQ(bathysim_step(typing.sim, 5), BATHYSIM_OK);
  bathysim_press(typing.sim, "=");
  bathysim_press(typing.sim, "\"ab\"");
  ASSERT_EQ(bathysim_step(typing.sim, 1), BATHYSIM_WAITING);
  struct bathysim_snapshot* half_typed = nullptr;
  ASSERT_EQ(bathysim_snapshot(typing.sim, &half_typed), BATHYSIM_OK);
  // The backspaces delete "ab" before "xy" is typed, so this branch saves xy.sub.
  for (const char* key : {"Backspace", "Backspace", "\"xy\"", "Enter"}) bathysim_press(typing.sim, key);
  ASSERT_EQ(bathysim_step(typing.sim, 1), BATHYSIM_OK);
  EXPECT_TRUE(fs::exists(dir / "xy.sub"));
  // Brings back the open prompt with "ab" in it, at step 5, although that prompt has since been
  // answered. Typing "cd" then completes the name to "abcd".
  ASSERT_EQ(bathysim_restore(typing.sim, half_typed), BATHYSIM_OK);
  EXPECT_EQ(bathysim_waiting(typing.sim), 1);
  EXPECT_EQ(bathysim_steps(typing.sim), 5);
  bathysim_press(typing.sim, "\"cd\"");
  bathysim_press(typing.sim, "Enter");
  EXPECT_EQ(bathysim_step(typing.sim, 1), BATHYSIM_OK);
  EXPECT_TRUE(fs::exists(dir / "abcd.sub"));
  bathysim_snapshot_free(half_typed);
  // Freeing null is allowed and does nothing.
  bathysim_snapshot_free(nullptr);
  EXPECT_EQ(bathysim_restore(typing.sim, nullptr), BATHYSIM_ERROR_ARGUMENT);
}
