"""The layering of src/: the tree as it is passes, and a copy of it with one
include against the order fails, naming the file and the line."""
import os
import shutil
import tempfile
import unittest

import check_layering

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))

# file, include added at its top, words the report must hold
BREAKS = [
    ('src/dynamics/motion.cpp', '#include "commands/commands.h"', 'dynamics includes commands/commands.h'),
    ('src/platform/terminal_text.cpp', '#include "state/sim_state.h"', 'platform includes state/sim_state.h'),
    ('src/scenario/item_reader.cpp', '#include "session/startup.h"', 'scenario includes session/startup.h'),
    ('src/scenario/item_reader.cpp', '#include "panel/panel.h"', 'scenario includes panel/panel.h'),
    ('src/backends/headless/headless_backend.h', '#include "backends/sdl/sdl_backend.h"',
     'backends/headless includes backends/sdl/sdl_backend.h'),
    ('src/session/startup.cpp', '#include "geodata/node_grid.h"', 'of the programs'),
    ('src/state/simulator.h', '#include <session/session.h>', 'state includes session/session.h'),
    ('src/platform/files/file_store.cpp', '#include <SDL2/SDL.h>', 'platform includes <SDL2/SDL.h>'),
    ('src/platform/image/png_writer.cpp', '#include <emscripten.h>', 'platform includes <emscripten.h>'),
    ('src/session/session.cpp', '#include <SDL.h>', 'session includes <SDL.h>'),
    ('src/scenario/item_reader.cpp', '#include <gdal.h>', 'scenario includes <gdal.h>'),
    ('apps/bathysim-run/main.cpp', '#include "../bathysim/window_loop.h"',
     'the program bathysim-run includes ../bathysim/window_loop.h of the program bathysim'),
    ('apps/bathysim/main.cpp', '#include "bathysim-run/options.h"', 'of the program bathysim-run'),
]


class Layering(unittest.TestCase):
    def test_the_tree_points_down_the_layers(self):
        self.assertEqual(check_layering.problems(ROOT), [])

    def test_an_include_against_the_order_is_named_with_its_file_and_line(self):
        with tempfile.TemporaryDirectory() as work:
            for base in ('src', 'apps'):
                shutil.copytree(os.path.join(ROOT, base), os.path.join(work, base))
            for file, include, words in BREAKS:
                with self.subTest(file=file, include=include):
                    path = os.path.join(work, file)
                    with open(path, encoding='utf-8') as text:
                        original = text.read()
                    with open(path, 'w', encoding='utf-8') as text:
                        text.write(include + '\n' + original)
                    try:
                        found = check_layering.problems(work)
                    finally:
                        with open(path, 'w', encoding='utf-8') as text:
                            text.write(original)
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(file + ':1: '), found[0])
                    self.assertIn(words, found[0])


if __name__ == '__main__':
    unittest.main()
