"""Outputs under faults, one row per fault: a full disk, an output that is
one of the program's inputs (also by another path or through a link), a file
that is not to be written, a link, a pipe, a FIFO, a killed writer's
temporary. Each row says what the program must answer (status, a piece of
its message) and what must be left on disk afterwards.

The full disk is a file-size limit on the program (RLIMIT_FSIZE, SIGXFSZ
ignored): its writes fail with EFBIG past the limit, as on a full disk."""
import os
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import unittest

RUNNER = os.environ["BATHYSIM_RUNNER"]
EXPORT = os.environ.get("BATHYSIM_EXPORT", "")
REPORT = os.environ.get("BATHYSIM_REPORT", "")
DATA = os.path.join(os.environ["BATHYSIM_SOURCE_DIR"], "data")
GONE_PID = 4194303  # above every pid the system hands out

SCRIPT = "0 Enter\n2 Space\n"
SAVE_OVER_RO = '0 =\n2 "ro"\n3 Enter\n'
SAVE_OVER_TRACE = '0 =\n2 "t"\n3 Enter\n'


def limited(size):
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return limit


def content(path):
    with open(path, "rb") as f:
        return f.read()


class Fixture:
    """A folder e/ with a scenario, a seafloor, a key script and a
    recording, and the bytes of each to check they stay as they were."""

    def __init__(self, root):
        self.root = root
        self.e = os.path.join(root, "e")
        os.mkdir(self.e)
        shutil.copy(os.path.join(DATA, "setup.sub"), os.path.join(self.e, "mine.sub"))
        shutil.copy(os.path.join(DATA, "ocean.sub"), os.path.join(self.e, "oc.sub"))
        shutil.copy(os.path.join(DATA, "ocean.sub"), os.path.join(self.e, "ocean.sub"))
        self.write("k.keys", SCRIPT)
        self.write("save.keys", SAVE_OVER_RO)
        self.write("savet.keys", SAVE_OVER_TRACE)
        self.write("empty.keys", "")
        self.write("noscen.keys", "# bathysim 0.1 recording\n0 Enter\n# end after 4 steps\n")
        shutil.copy(os.path.join(DATA, "setup.sub"), os.path.join(self.e, "ro.sub"))
        os.chmod(os.path.join(self.e, "ro.sub"), 0o444)
        self.write("ro.sub.pdf", "an old page\n")
        os.chmod(os.path.join(self.e, "ro.sub.pdf"), 0o444)
        self.write("target.txt", "kept\n")
        os.mkdir(os.path.join(self.e, "folder"))
        self.before = {name: content(os.path.join(self.e, name))
                       for name in os.listdir(self.e) if os.path.isfile(os.path.join(self.e, name))}

    def write(self, name, text):
        with open(os.path.join(self.e, name), "w") as f:
            f.write(text)

    def path(self, name):
        return os.path.join(self.e, name)


# (what goes wrong, program, arguments ({e} is the folder), file-size limit,
#  status, a piece of standard error, files that must not exist after,
#  files that must keep their bytes; what the final text grid g.txt shows,
#  when the row asks for one)
CASES = [
    ("a trace that fills the disk ends the run at that step",
     RUNNER, "--dir {e} --steps 2000 --trace {e}/t.jsonl --text {e}/g.txt", 20000,
     1, "t.jsonl: cannot write the trace (disk full) after step", ["t.jsonl"], [],
     "trace off: disk full"),
    ("a sound on a full disk says why, and the text grid is written all the same",
     RUNNER, "--dir {e} --steps 40 --audio {e}/x.wav --text {e}/g.txt", 100000,
     1, "x.wav: cannot write the sound (disk full)", ["x.wav"], [], "MET:"),
    ("a text grid on a full disk says why and leaves no file",
     RUNNER, "--dir {e} --steps 3 --text {e}/g.txt", 100,
     1, "cannot write the text grid (disk full)", ["g.txt"], []),
    ("a screenshot on a full disk says why and leaves no file",
     RUNNER, "--dir {e} --steps 3 --screenshot {e}/s.png", 100,
     1, "disk full", ["s.png"], []),
    ("an empty recording is refused",
     RUNNER, "--dir {e} --replay {e}/empty.keys", None,
     1, "empty.keys", [], ["empty.keys"]),
    ("a recording with no scenario line replays the default sea, and says so",
     RUNNER, "--dir {e} --replay {e}/noscen.keys", None,
     0, "scenario", [], ["noscen.keys"]),
    ("a trace naming the scenario is refused before it is read",
     RUNNER, "--dir {e} --scenario mine --steps 3 --trace {e}/mine.sub", None,
     1, "is the scenario", [], ["mine.sub"]),
    ("a trace naming the scenario's seafloor is refused",
     RUNNER, "--dir {e} --scenario mine --steps 3 --trace {e}/ocean.sub", None,
     1, "is the seafloor", [], ["ocean.sub"]),
    ("a trace naming the key script is refused",
     RUNNER, "--dir {e} --steps 3 --keys {e}/k.keys --trace {e}/k.keys", None,
     1, "is the key script", [], ["k.keys"]),
    ("a trace naming the key script by another path is refused",
     RUNNER, "--dir {e} --steps 3 --keys {e}/k.keys --trace {e}/../e/./k.keys", None,
     1, "is the key script", [], ["k.keys"]),
    ("a trace naming the recording is refused",
     RUNNER, "--dir {e} --replay {e}/noscen.keys --trace {e}/noscen.keys", None,
     1, "is the recording", [], ["noscen.keys"]),
    ("a trace over a read-only file is refused",
     RUNNER, "--dir {e} --steps 3 --trace {e}/ro.sub", None,
     1, "read-only", [], ["ro.sub"]),
    ("a trace naming a folder is refused",
     RUNNER, "--dir {e} --steps 3 --trace {e}/folder", None,
     1, "is a folder", [], []),
    ("a text grid and a trace under one name are refused",
     RUNNER, "--dir {e} --steps 3 --trace {e}/t.jsonl --text {e}/t.jsonl", None,
     1, "is also the trace", ["t.jsonl"], []),
    ("a text grid and a trace under one name by two paths are refused",
     RUNNER, "--dir {e} --steps 3 --trace {e}/folder/../t.jsonl --text {e}/t.jsonl", None,
     1, "is also the trace", ["t.jsonl"], []),
    ("a save over a read-only scenario is refused on the prompt row",
     RUNNER, "--dir {e} --steps 6 --keys {e}/save.keys --text {e}/g.txt", None,
     0, "", [], ["ro.sub"], "ro.sub: read-only"),
    ("a save over the trace being written is refused on the prompt row",
     RUNNER, "--dir {e} --steps 6 --keys {e}/savet.keys --trace {e}/t.sub --text {e}/g.txt", None,
     0, "", [], [], "t.sub is the trace"),
    ("a page over a read-only file is refused",
     REPORT, "{e}/ro.sub -o {e}/ro.sub.pdf", None,
     1, "read-only", [], ["ro.sub.pdf"]),
    ("an export onto its own seafloor is refused",
     EXPORT, "{e}/oc.sub {e}/oc.sub", None,
     1, "oc.sub", [], ["oc.sub"]),
    ("an export onto the seafloor through a link is refused",
     EXPORT, "{e}/oc.sub {e}/oclink.tif", None,
     1, "oc.sub", [], ["oc.sub"]),
]


class OutputFaults(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="bathysim-outputs-")
        self.fx = Fixture(self.root)
        os.symlink("oc.sub", self.fx.path("oclink.tif"))

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_program(self, program, args, limit=None, **kw):
        argv = [program] + [a.format(e=self.fx.e) for a in args.split()]
        return subprocess.run(argv, capture_output=True, text=True, timeout=120,
                              preexec_fn=limited(limit) if limit else None, **kw)

    def test_faults(self):
        for what, program, args, limit, status, message, absent, kept, *grid in CASES:
            with self.subTest(what):
                if not program:
                    self.skipTest("no bathysim-export in this build")
                self.tearDown()
                self.setUp()
                done = self.run_program(program, args, limit)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr)
                for name in absent:
                    self.assertFalse(os.path.lexists(self.fx.path(name)), name + " was left")
                for name in kept:
                    self.assertEqual(content(self.fx.path(name)), self.fx.before[name], name + " changed")
                temporaries = [n for n in os.listdir(self.fx.e) if ".bathysim-tmp-" in n]
                self.assertEqual(temporaries, [])
                if grid:
                    self.assertIn(grid[0], content(self.fx.path("g.txt")).decode())
                if "noscen" in args and status == 0:
                    self.assertIn("default sea", done.stderr)

    def test_a_link_is_replaced_and_its_target_kept(self):
        self.assertEqual(self.run_program(RUNNER, "--dir {e} --steps 20 --trace {e}/t.jsonl").returncode, 0)
        rows = [(RUNNER, "--dir {e} --steps 3 --trace {e}/link.jsonl", "link.jsonl"),
                (RUNNER, "--dir {e} --steps 3 --text {e}/link.txt", "link.txt"),
                (REPORT, "{e}/t.jsonl -o {e}/link.svg", "link.svg"),
                (EXPORT, "{e}/oc.sub {e}/link.tif", "link.tif")]
        for program, args, link in rows:
            with self.subTest(args):
                if not program:
                    self.skipTest("not in this build")
                os.symlink("target.txt", self.fx.path(link))
                done = self.run_program(program, args)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(content(self.fx.path("target.txt")), b"kept\n")
                self.assertFalse(os.path.islink(self.fx.path(link)))
                self.assertGreater(os.path.getsize(self.fx.path(link)), 100)

    def test_streams_are_written_through(self):
        # The standard output as a pipe, named three ways.
        for name in ("/dev/stdout", "/proc/self/fd/1", "{e}/out.link"):
            with self.subTest(name):
                if not os.path.lexists(self.fx.path("out.link")):
                    os.symlink("/dev/stdout", self.fx.path("out.link"))
                done = self.run_program(RUNNER, "--dir {e} --steps 5 --trace " + name)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout.count("\n"), 5)
        self.assertTrue(os.path.islink(self.fx.path("out.link")))
        # A named pipe, and both the trace and the text grid into it.
        fifo = self.fx.path("p")
        os.mkfifo(fifo)
        got = []
        reader = threading.Thread(target=lambda: got.append(content(fifo)))
        reader.start()
        done = self.run_program(RUNNER, "--dir {e} --steps 4 --trace {e}/p")
        reader.join(30)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(got[0].count(b"\n"), 4)
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))

    def test_a_page_or_a_geotiff_on_the_standard_output_keeps_it_to_itself(self):
        # Their words go to standard error, so the bytes on the pipe are the file alone.
        os.symlink("/dev/stdout", self.fx.path("page.pdf"))
        trace = self.fx.path("t.jsonl")
        self.assertEqual(self.run_program(RUNNER, "--dir {e} --steps 20 --trace " + trace).returncode, 0)
        rows = [(REPORT, "{e}/t.jsonl -o {e}/page.pdf", b"%PDF-", b"%%EOF\n", "duration"),
                (EXPORT, "{e}/oc.sub /dev/stdout", b"II*\0", None, "wrote /dev/stdout")]
        for program, args, head, tail, said in rows:
            with self.subTest(args):
                if not program:
                    self.skipTest("not in this build")
                done = subprocess.run([program] + [a.format(e=self.fx.e) for a in args.split()],
                                      capture_output=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(done.stdout.startswith(head))
                if tail:
                    self.assertTrue(done.stdout.endswith(tail))
                self.assertIn(said, done.stderr.decode())
        self.assertTrue(os.path.islink(self.fx.path("page.pdf")))

    def test_stale_temporaries_are_removed_at_start(self):
        # A killed writer's temporary goes; a running writer's, and files
        # that only look alike, stay. The runner cleans its folder at
        # start-up, the report and the export the folder of their output
        # before they write (the report here fails on its input: even so).
        self.fx.write("bad.jsonl", "not a trace\n")
        rows = [(RUNNER, "--dir {e} --steps 1", 0),
                (REPORT, "{e}/bad.jsonl -o {e}/page.pdf", 1),
                (EXPORT, "{e}/oc.sub {e}/oc.tif", 0)]
        for program, args, status in rows:
            with self.subTest(args):
                if not program:
                    self.skipTest("not in this build")
                stale = self.fx.path(f".mine.sub.bathysim-tmp-{GONE_PID}-0")
                live = self.fx.path(f".oc.sub.bathysim-tmp-{os.getpid()}-0")
                alike = self.fx.path(".notes.tmp-1-0")
                for name in (stale, live, alike):
                    with open(name, "w") as f:
                        f.write("part")
                done = self.run_program(program, args)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertFalse(os.path.exists(stale))
                self.assertTrue(os.path.exists(live))
                self.assertTrue(os.path.exists(alike))


if __name__ == "__main__":
    unittest.main()
