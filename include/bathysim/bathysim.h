/* bathysim.h: the simulator as a library, for C and every language that
 * calls C.
 *
 * A bathysim_sim is one run of the simulator, the same start-up, main cycle,
 * commands and step as the programs, on the headless runner's virtual clock
 * (a quarter second a step; the fast run goes back to back). The caller
 * presses keys, steps, and reads the live state record and frame between
 * steps, so a controller closes the loop:
 *
 *     bathysim_options options;
 *     bathysim_options_init(&options);
 *     options.scenario = "trench";
 *     bathysim_sim* sim;
 *     if (bathysim_create(&options, &sim) != BATHYSIM_OK) {
 *       fprintf(stderr, "%s\n", bathysim_last_error());
 *       return 1;
 *     }
 *     int depth = bathysim_field_index("depth");
 *     const float* d = (const float*)bathysim_field_data(sim, depth);
 *     bathysim_press(sim, "F1");
 *     bathysim_step(sim, 100);
 *     printf("%g m\n", *d);
 *     bathysim_destroy(sim);
 *
 * Every function returns a status; a failure also leaves a message for
 * bathysim_last_error() in the calling thread. Nothing here exits the
 * process or prints. A handle is used by one thread at a time.
 *
 * Units: the state record keeps each field in the simulator's own unit,
 * which is not always the one the panel shows (heading in radians where the
 * panel shows degrees, fore_trim 26000 where it shows 260.0, a side pod's
 * drive level 549000 at 100 %): bathysim_field's `unit` and `meaning` say
 * both.
 */
#ifndef BATHYSIM_BATHYSIM_H
#define BATHYSIM_BATHYSIM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define BATHYSIM_API __attribute__((visibility("default")))
#else
#define BATHYSIM_API
#endif

#define BATHYSIM_FRAME_WIDTH 640
#define BATHYSIM_FRAME_HEIGHT 480
#define BATHYSIM_TEXT_ROWS 30
#define BATHYSIM_TEXT_COLUMNS 80

typedef enum bathysim_status {
  BATHYSIM_OK = 0,
  /* The program waits for a key (a prompt, a pause) and none is pressed:
   * press one and step again. */
  BATHYSIM_WAITING = 1,
  /* The program ended during this call (the quit key); the state and the
   * frame stay readable, the trace and the recording are complete. */
  BATHYSIM_ENDED = 2,
  /* A batch's run or step stopped by bathysim_batch_interrupt before every
   * simulator had run its steps (each stopped between two steps). */
  BATHYSIM_INTERRUPTED = 3,

  BATHYSIM_ERROR_ARGUMENT = -1,   /* a null pointer, a negative count */
  BATHYSIM_ERROR_KEY = -2,        /* a key name that is not one */
  BATHYSIM_ERROR_SCENARIO = -3,   /* a scenario or seafloor that cannot be read */
  BATHYSIM_ERROR_FILE = -4,       /* a trace, recording or save that cannot be written or read */
  BATHYSIM_ERROR_FIELD = -5,      /* a field name or index that is not one, or of the wrong type */
  BATHYSIM_ERROR_ENDED = -6,      /* a call that needs a running program after its end or close */
  BATHYSIM_ERROR_STATE = -7,      /* a call the program's present state does not allow */
  BATHYSIM_ERROR_RUN = -8         /* the run failed (the message says why) */
} bathysim_status;

/* A scenario held in memory (bathysim_scenario_*, below). */
typedef struct bathysim_scenario bathysim_scenario;

/* What a simulator is made from. bathysim_options_init fills the defaults;
 * every string may be NULL (the default). */
typedef struct bathysim_options {
  /* Where scenario and seafloor files are read and saves written (the
   * runner's --dir); NULL: the current folder. The shipped files (the
   * default sea) are found after it, next to the library's installed
   * data folder. */
  const char* data_dir;
  /* The answer typed at "input file:" (printable characters); NULL or "":
   * the default ("setup"). */
  const char* scenario;
  /* The state trace, one JSON line a step, as bathysim-run --trace writes. */
  const char* trace_file;
  /* The session's recording, as bathysim --record writes it. */
  const char* record_file;
  /* A recording to play: its scenario answers the prompt (unless `scenario`
   * is set) and its keys come at their steps as the caller steps; keys the
   * caller presses join them. */
  const char* replay_file;
  /* A key script (bathysim-run --keys): its keys come at their steps as the
   * caller steps, by the runner's rules, and keys the caller presses join
   * them; not together with replay_file. */
  const char* keys_file;
  /* A scenario made in code: read at start-up in place of the file that
   * `scenario` names (`scenario`, "setup" by default, is still the answer
   * typed at the prompt and the name the trace shows); the simulator keeps
   * its own copy. Its seafloor is looked up as a file's is. */
  const bathysim_scenario* scenario_data;
} bathysim_options;

typedef struct bathysim_sim bathysim_sim;

/* The version of the library, "0.1". */
BATHYSIM_API const char* bathysim_version(void);
/* The message of the last failure in this thread ("" when none). It lives
 * until the next call of a bathysim_ function in this thread: every call
 * replaces it (a call that succeeds empties it), whichever simulator it is
 * made on, so read or copy it straight after the failing call. */
BATHYSIM_API const char* bathysim_last_error(void);
/* A status's name, "BATHYSIM_ERROR_KEY". */
BATHYSIM_API const char* bathysim_status_name(bathysim_status status);

BATHYSIM_API void bathysim_options_init(bathysim_options* options);

/* Starts a run: the files are opened, the scenario is read and start-up is
 * done, so the frame shows the panel before the first step. `options` NULL
 * makes the default simulator, as bathysim_options_init's defaults do (the
 * default sea from the current folder, no files). On failure *sim is NULL
 * and no trace or recording file is left behind; a trace or recording
 * named as the recording played or the key script is refused before
 * anything is written. */
BATHYSIM_API bathysim_status bathysim_create(const bathysim_options* options, bathysim_sim** sim);
/* Closes the run if still open and frees everything. NULL is allowed. */
BATHYSIM_API void bathysim_destroy(bathysim_sim* sim);

/* Presses one key item of a key script: "a", "=", "Enter", "F1",
 * "Shift+F2", "code:59", "char:9", or a quoted string typed character by
 * character ("\"mysave\""). It is handled before the next step, exactly as
 * a key script's key at the present step. */
BATHYSIM_API bathysim_status bathysim_press(bathysim_sim* sim, const char* key);

/* Runs until `steps` more steps have completed (0: only the pressed keys
 * are handled). Returns BATHYSIM_OK, or early BATHYSIM_WAITING (the program
 * waits for a key) or BATHYSIM_ENDED (it quit). A trace or recording that
 * cannot be written on the way is stopped (a stopped trace is removed) and
 * the call returns BATHYSIM_ERROR_FILE saying so; the run goes on. */
BATHYSIM_API bathysim_status bathysim_step(bathysim_sim* sim, int64_t steps);

/* As bathysim_step, and after every step the chosen fields are copied, as
 * the trace sees them, into `columns[i]`, which holds room for `steps`
 * times the field's count values of its type. *rows_done: the steps done. */
BATHYSIM_API bathysim_status bathysim_run(bathysim_sim* sim, int64_t steps, const int* fields,
                                          int field_count, void* const* columns, int64_t* rows_done);

/* Ends the run as the end of a scripted run does and closes its files (the
 * trace is complete, or BATHYSIM_ERROR_FILE says why not). The state and
 * the frame stay readable. */
BATHYSIM_API bathysim_status bathysim_close(bathysim_sim* sim);

/* Saves the present situation as scenario `name` (printable characters, 8
 * at most: the prompt takes no more) in the data folder, as the "=" command
 * does, once the keys pressed already
 * are handled; the run goes on. Nothing is saved, and the status says why,
 * when the program then waits for a key, runs fast or has ended. */
BATHYSIM_API bathysim_status bathysim_save(bathysim_sim* sim, const char* name);

/* --- snapshots ----------------------------------------------------------- */

/* The whole of a run between two calls, a value the caller owns: the state
 * record, the frame and text grid, the terminal's cursor, colour and random
 * generator, the keys still to come (a key script's, a recording's, those
 * pressed), a prompt's line and a pause. Restoring a snapshot taken after
 * step K and stepping to step N gives the same state records, trace lines
 * and frame as stepping straight to N; the steps between are forgotten.
 * The files are not part of it: the trace goes on appending after a
 * restore (a trace written meanwhile is the caller's to cut after step K),
 * a recording starts again at the snapshot's place (written anew up to the
 * keys taken then), and saves made stay made. The type is named with
 * `struct` (as `struct stat` beside stat()), the function taking one being
 * bathysim_snapshot. */
struct bathysim_snapshot;

/* Takes a snapshot of `sim` into *snapshot (free it with
 * bathysim_snapshot_free). BATHYSIM_ERROR_ENDED once the program has ended
 * or the simulator is closed. */
BATHYSIM_API bathysim_status bathysim_snapshot(const bathysim_sim* sim, struct bathysim_snapshot** snapshot);
/* Puts `snapshot` back into `sim`, the simulator it was taken of or another
 * made with the same options; the snapshot stays the caller's, to restore
 * again. BATHYSIM_ERROR_ENDED once `sim` has ended or is closed. */
BATHYSIM_API bathysim_status bathysim_restore(bathysim_sim* sim, const struct bathysim_snapshot* snapshot);
/* The bytes a snapshot takes in memory (0 for NULL). */
BATHYSIM_API size_t bathysim_snapshot_size(const struct bathysim_snapshot* snapshot);
/* Frees a snapshot. NULL is allowed. */
BATHYSIM_API void bathysim_snapshot_free(struct bathysim_snapshot* snapshot);

/* Steps completed since start-up. */
BATHYSIM_API int64_t bathysim_steps(const bathysim_sim* sim);
/* 1 when the program waits for a key, else 0. */
BATHYSIM_API int bathysim_waiting(const bathysim_sim* sim);
/* 1 once the program has ended (quit, close or failure), else 0. */
BATHYSIM_API int bathysim_ended(const bathysim_sim* sim);
/* The program's exit status once ended (0: quit or close), else -1. */
BATHYSIM_API int bathysim_exit_status(const bathysim_sim* sim);
/* The last step of the recording played (replay_file), else -1. */
BATHYSIM_API int64_t bathysim_replay_steps(const bathysim_sim* sim);

/* --- the state record --------------------------------------------------- */

typedef enum bathysim_type {
  BATHYSIM_FLOAT32 = 1,
  BATHYSIM_FLOAT64 = 2,
  BATHYSIM_INT16 = 3,
  BATHYSIM_STRING = 4 /* read with bathysim_field_string */
} bathysim_type;

/* One field of the state record under its trace name. An array holds the
 * entries the trace shows (count values; contact_view count 60 in rows of
 * columns 4), contiguous from `offset` bytes into the record. */
typedef struct bathysim_field {
  const char* name;
  bathysim_type type;
  size_t offset;
  int count;
  int columns;
  /* The unit of the values as the record holds them ("m", "rad", "g",
   * "0/1"; "" for a number without one), with the panel's own where it
   * shows another ("rad (panel: degrees, x 57.29578)"). */
  const char* unit;
  /* What the field is, in a sentence. */
  const char* meaning;
} bathysim_field;

/* The fields, in the trace's order (after its "step"). */
BATHYSIM_API int bathysim_field_count(void);
BATHYSIM_API const bathysim_field* bathysim_field_at(int index);
/* The index of a field by name, or -1 (with a message) when there is none. */
BATHYSIM_API int bathysim_field_index(const char* name);

/* The live record: fields at their offsets, changed by every step. NULL
 * after a failed run. Valid until bathysim_destroy. */
BATHYSIM_API const void* bathysim_state(const bathysim_sim* sim);
/* The first value of one field in the live record (NULL for a bad index). */
BATHYSIM_API const void* bathysim_field_data(const bathysim_sim* sim, int field);
/* A string field's present value, code page 437 bytes, valid until the next
 * step. */
BATHYSIM_API bathysim_status bathysim_field_string(const bathysim_sim* sim, int field, const char** value);

/* --- the screen --------------------------------------------------------- */

/* The live 640 x 480 palette indices, row by row (NULL after a failed run). */
BATHYSIM_API const uint8_t* bathysim_frame(const bathysim_sim* sim);
/* The 16 colours of the palette as 0xRRGGBB. */
BATHYSIM_API const uint32_t* bathysim_palette(void);
/* The live text grid: 30 rows of 80 code page 437 bytes (no line ends). */
BATHYSIM_API const uint8_t* bathysim_text_cells(const bathysim_sim* sim);
/* The text grid as the runner's --text writes it: 30 lines of 80
 * characters in UTF-8, each ending in a line feed; valid until the next
 * call on this simulator. */
BATHYSIM_API const char* bathysim_text(bathysim_sim* sim);

/* --- scenarios ---------------------------------------------------------- */

/* A scenario file's items, read and written by the program's own reader
 * and writer: what the save command writes, the same bytes for a file it
 * wrote. Items are numbered in file order (bathysim_scenario_item_at); the
 * contact lines hold one item per contact field and contact. */
typedef struct bathysim_scenario_item {
  const char* name;   /* the state record's field: "north", "contact_depth" */
  int line;           /* the line of the file, 1..19 */
  int contact;        /* the contact, 1..15, on lines 4..18; else 0 */
  bathysim_type type; /* BATHYSIM_FLOAT32, or BATHYSIM_STRING (seafloor_name) */
} bathysim_scenario_item;

BATHYSIM_API int bathysim_scenario_item_count(void);
/* The item at `index`, or NULL (with a message). */
BATHYSIM_API const bathysim_scenario_item* bathysim_scenario_item_at(int index);
/* The index of the item `name` (of `contact` on a contact line, else 0), or
 * -1 with a message. */
BATHYSIM_API int bathysim_scenario_item_index(const char* name, int contact);

/* A scenario of zeros with no seafloor named. */
BATHYSIM_API bathysim_status bathysim_scenario_create(bathysim_scenario** scenario);
/* Reads the scenario file at `path`; BATHYSIM_ERROR_SCENARIO names the
 * line and the item on bad input, or says the file is a seafloor. */
BATHYSIM_API bathysim_status bathysim_scenario_read(const char* path, bathysim_scenario** scenario);
/* Reads scenario `name` (as typed at "input file:") where the simulator
 * finds it: `data_dir` (NULL: the current folder), then the shipped files. */
BATHYSIM_API bathysim_status bathysim_scenario_load(const char* data_dir, const char* name,
                                                    bathysim_scenario** scenario);
BATHYSIM_API void bathysim_scenario_destroy(bathysim_scenario* scenario);
/* What reading it warned of (items left over, a line out of shape), or "". */
BATHYSIM_API const char* bathysim_scenario_warning(const bathysim_scenario* scenario);

BATHYSIM_API bathysim_status bathysim_scenario_get(const bathysim_scenario* scenario, int item, float* value);
/* Sets a number item; a value that is not finite is refused. */
BATHYSIM_API bathysim_status bathysim_scenario_set(bathysim_scenario* scenario, int item, float value);
/* The seafloor's name (the file without ".sub"), valid until it is set. */
BATHYSIM_API const char* bathysim_scenario_seafloor(const bathysim_scenario* scenario);
BATHYSIM_API bathysim_status bathysim_scenario_set_seafloor(bathysim_scenario* scenario, const char* name);

/* The file's text as the save writes it, valid until the next call on it. */
BATHYSIM_API const char* bathysim_scenario_text(bathysim_scenario* scenario);
/* Writes the file at `path`, atomically (an existing file is kept whole or
 * replaced whole). */
BATHYSIM_API bathysim_status bathysim_scenario_write(const bathysim_scenario* scenario, const char* path);

/* A batch: many simulators made from one set of options and stepped
 * together in one call on a fixed pool of threads, for learning and sweeps
 * at scale. Each simulator of a batch runs exactly as a lone bathysim_sim
 * made from the same options and given the same keys: its columns are the
 * lone simulator's bit for bit. The batch's options may name no trace or
 * recording (N simulators would write the same file). A batch is used by
 * one thread at a time (bathysim_batch_interrupt excepted); its own
 * threads work only inside its calls.
 *
 *     bathysim_batch* batch;
 *     bathysim_batch_create(&options, 8, 8, &batch);
 *     bathysim_batch_press(batch, 3, "Enter");
 *     int fields[2] = {bathysim_field_index("depth"), bathysim_field_index("speed")};
 *     double* values = malloc(8 * 100 * 2 * sizeof(double));
 *     bathysim_batch_run(batch, 100, fields, 2, values, NULL, NULL);
 *     // values[(i * 100 + step) * 2 + f]: simulator i's field f after that step
 *     bathysim_batch_destroy(batch);
 */
typedef struct bathysim_batch bathysim_batch;

/* Makes `count` simulators from `options` (NULL: the defaults; its strings
 * and scenario_data are copied) with a pool of `threads` threads (0: one a
 * simulator up to the machine's cores; 1: the calling thread alone). On
 * failure *batch is NULL and the message names the simulator that failed. */
BATHYSIM_API bathysim_status bathysim_batch_create(const bathysim_options* options, int count, int threads,
                                                   bathysim_batch** batch);
/* Closes every run and frees everything. NULL is allowed. */
BATHYSIM_API void bathysim_batch_destroy(bathysim_batch* batch);
BATHYSIM_API int bathysim_batch_count(const bathysim_batch* batch);
/* Simulator `index`'s handle, for its state, frame and text between the
 * batch's calls (bathysim_state, bathysim_frame...); it stays the batch's:
 * never destroy it. NULL for an index out of range. */
BATHYSIM_API bathysim_sim* bathysim_batch_sim(bathysim_batch* batch, int index);
/* Presses a key on simulator `index`, as bathysim_press. */
BATHYSIM_API bathysim_status bathysim_batch_press(bathysim_batch* batch, int index, const char* key);
/* Steps simulator i by steps[i] steps (as bathysim_step; a negative count
 * leaves it alone), all together on the pool. `statuses` (NULL, or one a
 * simulator) gets each one's status. Returns BATHYSIM_OK when every one
 * ran its steps; else the first failure (its message names the simulator),
 * else BATHYSIM_INTERRUPTED when the call was interrupted, else
 * BATHYSIM_ENDED when one ended, else BATHYSIM_WAITING. A simulator
 * whose program ended (quit or closed) before the call runs nothing and
 * says BATHYSIM_ENDED again; reset it to go on. */
BATHYSIM_API bathysim_status bathysim_batch_step(bathysim_batch* batch, const int64_t* steps,
                                                 bathysim_status* statuses);
/* Runs `steps` steps of every simulator together on the pool and writes
 * the chosen number fields (one value each: no arrays) as doubles into
 * `values`, laid out (simulator x step x field): values[(i * steps + s) *
 * field_count + f]. A simulator that waits or ends on the way leaves its
 * later rows NaN; rows_done (NULL, or one a simulator) says how many it
 * wrote. Statuses and the result as bathysim_batch_step. */
BATHYSIM_API bathysim_status bathysim_batch_run(bathysim_batch* batch, int64_t steps, const int* fields,
                                                int field_count, double* values, int64_t* rows_done,
                                                bathysim_status* statuses);
/* As bathysim_batch_run, with each field in its own type in a column of
 * its own: columns[f] holds count x steps values of field f's type
 * (float, double or int16_t), simulator after simulator, so that
 * simulator i's value after step s is at index i * steps + s. Each
 * simulator's thread writes its own rows, straight into the columns. A
 * simulator that waits or ends on the way leaves its later rows NaN (0 in
 * an int16 column). */
BATHYSIM_API bathysim_status bathysim_batch_run_columns(bathysim_batch* batch, int64_t steps, const int* fields,
                                                        int field_count, void* const* columns,
                                                        int64_t* rows_done, bathysim_status* statuses);
/* Stops the batch's run or step that is going on (bathysim_batch_run,
 * bathysim_batch_run_columns, bathysim_batch_step) at every simulator's
 * next step boundary, within a few hundred steps: the call returns
 * BATHYSIM_INTERRUPTED, each simulator that had steps left says
 * BATHYSIM_INTERRUPTED in `statuses`, rows_done says the rows each wrote
 * (its later rows are left as they were) and bathysim_steps the steps each
 * ran. Every simulator stays ready for the next call. With no such call
 * going on it does nothing (one that comes just before the call starts is
 * for no one: a thread that must stop the call asks again until the call
 * has returned). It may be called from any thread while another
 * is in the call, and from a signal handler (it only sets an atomic flag):
 *
 *     static bathysim_batch* running;
 *     static void on_sigint(int) { bathysim_batch_interrupt(running); }
 *
 * NULL is allowed. */
BATHYSIM_API void bathysim_batch_interrupt(bathysim_batch* batch);
/* Starts simulator `index` again from start-up; the others are left as
 * they are. With `options` NULL, the batch's own start is put back in
 * place, into the simulator's own memory (the start the batch's
 * simulators had when made, taken once: no file is read, no simulator
 * made, and the handle bathysim_batch_sim gave stays valid), unless the
 * simulator ended, failed or was last made from other options. Otherwise
 * (other options, no trace or recording) it is made anew in its slot and
 * the handle bathysim_batch_sim gave is replaced. */
BATHYSIM_API bathysim_status bathysim_batch_reset(bathysim_batch* batch, int index, const bathysim_options* options);
/* Copies every simulator's live frame into `frames`, which holds count x
 * 480 x 640 bytes: simulator i's palette indices, row by row as
 * bathysim_frame gives them, from frames + i * 640 * 480. */
BATHYSIM_API bathysim_status bathysim_batch_frames(bathysim_batch* batch, uint8_t* frames);
/* Calls job(context, i) for every simulator i of the batch together on the
 * pool, each on the thread that steps that simulator, for a caller's own
 * work on one simulator alone (its keys, steps, a reset of it, reading its
 * state): a job may call bathysim_* on bathysim_batch_sim(batch, i) and
 * bathysim_batch_reset(batch, i, ...) for its own i, no other simulator
 * and no other batch call. Statuses (NULL, or one a simulator) and the
 * result as bathysim_batch_step, from what the jobs return. */
typedef bathysim_status (*bathysim_batch_job)(void* context, int index);
BATHYSIM_API bathysim_status bathysim_batch_each(bathysim_batch* batch, bathysim_batch_job job, void* context,
                                                 bathysim_status* statuses);

#ifdef __cplusplus
}
#endif

#endif /* BATHYSIM_BATHYSIM_H */
