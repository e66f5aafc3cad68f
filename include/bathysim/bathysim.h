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

  BATHYSIM_ERROR_ARGUMENT = -1,   /* a null pointer, a negative count */
  BATHYSIM_ERROR_KEY = -2,        /* a key name that is not one */
  BATHYSIM_ERROR_SCENARIO = -3,   /* a scenario or seafloor that cannot be read */
  BATHYSIM_ERROR_FILE = -4,       /* a trace, recording or save that cannot be written or read */
  BATHYSIM_ERROR_FIELD = -5,      /* a field name or index that is not one, or of the wrong type */
  BATHYSIM_ERROR_ENDED = -6,      /* a call that needs a running program after its end or close */
  BATHYSIM_ERROR_STATE = -7,      /* a call the program's present state does not allow */
  BATHYSIM_ERROR_RUN = -8         /* the run failed (the message says why) */
} bathysim_status;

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
} bathysim_options;

typedef struct bathysim_sim bathysim_sim;

/* The version of the library, "0.1". */
BATHYSIM_API const char* bathysim_version(void);
/* The message of the last failure in this thread ("" when none). */
BATHYSIM_API const char* bathysim_last_error(void);
/* A status's name, "BATHYSIM_ERROR_KEY". */
BATHYSIM_API const char* bathysim_status_name(bathysim_status status);

BATHYSIM_API void bathysim_options_init(bathysim_options* options);

/* Starts a run: the files are opened, the scenario is read and start-up is
 * done, so the frame shows the panel before the first step. On failure
 * *sim is NULL and no trace or recording file is left behind. */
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

/* Saves the present situation as scenario `name` (printable characters) in
 * the data folder, as the "=" command does, once the keys pressed already
 * are handled; the run goes on. Nothing is saved, and the status says why,
 * when the program then waits for a key, runs fast or has ended. */
BATHYSIM_API bathysim_status bathysim_save(bathysim_sim* sim, const char* name);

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

#ifdef __cplusplus
}
#endif

#endif /* BATHYSIM_BATHYSIM_H */
