#!/usr/bin/env bash
# The installed library as a user meets it: `cmake --install` into a fresh
# prefix, then a C program built with the flags of `pkg-config bathysim` and
# one built by CMake through find_package(bathysim), and the Python module
# when it was built, each run from outside the build (the shipped sea found
# from the prefix) for 100 steps.
#   api_install_test.sh BUILD_DIR SOURCE_DIR WORK_DIR [C_FLAGS]
# (C_FLAGS: for a sanitized library, the same sanitizers in the program.)
set -euo pipefail
build=$1 source=$(cd "$2" && pwd) work=$3 c_flags=${4:-}
rm -rf "$work" && mkdir -p "$work/run"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
pc_dir=$(dirname "$(find "$prefix" -name bathysim.pc)")
lib_dir=$(dirname "$(find "$prefix" -name 'libbathysim.so.*' | head -1)")
[ -f "$prefix/include/bathysim/bathysim.h" ] || { echo "no header installed"; exit 1; }

# pkg-config
flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs bathysim)
cc -Wall -Wextra -Werror -std=c99 $c_flags "$source/tests/e2e/api_program.c" $flags -o "$work/pc_program"
out=$(cd "$work/run" && LD_LIBRARY_PATH=$lib_dir "$work/pc_program")
echo "pkg-config program: $out"
[[ $out =~ ^bathysim\ [0-9.]+:\ 100\ steps,\ depth\ [0-9]+\.[0-9]+\ m$ ]] || { echo "unexpected output"; exit 1; }
depth=$(sed 's/.*depth \([0-9.]*\) m/\1/' <<<"$out")
awk -v d="$depth" 'BEGIN { exit !(d > 0.5) }' || { echo "the vehicle did not dive: $depth m"; exit 1; }

# The build tree's pkg-config file, before any install.
flags=$(PKG_CONFIG_PATH=$build/src/api pkg-config --cflags --libs bathysim)
cc -Wall -Wextra -Werror -std=c99 $c_flags "$source/tests/e2e/api_program.c" $flags -o "$work/tree_program"
out_tree=$(cd "$work/run" && LD_LIBRARY_PATH=$build/lib "$work/tree_program")
echo "build tree program: $out_tree"
[ "$out_tree" = "$out" ] || { echo "the build tree's program differs"; exit 1; }

# find_package
mkdir -p "$work/cmake_user"
cat >"$work/cmake_user/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(user C)
find_package(bathysim 0.1 REQUIRED)
add_executable(user_program $source/tests/e2e/api_program.c)
target_link_libraries(user_program PRIVATE bathysim::bathysim)
CMAKE
cmake -S "$work/cmake_user" -B "$work/cmake_user/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$c_flags" >"$work/user_cmake.log"
cmake --build "$work/cmake_user/build" >>"$work/user_cmake.log"
out2=$(cd "$work/run" && "$work/cmake_user/build/user_program")
echo "find_package program: $out2"
[ "$out2" = "$out" ] || { echo "the two programs differ"; exit 1; }

# The Python module, when it was built: found under the prefix alone, the
# library beside it and the same dive as the C program's.
module=$(find "$prefix" -name '_bathysim.*.so' | head -1)
if [ -n "$module" ]; then
  cat >"$work/program.py" <<'PYTHON'
import bathysim
with bathysim.Sim() as sim:
    for key in ("Enter", "5", "5", "6", "6"):  # api_program.c's keys
        sim.press(key)
    sim.step(100)
    print(f"bathysim {bathysim.version()}: {sim.steps} steps, depth {sim.state['depth']:.2f} m")
PYTHON
  out3=$(cd "$work/run" && PYTHONPATH=$(dirname "$(dirname "$module")") PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 "$work/program.py")
  echo "Python module: $out3"
  [ "$out3" = "$out" ] || { echo "the module's dive differs from the C program's"; exit 1; }
fi
[ -z "$(ls -A "$work/run")" ] || { echo "files left in the working folder"; exit 1; }
echo "api install: ok"
