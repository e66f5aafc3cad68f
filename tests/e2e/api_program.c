/* A small program on the installed library: 100 steps of the default sea
 * diving (trim tanks flooding), then the depth. */
#include <stdio.h>

#include <bathysim/bathysim.h>

int main(void) {
  bathysim_sim* sim = NULL;
  if (bathysim_create(NULL, &sim) != BATHYSIM_OK) {
    fprintf(stderr, "api_program: %s\n", bathysim_last_error());
    return 1;
  }
  const int depth = bathysim_field_index("depth");
  const char* keys[] = {"Enter", "5", "5", "6", "6"};
  for (int i = 0; i < 5; ++i) bathysim_press(sim, keys[i]);
  if (bathysim_step(sim, 100) != BATHYSIM_OK) {
    fprintf(stderr, "api_program: %s\n", bathysim_last_error());
    bathysim_destroy(sim);
    return 1;
  }
  printf("bathysim %s: %lld steps, depth %.2f m\n", bathysim_version(), (long long)bathysim_steps(sim),
         *(const float*)bathysim_field_data(sim, depth));
  bathysim_destroy(sim);
  return 0;
}
