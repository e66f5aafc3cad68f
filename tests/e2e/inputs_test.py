"""Inputs under faults, one row per fault, for every program: an input that
is a device, a FIFO or far larger than any file of its kind; an empty name;
an option given twice; a replay whose scenario is missing; a message that
must name the true cause; a value the report cannot draw; a name holding
control characters. Each row says what the program must answer (status, a
piece of its message) and what must not be left behind. No row may end in a
traceback, and nothing a program prints may hold a raw control character."""
import os
import shutil
import subprocess
import tempfile
import unittest

RUNNER = os.environ["BATHYSIM_RUNNER"]
WINDOW = os.environ.get("BATHYSIM_WINDOW_PROGRAM", "")
IMPORT = os.environ.get("BATHYSIM_IMPORT", "")
EXPORT = os.environ.get("BATHYSIM_EXPORT", "")
REPORT = os.environ.get("BATHYSIM_REPORT", "")
DATA = os.path.join(os.environ["BATHYSIM_SOURCE_DIR"], "data")

# The window without a display, and with one that shows nothing.
NO_DISPLAY = {"DISPLAY": None, "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": None}
UNSEEN = {"DISPLAY": None, "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": "dummy"}
RECORDING = "# bathysim 0.1 recording\n# scenario: {}\n0 Enter\n# end after 4 steps\n"


def copy_sea(folder, spacing=None, extra=False):
    """setup.sub and its ocean.sub in `folder`; the seafloor's first line
    replaced by `spacing`, or one item too many on its line 2."""
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(DATA, "setup.sub"), folder)
    with open(os.path.join(DATA, "ocean.sub"), newline="") as f:
        lines = f.read().split("\n")
    if spacing is not None:
        lines[0] = spacing + "\r"
    if extra:
        lines[1] = "7," + lines[1]
    with open(os.path.join(folder, "ocean.sub"), "w", newline="") as f:
        f.write("\n".join(lines))


class Fixture:
    def __init__(self, root):
        self.e = os.path.join(root, "e")
        os.mkdir(self.e)
        with open(self.path("big.keys"), "wb") as f:
            f.truncate(2 << 30)  # sparse: nothing on disk
        os.mkfifo(self.path("p"))
        os.mkfifo(self.path("x.sub"))
        shutil.copy(os.path.join(DATA, "setup.sub"), self.path("mine.sub"))
        copy_sea(self.path("zero"), spacing="0")
        copy_sea(self.path("tiny"), spacing="1e-300")
        copy_sea(self.path("extra"), extra=True)
        os.mkdir(self.path("dev"))
        shutil.copy(os.path.join(DATA, "setup.sub"), self.path("dev"))
        os.symlink("/dev/zero", self.path("dev/ocean.sub"))
        self.write("nothere.keys", RECORDING.format("nothere"))
        self.write("esc.keys", RECORDING.format("ab\x1b[31mc"))
        # A sparse raster of 144 million cells, nothing of it on disk.
        if shutil.which("gdal_create"):
            subprocess.run(["gdal_create", "-of", "GTiff", "-outsize", "12000", "12000", "-ot", "Int16",
                            "-co", "SPARSE_OK=TRUE", "-co", "TILED=YES", "-a_srs", "EPSG:4326",
                            "-a_ullr", "-12", "12", "12", "-12", self.path("sparse.tif")],
                           check=True, capture_output=True)
        self.write("kind.csv", "lat,lon,depth,kind,speed,heading\n0,0,10,sub\x1b[2J,1,0\n")
        subprocess.run([RUNNER, "--dir", self.e, "--steps", "20", "--trace", self.path("t.jsonl")],
                       check=True, capture_output=True)
        with open(self.path("t.jsonl")) as f:
            trace = f.read()
        first = trace.split("\n")[0]
        north = first[first.index('"north":'):].split(",")[0]
        self.write("far.jsonl", trace.replace(north + ",", '"north":1e300,'))
        self.write("deep.jsonl", trace + "[" * 100000 + "\n")
        self.write("esc.jsonl", trace.replace('"scenario_name":"setup"', '"scenario_name":"\\u001b[31mRED"'))

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def path(self, name):
        return os.path.join(self.e, name)


# (what goes wrong, program, arguments ({e} is the folder; '' an empty
#  argument), environment changes, status, a piece of standard error (or of
#  standard output for the report's summary), files that must not exist
#  after)
CASES = [
    ("a key script that is a device", RUNNER, "--steps 1 --keys /dev/zero", {},
     1, "/dev/zero: cannot open the key script (is a device)", []),
    ("a recording that is a device", RUNNER, "--replay /dev/zero", {},
     1, "/dev/zero: cannot open the recording (is a device)", []),
    ("a key script that is a FIFO", RUNNER, "--steps 1 --keys {e}/p", {},
     1, "p: cannot open the key script (is a FIFO)", []),
    ("a sparse key script of 2 GB", RUNNER, "--steps 1 --keys {e}/big.keys", {},
     1, "big.keys: key script of 2.0 GB: larger than any key script (16 MB at most)", []),
    ("the window's recording that is a device", WINDOW, "--replay /dev/zero", NO_DISPLAY,
     1, "/dev/zero: cannot open the recording (is a device)", []),
    ("a contacts table that is a device", IMPORT,
     "{e}/none.tif --centre 0,0 --seafloor f --scenario s --contacts /dev/zero --dir {e}", {},
     1, "/dev/zero: cannot open the contacts table (is a device)", ["f.sub"]),
    ("a raster that is a device", IMPORT, "/dev/zero --centre 0,0 --seafloor f --dir {e}", {},
     1, "/dev/zero: cannot open the raster (is a device)", ["f.sub"]),
    ("a raster that is a folder", IMPORT, "{e}/dev --centre 0,0 --seafloor f --dir {e}", {},
     1, "dev: cannot open the raster (is a folder)", ["f.sub"]),
    ("an export of a device", EXPORT, "/dev/zero {e}/o.tif", {},
     1, "/dev/zero: cannot open the seafloor (is a device)", ["o.tif"]),
    ("a report of a device", REPORT, "/dev/zero --json", {},
     1, "/dev/zero: cannot open the trace or recording (is a device)", []),
    ("a report's seafloor that is a device", REPORT, "{e}/t.jsonl --seafloor /dev/zero -o {e}/r.png", {},
     1, "/dev/zero: cannot open the seafloor (is a device)", ["r.png"]),

    ("an empty trace name", RUNNER, "--steps 1 --trace ''", {}, 2, "--trace needs a name", []),
    ("an empty screenshot name", RUNNER, "--steps 1 --screenshot ''", {}, 2, "--screenshot needs a name", []),
    ("an empty text grid name", RUNNER, "--steps 1 --text ''", {}, 2, "--text needs a name", []),
    ("an empty sound name", RUNNER, "--steps 1 --audio ''", {}, 2, "--audio needs a name", []),
    ("an empty key script name", RUNNER, "--steps 1 --keys ''", {}, 2, "--keys needs a name", []),
    ("an empty folder name", RUNNER, "--steps 1 --dir ''", {}, 2, "--dir needs a name", []),
    ("the window's empty trace name", WINDOW, "--trace ''", NO_DISPLAY, 2, "--trace needs a file name", []),
    ("the window's empty recording name", WINDOW, "--record ''", NO_DISPLAY,
     2, "--record needs a file name", []),
    ("an empty contacts table name", IMPORT, "r.tif --centre 0,0 --seafloor f --scenario s --contacts ''",
     {}, 2, "--contacts needs a name", []),
    ("an importer's empty folder name", IMPORT, "r.tif --centre 0,0 --seafloor f --dir ''", {},
     2, "--dir needs a name", []),
    ("an empty GeoTIFF name", EXPORT, "{e}/zero/ocean.sub ''", {}, 2, "the GeoTIFF's name is empty", []),
    ("a report's empty seafloor name", REPORT, "{e}/t.jsonl --seafloor '' -o {e}/r.png", {},
     2, "--seafloor needs a file name", ["r.png"]),

    ("an option given twice", RUNNER, "--steps 10 --steps 20", {}, 2, "--steps is given twice", []),
    ("the window's option given twice", WINDOW, "--pace 1 --pace 2", NO_DISPLAY,
     2, "--pace is given twice", []),
    ("the window's replay speed without a replay", WINDOW, "--speed 2", NO_DISPLAY,
     2, "--speed goes with --replay", []),
    ("the window's replay start without a replay", WINDOW, "--at 10 --record {e}/at.keys", NO_DISPLAY,
     2, "--at goes with --replay", ["at.keys"]),
    ("an importer's option given twice", IMPORT, "r.tif --centre 0,0 --centre 1,1 --seafloor f", {},
     2, "--centre is given twice", []),
    ("a report's option given twice", REPORT, "{e}/t.jsonl -o {e}/a.png -o {e}/b.png", {},
     2, "-o is given twice", ["a.png", "b.png"]),
    ("a thermal layer above the surface", IMPORT, "r.tif --centre 0,0 --seafloor f --layers 400,-80", {},
     2, "--layers needs two depths of 0 to 32767 m", []),
    ("basins above the surface", IMPORT, "r.tif --centre 0,0 --seafloor f --regions basins -1", {},
     2, "--regions basins needs a depth in whole metres, 0 to 32767", []),

    ("a huge sparse raster", IMPORT, "{e}/sparse.tif --centre 0,0 --spacing 26000 --seafloor big --dir {e}", {},
     0, "note: the window covers 1.4e+08 cells of the raster; reading them takes a while", []),

    ("the runner's replay of a missing scenario", RUNNER, "--dir {e} --replay {e}/nothere.keys", {},
     1, "nothere.keys: cannot replay: cannot find nothere.sub", []),
    ("the window's replay of a missing scenario", WINDOW, "--mute --replay {e}/nothere.keys", UNSEEN,
     1, "nothere.keys: cannot replay: cannot find nothere.sub", []),
    ("the window's user folder without a display", WINDOW, "--user-folder",
     dict(NO_DISPLAY, XDG_DATA_HOME="{e}/xdg"), 1, "no display", ["xdg"]),

    ("a seafloor of spacing 0", RUNNER, "--dir {e}/zero --steps 1", {},
     1, "ocean.sub line 1, item 1: expected a positive number (grid_scale), found \"0\"", []),
    ("a seafloor of spacing 1e-300", RUNNER, "--dir {e}/tiny --steps 1", {},
     1, "found \"1e-300\"", []),
    ("a --dir that is a file", RUNNER, "--steps 1 --dir {e}/mine.sub", {},
     1, "mine.sub: is a file, not a folder", []),
    ("an importer's --dir that is a file", IMPORT, "r.tif --centre 0,0 --seafloor f --dir {e}/mine.sub",
     {}, 1, "mine.sub: is a file, not a folder", []),
    ("a scenario that is a FIFO", RUNNER, "--dir {e} --scenario x --steps 1", {},
     1, "x.sub: cannot open the scenario (is a FIFO)", []),
    ("a local seafloor that links to a device", RUNNER, "--dir {e}/dev --steps 1", {},
     1, "ocean.sub: cannot open the seafloor (is a device)", []),
    ("an item too many in the seafloor", RUNNER, "--dir {e}/extra --steps 1", {},
     0, "from line 2 on each is read one place later than its line puts it, and the last is ignored", []),

    ("a trace too far north to draw", REPORT, "{e}/far.jsonl -o {e}/far.png", {},
     0, "north beyond 1e+12, more than a page can draw: drawn as gaps", []),
    ("a trace line nested 100,000 deep", REPORT, "{e}/deep.jsonl --json", {},
     1, "deep.jsonl line 21: not a trace line (not JSON)", []),
    ("a scenario name with escape sequences in the report", REPORT, "{e}/esc.jsonl -o {e}/esc.svg", {},
     0, "scenario          \\x1b[31mRED", []),
    ("a recording's scenario name with escape sequences", RUNNER, "--replay {e}/esc.keys", {},
     1, "esc.keys: the scenario name \"ab\\x1B[31mc\" holds a control character", []),
    ("the window's recording with escape sequences", WINDOW, "--replay {e}/esc.keys", NO_DISPLAY,
     1, "esc.keys: the scenario name \"ab\\x1B[31mc\" holds a control character", []),
    ("a contact kind with escape sequences", IMPORT,
     "r.tif --centre 0,0 --seafloor f --scenario s --contacts {e}/kind.csv --dir {e}", {},
     1, "unknown kind \"sub\\x1B[2J\"", ["f.sub"]),
]


class InputFaults(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="bathysim-inputs-")
        self.fx = Fixture(self.root)

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_faults(self):
        for what, program, args, changes, status, message, absent in CASES:
            with self.subTest(what):
                if not program or ("sparse.tif" in args and not os.path.exists(self.fx.path("sparse.tif"))):
                    continue  # a program this build does not make, or no gdal_create for the raster
                argv = [program] + ["" if a == "''" else a.format(e=self.fx.e) for a in args.split()]
                env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
                for name, value in changes.items():
                    if value is None:
                        env.pop(name, None)
                    else:
                        env[name] = value.format(e=self.fx.e)
                done = subprocess.run(argv, capture_output=True, text=True, timeout=60, env=env,
                                      cwd=self.fx.e, errors="replace")
                said = done.stderr + done.stdout
                self.assertEqual(done.returncode, status, said)
                self.assertIn(message, said)
                self.assertNotIn("Traceback", said)
                self.assertNotIn("bad_alloc", said)
                self.assertNotIn("\x1b", said)
                for name in absent:
                    self.assertFalse(os.path.lexists(self.fx.path(name)), name + " was left")


if __name__ == "__main__":
    unittest.main()
