# The all-on key script of the fast-run figures (bench/README.md): passive
# sonar, active sonar, fathometer, plot interval 1, the seafloor view, then
# the fast run. Sourced by the scripts: all_on_keys FILE writes it.
all_on_keys() {
  {
    echo "0 f"; echo "0 s"; echo "0 a"
    for _ in $(seq 100); do echo "0 ]"; done
    echo "0 o"; echo "0 Space"
  } > "$1"
}
