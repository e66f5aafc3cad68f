"""bathysim-report INPUT -o dive.png|dive.svg|dive.pdf [--seafloor FILE]
[--title TEXT] [--json]: the pictures and figures of a dive."""
import argparse
import os
import sys
import tempfile

from . import inputs, seafloor, summary, trace
from .lines import TraceError

FORMATS = (".png", ".svg", ".pdf")


def _arguments(argv):
    parser = argparse.ArgumentParser(
        prog="bathysim-report",
        description="Draw the report of a dive from its state trace or its recording.")
    parser.add_argument("input", help="state trace (JSON Lines) or recording (key script)")
    parser.add_argument("-o", "--output", required=True, help="dive.png, dive.svg or dive.pdf")
    parser.add_argument("--seafloor", help="seafloor file (default: the one the trace names)")
    parser.add_argument("--title", help="title of the page")
    parser.add_argument("--json", action="store_true",
                        help="print the summary as one JSON object")
    parser.add_argument("--track-colour", choices=("time", "depth"), default="time",
                        help="colour the track by mission time or by depth")
    args = parser.parse_args(argv)
    if not args.output.lower().endswith(FORMATS):
        parser.error("the output must end in .png, .svg or .pdf")
    return args


def _seafloor(args, header, input_path, program_dir):
    if args.seafloor:
        return seafloor.read_seafloor(args.seafloor)
    folders = [os.path.dirname(os.path.abspath(input_path)), os.getcwd(),
               os.path.join(program_dir, "..", "share", "bathysim")]
    found = seafloor.find_seafloor(header["seafloor_name"], folders)
    if found is None:
        sys.stderr.write(f"bathysim-report: {header['seafloor_name']}.sub not found; "
                         "drawing without the seafloor relief\n")
        return None
    return seafloor.read_seafloor(found)


def run(argv, program_dir):
    args = _arguments(argv)
    from . import page  # matplotlib is loaded only once the options are good
    with tempfile.TemporaryDirectory(prefix="bathysim-report-") as work:
        path = args.input
        if inputs.kind(path) == "recording":
            path = inputs.run_recording(path, program_dir, work)
        header = trace.layout_of(path).header
        try:
            floor = _seafloor(args, header, args.input, program_dir)
        except (ValueError, OSError) as error:
            raise TraceError(str(error)) from None
        dive = trace.read(path, floor.region if floor is not None else None)
        figures = summary.figures(dive)
        title = args.title or f"Dive report: {dive.header['scenario_name']}"
        page.write(page.make(dive, floor, figures, title, args.track_colour), args.output)
    sys.stdout.write(summary.as_json(figures) + "\n" if args.json else summary.text(figures))
    return 0


def main(argv, program_dir):
    try:
        return run(argv, program_dir)
    except TraceError as error:
        sys.stderr.write(f"bathysim-report: {error}\n")
        return 1
