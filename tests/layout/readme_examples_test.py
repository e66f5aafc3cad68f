"""The README's command examples run as printed, in the README's order,
after the build it names: every indented command line that starts one of
the built programs (build/bin/..., node build-web/..., PYTHONPATH=build/...)
or a tool of tools/, and every command of a built program quoted within a
line (`build/bin/bathysim-run --steps 400 ...`), run with bash in a folder that holds the clone's files
and this build as build/. A command holding a placeholder (FILE, [...],
a|b) is no example to run as printed; one whose input the reader is told
to fetch or write is passed over and named (loop.py), but for the import:
its contacts file is the one the README prints and its bathymetry grid a
small stand-in made with GDAL, a trench in GEBCO's cells and form.
Skipped outside a git work tree or without BATHYSIM_BUILD_DIR."""
import os
import re
import shlex
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
BUILD = os.environ.get("BATHYSIM_BUILD_DIR", "")
STARTS = re.compile(r"^(build/bin/bathysim-|node build-web/|PYTHONPATH=build/|tools/sound_spectrogram\.py )")
PLACEHOLDER = re.compile(r"\[|\||\b[A-Z]{3,}\b(?!=)")
QUOTED = re.compile(r"`(build/bin/bathysim-[a-z]+ [^`]+)`")
OUTPUT_OPTIONS = {"--trace", "--text", "--screenshot", "--audio", "-o", "--record"}


def commands():
    """(line number, command) of the README's indented command lines, a
    command continued with a backslash joined into one, and of the commands
    of built programs quoted within a line."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    found, i = [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("    ") and STARTS.match(line.strip()):
            start, text = i + 1, line.strip()
            while text.endswith("\\") and i + 1 < len(lines):
                i += 1
                text = text[:-1].rstrip() + " " + lines[i].strip()
            found.append((start, text.split("  #")[0].strip()))
        else:
            found += [(i + 1, quoted) for quoted in QUOTED.findall(line)]
        i += 1
    return found


def inputs(command):
    """The files a command reads: its arguments that name a file, but the
    outputs it writes, and the runner's --scenario NAME that is not shipped
    (the importer's --scenario is an output)."""
    words = shlex.split(command)
    named = []
    runner = "bathysim-run" in words[0]
    for before, word in zip([""] + words, words):
        if runner and before == "--scenario" and not os.path.exists(os.path.join(ROOT, "data", word + ".sub")):
            named.append(word + ".sub")
        if before in OUTPUT_OPTIONS or word.startswith("-") or "=" in word:
            continue
        if re.search(r"\.(nc|tif|csv|py|keys|jsonl|wav|sub)$", word):
            named.append(word)
    return named


def printed_file(name):
    """The lines of the README's indented block that opens with `# NAME`."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = next(i for i, line in enumerate(lines) if line.strip() == f"# {name}")
    indent = lines[start][:len(lines[start]) - len(lines[start].lstrip())]
    block = []
    for line in lines[start:]:
        if not line.startswith(indent):
            break
        block.append(line[len(indent):])
    return "\n".join(block) + "\n"


def write_import_inputs(folder):
    """The import example's inputs: the README's contacts file, and for the
    grid the reader fetches a box of 0.8 degrees around the example's centre
    in 1/240-degree cells as NetCDF elevations, a bowl from 4000 m down to
    about 10900 m. Nothing without the importer, or GDAL's Python module
    and its netCDF driver."""
    if not os.path.exists(os.path.join(BUILD, "bin", "bathysim-import")):
        return
    try:
        from osgeo import gdal, osr
        import numpy
    except ImportError:
        return
    netcdf = gdal.GetDriverByName("netCDF")
    if netcdf is None:
        return
    with open(os.path.join(folder, "mariana.csv"), "w", encoding="utf-8") as f:
        f.write(printed_file("mariana.csv"))
    cells = 192
    grid = gdal.GetDriverByName("MEM").Create("", cells, cells, 1, gdal.GDT_Int16)
    grid.SetGeoTransform([141.8, 1 / 240, 0, 11.75, 0, -1 / 240])
    wgs84 = osr.SpatialReference()
    wgs84.ImportFromEPSG(4326)
    grid.SetProjection(wgs84.ExportToWkt())
    rows, columns = numpy.mgrid[0:cells, 0:cells]
    latitude, longitude = 11.75 - (rows + 0.5) / 240, 141.8 + (columns + 0.5) / 240
    bowl = numpy.exp(-((latitude - 11.35) ** 2 + (longitude - 142.2) ** 2) / 0.02)
    grid.GetRasterBand(1).WriteArray((-4000 - 6900 * bowl).astype(numpy.int16))
    netcdf.CreateCopy(os.path.join(folder, "gebco_mariana.nc"), grid)


class ReadmeExamples(unittest.TestCase):
    def test_every_command_example_runs_as_printed(self):
        if not BUILD or not os.path.isdir(os.path.join(BUILD, "bin")):
            self.skipTest("no build (BATHYSIM_BUILD_DIR)")
        with tempfile.TemporaryDirectory() as folder:
            for name in os.listdir(ROOT):
                if name not in ("build", ".git") and not name.startswith("build-"):
                    os.symlink(os.path.join(os.path.abspath(ROOT), name), os.path.join(folder, name))
            os.symlink(os.path.abspath(BUILD), os.path.join(folder, "build"))
            write_import_inputs(folder)
            ran, passed_over = 0, []
            for number, command in commands():
                if PLACEHOLDER.search(command):
                    continue
                if command.startswith("node build-web/") and not os.path.isdir(os.path.join(ROOT, "build-web")):
                    passed_over.append(f"{number}: no web build")
                    continue
                missing = [f for f in inputs(command) if not os.path.exists(os.path.join(folder, f))]
                if missing:
                    passed_over.append(f"{number}: needs {', '.join(missing)}")
                    continue
                with self.subTest(line=number, command=command):
                    done = subprocess.run(["bash", "-c", command], cwd=folder, capture_output=True,
                                          text=True, timeout=600)
                    self.assertEqual(done.returncode, 0, f"README line {number}: {command}\n{done.stderr}")
                ran += 1
            print(f"ran {ran} examples; passed over {passed_over}")
            self.assertGreaterEqual(ran, 4)


if __name__ == "__main__":
    unittest.main()
