// The batch: its simulators' columns are lone simulators' with the same
// keys bit for bit, whatever the pool; one reset starts afresh without
// touching the others (the batch's own start in place); the frames of all
// are each one's; a wait, a bad field and a shared output are told; each
// field in its own type is the doubles' value; an interrupt stops a run or
// step between two steps and the batch goes on as lone simulators would.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bathysim/bathysim.h"

namespace {

// Owns one simulator, which is released even when an ASSERT leaves the test early. It must not be
// copied, or two destructors would destroy the same handle.
struct Lone {
  bathysim_sim* sim = nullptr;
  ~Lone() { bathysim_destroy(sim); }
};

// Owns a batch in the same way, and must not be copied either.
struct Batch {
  bathysim_batch* batch = nullptr;
  ~Batch() { bathysim_batch_destroy(batch); }
};

// The keys simulator i is given first: each its own course.
const std::vector<std::vector<const char*>> kKeys = {
    {}, {"Enter"}, {"Enter", "5", "5"}, {"F1", "Right", "Right"}, {"Enter", "1"}};

// Each must be a single number of type float32, float64 or int16, because loneRows reads one value
// per field.
const char* const kFields[] = {"depth", "speed", "heading", "on_bottom", "battery_charge"};
// Must equal the length of kFields, as it sizes the buffers and offsets in the tests.
constexpr int kFieldCount = 5;

// Keeps the order of kFields, which is therefore the order of the values within a row.
std::vector<int> fieldIndices() {
  std::vector<int> indices;
  for (const char* name : kFields) indices.push_back(bathysim_field_index(name));
  return indices;
}

// A lone simulator's rows as the batch lays them out (doubles, field after field).
std::vector<double> loneRows(bathysim_sim* sim, int64_t steps, const std::vector<int>& fields) {
  std::vector<double> rows;
  for (int64_t s = 0; s < steps; ++s) {
    // One step at a time, because the field data gives the current value and a row is wanted after
    // every step.
    EXPECT_EQ(bathysim_step(sim, 1), BATHYSIM_OK);
    for (int field : fields) {
      const void* data = bathysim_field_data(sim, field);
      // Widening float or int16 to double is exact, so the rows can later be compared bit for bit.
      // Any type not named here is read as int16.
      switch (bathysim_field_at(field)->type) {
        case BATHYSIM_FLOAT32: rows.push_back(*static_cast<const float*>(data)); break;
        case BATHYSIM_FLOAT64: rows.push_back(*static_cast<const double*>(data)); break;
        default: rows.push_back(*static_cast<const int16_t*>(data)); break;
      }
    }
  }
  return rows;
}

// Unlike ==, this takes two NaNs with the same bits as equal and tells 0 from -0.
bool sameBits(const double* a, const double* b, size_t count) { return std::memcmp(a, b, count * sizeof(double)) == 0; }

// The expected rows are worked out once from lone simulators and then held against a batch on each
// pool size, so a result that depended on the threads would differ from them.
TEST(Batch, ColumnsEqualLoneSimulatorsWithTheSameKeysOnAnyPool) {
  const int n = static_cast<int>(kKeys.size());
  const std::vector<int> fields = fieldIndices();
  constexpr int64_t kSteps = 120, kMore = 37;
  // The lone simulators: kSteps, then kMore more on every other one.
  std::vector<std::vector<double>> expected(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Lone lone;
    ASSERT_EQ(bathysim_create(nullptr, &lone.sim), BATHYSIM_OK);
    for (const char* key : kKeys[static_cast<size_t>(i)]) {
      ASSERT_EQ(bathysim_press(lone.sim, key), BATHYSIM_OK);
    }
    expected[static_cast<size_t>(i)] = loneRows(lone.sim, kSteps, fields);
    // The extra steps leave no rows. The single row taken after them shows whether they were run:
    // it is step 158 for simulator 0 (120 + 37 + 1) but step 121 for simulator 1.
    if (i % 2 == 0) {
      ASSERT_EQ(bathysim_step(lone.sim, kMore), BATHYSIM_OK);
    }
    const std::vector<double> last = loneRows(lone.sim, 1, fields);
    // Each expected vector now holds 120 * 5 = 600 values of the first run, then the 5 of the last
    // row from index 600.
    expected[static_cast<size_t>(i)].insert(expected[static_cast<size_t>(i)].end(), last.begin(), last.end());
  }
  for (int threads : {1, 3, 0}) {
    Batch batch;
    ASSERT_EQ(bathysim_batch_create(nullptr, n, threads, &batch.batch), BATHYSIM_OK) << bathysim_last_error();
    ASSERT_EQ(bathysim_batch_count(batch.batch), n);
    for (int i = 0; i < n; ++i) {
      for (const char* key : kKeys[static_cast<size_t>(i)]) {
        ASSERT_EQ(bathysim_batch_press(batch.batch, i, key), BATHYSIM_OK);
      }
    }
    // Laid out by simulator, then step, then field: field f of step s is at (i * 120 + s) * 5 + f,
    // so simulator 2 starts at 1200.
    std::vector<double> values(static_cast<size_t>(n * kSteps * kFieldCount));
    std::vector<int64_t> rows(static_cast<size_t>(n));
    ASSERT_EQ(bathysim_batch_run(batch.batch, kSteps, fields.data(), kFieldCount, values.data(), rows.data(), nullptr),
              BATHYSIM_OK);
    std::vector<int64_t> more(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) more[static_cast<size_t>(i)] = i % 2 == 0 ? kMore : -1;  // the others left alone
    ASSERT_EQ(bathysim_batch_step(batch.batch, more.data(), nullptr), BATHYSIM_OK);
    std::vector<double> last(static_cast<size_t>(n * kFieldCount));
    // This run takes one step on every simulator, including those the step call left alone, to
    // match the lone simulators' last row.
    ASSERT_EQ(bathysim_batch_run(batch.batch, 1, fields.data(), kFieldCount, last.data(), nullptr, nullptr), BATHYSIM_OK);
    for (int i = 0; i < n; ++i) {
      const std::vector<double>& lone = expected[static_cast<size_t>(i)];
      EXPECT_EQ(rows[static_cast<size_t>(i)], kSteps);
      EXPECT_TRUE(sameBits(&values[static_cast<size_t>(i * kSteps * kFieldCount)], lone.data(), kSteps * kFieldCount))
          << "simulator " << i << " on " << threads << " threads";
      EXPECT_TRUE(sameBits(&last[static_cast<size_t>(i * kFieldCount)], &lone[kSteps * kFieldCount], kFieldCount))
          << "simulator " << i << " after its own steps, on " << threads << " threads";
    }
  }
}

// Simulator 1 is reset to another scenario and simulator 0 to the batch's own start, each being
// compared with a lone simulator brought to the same point. A failed reset of simulator 2 comes
// last.
TEST(Batch, AResetStartsOneAfreshAndLeavesTheOthers) {
  const std::vector<int> fields = fieldIndices();
  Batch batch;
  ASSERT_EQ(bathysim_batch_create(nullptr, 3, 3, &batch.batch), BATHYSIM_OK);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(bathysim_batch_press(batch.batch, i, "Enter"), BATHYSIM_OK);
  const int64_t ten[3] = {10, 10, 10};
  ASSERT_EQ(bathysim_batch_step(batch.batch, ten, nullptr), BATHYSIM_OK);
  bathysim_options other;
  bathysim_options_init(&other);
  other.scenario = "trench";
  ASSERT_EQ(bathysim_batch_reset(batch.batch, 1, &other), BATHYSIM_OK) << bathysim_last_error();
  EXPECT_EQ(bathysim_steps(bathysim_batch_sim(batch.batch, 1)), 0);
  EXPECT_EQ(bathysim_steps(bathysim_batch_sim(batch.batch, 0)), 10);

  // fresh stands for simulator 1 after its reset, so it gets no key; going stands for simulator 0,
  // with the same key and ten steps.
  Lone fresh, going;
  ASSERT_EQ(bathysim_create(&other, &fresh.sim), BATHYSIM_OK);
  ASSERT_EQ(bathysim_create(nullptr, &going.sim), BATHYSIM_OK);
  ASSERT_EQ(bathysim_press(going.sim, "Enter"), BATHYSIM_OK);
  ASSERT_EQ(bathysim_step(going.sim, 10), BATHYSIM_OK);
  // Twenty rows of 5 values for each of three simulators, so simulator 1 starts at 100.
  std::vector<double> values(3 * 20 * kFieldCount);
  ASSERT_EQ(bathysim_batch_run(batch.batch, 20, fields.data(), kFieldCount, values.data(), nullptr, nullptr), BATHYSIM_OK);
  // loneRows also moves the lone simulator on by 20 steps. The vector it returns lives until the
  // whole comparison is done, so its data pointer stays valid.
  EXPECT_TRUE(sameBits(&values[0], loneRows(going.sim, 20, fields).data(), 20 * kFieldCount));
  EXPECT_TRUE(sameBits(&values[20 * kFieldCount], loneRows(fresh.sim, 20, fields).data(), 20 * kFieldCount));

  // The batch's own start put back in place: the same handle, then a fresh simulator's rows.
  bathysim_sim* const before = bathysim_batch_sim(batch.batch, 0);
  // Null options ask for the batch's own start. Simulator 0 has taken 10 + 20 = 30 steps by now,
  // so the count of 0 below comes from the reset.
  ASSERT_EQ(bathysim_batch_reset(batch.batch, 0, nullptr), BATHYSIM_OK) << bathysim_last_error();
  EXPECT_EQ(bathysim_batch_sim(batch.batch, 0), before);
  EXPECT_EQ(bathysim_steps(before), 0);
  Lone again;
  ASSERT_EQ(bathysim_create(nullptr, &again.sim), BATHYSIM_OK);
  // Both get the same key before running, so anything left over from the earlier Enter and steps
  // would show as a difference.
  ASSERT_EQ(bathysim_batch_press(batch.batch, 0, "F1"), BATHYSIM_OK);
  ASSERT_EQ(bathysim_press(again.sim, "F1"), BATHYSIM_OK);
  ASSERT_EQ(bathysim_batch_run(batch.batch, 20, fields.data(), kFieldCount, values.data(), nullptr,
                               nullptr),
            BATHYSIM_OK);
  EXPECT_TRUE(sameBits(&values[0], loneRows(again.sim, 20, fields).data(), 20 * kFieldCount));
  // Every frame at once, each as its simulator's own.
  constexpr size_t kFrame = size_t{BATHYSIM_FRAME_WIDTH} * BATHYSIM_FRAME_HEIGHT;
  std::vector<uint8_t> frames(3 * kFrame);
  ASSERT_EQ(bathysim_batch_frames(batch.batch, frames.data()), BATHYSIM_OK);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::memcmp(&frames[static_cast<size_t>(i) * kFrame],
                          bathysim_frame(bathysim_batch_sim(batch.batch, i)), kFrame),
              0)
        << i;
  }
  // The picture must match a fresh simulator's as well, so a reset may leave nothing of the old
  // screen behind.
  EXPECT_EQ(std::memcmp(&frames[0], bathysim_frame(again.sim), kFrame), 0);
  EXPECT_NE(std::memcmp(&frames[0], &frames[kFrame], kFrame), 0);  // another sea

  // A scenario that cannot be read leaves the batch's own start in the slot.
  other.scenario = "nosuch";
  // The failed reset still replaces the simulator: it had taken 10 + 20 + 20 = 50 steps and is
  // back at 0, ready to run.
  EXPECT_EQ(bathysim_batch_reset(batch.batch, 2, &other), BATHYSIM_ERROR_SCENARIO);
  EXPECT_NE(std::string(bathysim_last_error()).find("simulator 2: "), std::string::npos) << bathysim_last_error();
  EXPECT_EQ(bathysim_steps(bathysim_batch_sim(batch.batch, 2)), 0);
  EXPECT_FALSE(bathysim_ended(bathysim_batch_sim(batch.batch, 2)));
}

TEST(Batch, AWaitLeavesItsRowsNaNAndBadCallsAreRefused) {
  const std::vector<int> fields = fieldIndices();
  Batch batch;
  ASSERT_EQ(bathysim_batch_create(nullptr, 2, 2, &batch.batch), BATHYSIM_OK);
  // "=" asks for a name: simulator 1 waits at the prompt.
  ASSERT_EQ(bathysim_batch_press(batch.batch, 1, "="), BATHYSIM_OK);
  std::vector<double> values(2 * 5 * kFieldCount);
  int64_t rows[2];
  bathysim_status statuses[2];
  // One waiting simulator makes the whole call report a wait although the other finished its 5
  // steps; the statuses and row counts tell them apart.
  EXPECT_EQ(bathysim_batch_run(batch.batch, 5, fields.data(), kFieldCount, values.data(), rows, statuses),
            BATHYSIM_WAITING);
  EXPECT_EQ(statuses[0], BATHYSIM_OK);
  EXPECT_EQ(statuses[1], BATHYSIM_WAITING);
  EXPECT_EQ(rows[0], 5);
  EXPECT_EQ(rows[1], 0);
  EXPECT_FALSE(std::isnan(values[0]));
  // Simulator 1's rows start at 5 * 5 = 25. The vector began as zeros, so a NaN there was written
  // by the run.
  EXPECT_TRUE(std::isnan(values[5 * kFieldCount]));

  struct Refused {
    const char* what;
    bathysim_status status;
    bathysim_status expected;
  };
  bathysim_options tracing;
  bathysim_options_init(&tracing);
  // A batch has one set of options for all its simulators, so they would share this one trace
  // file.
  tracing.trace_file = "batch.trace";
  bathysim_batch* none = nullptr;
  // Neither an array nor a string fits the single double a row has for each field.
  const int array_field = bathysim_field_index("contact_depth");
  const int string_field = bathysim_field_index("key");
  // The calls are made in order while this array is being filled; the loop below only compares
  // their results.
  const Refused cases[] = {
      {"a shared trace", bathysim_batch_create(&tracing, 2, 1, &none), BATHYSIM_ERROR_ARGUMENT},
      {"no simulators", bathysim_batch_create(nullptr, 0, 1, &none), BATHYSIM_ERROR_ARGUMENT},
      {"an array field", bathysim_batch_run(batch.batch, 1, &array_field, 1, values.data(), nullptr, nullptr),
       BATHYSIM_ERROR_FIELD},
      {"a string field", bathysim_batch_run(batch.batch, 1, &string_field, 1, values.data(), nullptr, nullptr),
       BATHYSIM_ERROR_FIELD},
      {"an index out of range", bathysim_batch_press(batch.batch, 2, "Enter"), BATHYSIM_ERROR_ARGUMENT},
      {"a key that is none", bathysim_batch_press(batch.batch, 0, "Nokey"), BATHYSIM_ERROR_KEY},
      {"a reset with a trace", bathysim_batch_reset(batch.batch, 0, &tracing), BATHYSIM_ERROR_ARGUMENT},
  };
  for (const Refused& one : cases) EXPECT_EQ(one.status, one.expected) << one.what;
  // The refused creations must leave the handle untouched, so there is nothing to destroy.
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(bathysim_batch_sim(batch.batch, 2), nullptr);
}

// Two batches get the same keys and one runs into doubles, the other into typed columns. Two are
// needed because a run moves its simulators on, so one batch could not repeat the same steps.
TEST(Batch, EachFieldInItsOwnTypeIsTheDoublesValue) {
  // One field of each type; simulator 1 waits at the save prompt after its keys.
  const char* const names[] = {"depth", "centre_of_gravity", "fast_run"};
  std::vector<int> fields;
  for (const char* name : names) fields.push_back(bathysim_field_index(name));
  constexpr int n = 5, kSteps = 150;
  Batch doubles, typed;
  for (Batch* batch : {&doubles, &typed}) {
    ASSERT_EQ(bathysim_batch_create(nullptr, n, 2, &batch->batch), BATHYSIM_OK);
    for (int i = 0; i < n; ++i) {
      for (const char* key : kKeys[static_cast<size_t>(i)]) ASSERT_EQ(bathysim_batch_press(batch->batch, i, key), BATHYSIM_OK);
    }
    ASSERT_EQ(bathysim_batch_press(batch->batch, 1, "="), BATHYSIM_OK);
  }
  std::vector<double> values(n * kSteps * 3);
  ASSERT_EQ(bathysim_batch_run(doubles.batch, kSteps, fields.data(), 3, values.data(), nullptr, nullptr), BATHYSIM_WAITING);
  // Filled with -1 so that a cell the run failed to write would be noticed, also in the rows of
  // the waiting simulator.
  std::vector<float> depth(n * kSteps, -1);
  std::vector<double> gravity(n * kSteps, -1);
  std::vector<int16_t> fast(n * kSteps, -1);
  // One pointer per field in the order of names, and each element type must match its field, since
  // the void pointers carry no type to check.
  void* const columns[] = {depth.data(), gravity.data(), fast.data()};
  int64_t rows[n];
  bathysim_status statuses[n];
  ASSERT_EQ(bathysim_batch_run_columns(typed.batch, kSteps, fields.data(), 3, columns, rows, statuses), BATHYSIM_WAITING);
  EXPECT_EQ(statuses[1], BATHYSIM_WAITING);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(rows[i], i == 1 ? 0 : kSteps) << i;
    for (int s = 0; s < kSteps; ++s) {
      // A typed column has one value per step, so simulator 2 at step 4 is at 2 * 150 + 4 = 304,
      // and its row of doubles starts at 304 * 3 = 912.
      const size_t at = static_cast<size_t>(i * kSteps + s);
      const double* row = &values[at * 3];
      if (i == 1) {
        // An int16 has no NaN, so a step not taken reads 0 in that column.
        EXPECT_TRUE(std::isnan(depth[at]) && std::isnan(gravity[at]) && fast[at] == 0) << s;
        continue;
      }
      // Widened back to doubles without loss, so the bits can be compared.
      const double expected[] = {depth[at], gravity[at], static_cast<double>(fast[at])};
      ASSERT_TRUE(sameBits(row, expected, 3)) << "simulator " << i << " step " << s;
    }
  }
  int64_t nowhere = 0;
  void* const none[] = {nullptr};
  // A null column pointer is refused even though the array holding it is valid.
  EXPECT_EQ(bathysim_batch_run_columns(typed.batch, 1, &fields[0], 1, none, nullptr, nullptr), BATHYSIM_ERROR_ARGUMENT);
  EXPECT_EQ(bathysim_batch_run_columns(nullptr, 1, &fields[0], 1, columns, &nowhere, nullptr), BATHYSIM_ERROR_ARGUMENT);
}

// A second thread interrupts first a long step call and then a long run. Each lone twin is then
// moved on by as many steps as its simulator really took, which may differ between simulators, and
// the two must agree.
TEST(Batch, AnInterruptStopsARunOrAStepBetweenStepsAndTheBatchGoesOn) {
  // Three simulators on two threads: their steps are taken in chunks.
  constexpr int n = 3;
  // Has to be far more steps than fit between two interrupts; a call that finished first would
  // return OK and fail the test.
  constexpr int64_t kLong = 2000000;
  const int depth = bathysim_field_index("depth");
  Batch batch;
  ASSERT_EQ(bathysim_batch_create(nullptr, n, 2, &batch.batch), BATHYSIM_OK);
  // Sized once and never grown, since growing would copy the owners and destroy their handles.
  std::vector<Lone> lone(n);
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(bathysim_create(nullptr, &lone[static_cast<size_t>(i)].sim), BATHYSIM_OK);
    for (const char* key : kKeys[static_cast<size_t>(i)]) {
      ASSERT_EQ(bathysim_batch_press(batch.batch, i, key), BATHYSIM_OK);
      ASSERT_EQ(bathysim_press(lone[static_cast<size_t>(i)].sim, key), BATHYSIM_OK);
    }
  }
  const auto steps = [&](int i) { return bathysim_steps(bathysim_batch_sim(batch.batch, i)); };
  // With no call going on an interrupt is for no one: the next call runs whole.
  bathysim_batch_interrupt(batch.batch);
  bathysim_batch_interrupt(nullptr);
  const int64_t five[n] = {5, 5, 5};
  ASSERT_EQ(bathysim_batch_step(batch.batch, five, nullptr), BATHYSIM_OK);
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(steps(i), 5);
    ASSERT_EQ(bathysim_step(lone[static_cast<size_t>(i)].sim, 5), BATHYSIM_OK);
  }

  // Room for the full run, although the interrupt leaves most of it unused: 3 * 2000000 floats.
  std::vector<float> column(n * kLong);
  void* const columns[] = {column.data()};
  // Both rounds use the same batch, so the twins must have caught up with the step round before
  // the run is checked.
  for (const bool run : {false, true}) {
    int64_t before[n], rows[n];
    // The simulators carry on from earlier calls, so the steps of this call are found as a
    // difference.
    for (int i = 0; i < n; ++i) before[i] = steps(i);
    bathysim_status statuses[n];
    // Asked again until the call returns: an interrupt that comes before it starts is for no one.
    std::atomic<bool> returned{false};
    std::thread stopper([&] {
      while (!returned.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bathysim_batch_interrupt(batch.batch);
      }
    });
    const int64_t each[n] = {kLong, kLong, kLong};
    const bathysim_status status = run ? bathysim_batch_run_columns(batch.batch, kLong, &depth, 1, columns, rows, statuses)
                                       : bathysim_batch_step(batch.batch, each, statuses);
    // Set before the join, or the stopper would loop for ever. No ASSERT may stand between
    // starting the thread and joining it, because destroying a joinable std::thread ends the
    // program.
    returned.store(true);
    stopper.join();
    ASSERT_EQ(status, BATHYSIM_INTERRUPTED) << (run ? "run" : "step");
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(statuses[i], BATHYSIM_INTERRUPTED) << i;
      EXPECT_LT(steps(i), before[i] + kLong) << i;
      bathysim_sim* const alone = lone[static_cast<size_t>(i)].sim;
      if (!run) {
        // Brings the twin to the very step at which its simulator stopped.
        ASSERT_EQ(bathysim_step(alone, steps(i) - before[i]), BATHYSIM_OK);
        continue;
      }
      // The rows written are the lone simulator's, at their places.
      ASSERT_EQ(rows[i], steps(i) - before[i]) << i;
      std::vector<float> expected(static_cast<size_t>(rows[i]));
      void* const into[] = {expected.data()};
      ASSERT_EQ(bathysim_run(alone, rows[i], &depth, 1, into, nullptr), BATHYSIM_OK);
      // Each simulator's part starts at i * kLong however few rows were written, so an early stop
      // does not move the others' places.
      EXPECT_EQ(std::memcmp(&column[static_cast<size_t>(i) * kLong], expected.data(), expected.size() * sizeof(float)), 0)
          << i;
    }
  }
  // Stopped between two steps, each goes on as its lone twin does.
  const std::vector<int> fields = fieldIndices();
  std::vector<double> values(n * 20 * kFieldCount);
  // The stopper may have asked once more after the last call returned; this run must still be
  // whole.
  ASSERT_EQ(bathysim_batch_run(batch.batch, 20, fields.data(), kFieldCount, values.data(), nullptr, nullptr), BATHYSIM_OK);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(sameBits(&values[static_cast<size_t>(i * 20 * kFieldCount)],
                         loneRows(lone[static_cast<size_t>(i)].sim, 20, fields).data(), 20 * kFieldCount))
        << i;
  }
}

}  // namespace
