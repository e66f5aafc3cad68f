"""bathysim-report INPUT [-o dive.png|dive.svg|dive.pdf] [--json]
[--seafloor FILE] [--title TEXT] [--steps N]: the pictures and figures of a
dive; with --json and no -o the summary alone. --version: the version."""
import argparse
import os
import signal
import sys

from . import inputs, names, output, scratch, seafloor, summary, trace
from .version import VERSION
from .lines import TraceError

FORMATS = (".png", ".svg", ".pdf")
STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
LONG_REPLAY_STEPS = 10_000_000


class Stopped(Exception):
    """A signal asked the report to stop."""

    def __init__(self, number):
        super().__init__(signal.Signals(number).name)
        self.number = number


def _stop(number, frame):
    for other in STOP_SIGNALS:
        signal.signal(other, signal.SIG_IGN)  # the clean-up is not cut short
    raise Stopped(number)


def _steps(text):
    try:
        steps = int(text)
    except ValueError:
        steps = 0
    if steps < 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not a number of steps (1 or more)")
    return steps


class _Once(argparse.Action):
    """An option that takes a value once: a second would silently take the
    place of the first."""

    def __call__(self, parser, namespace, values, option_string=None):
        if getattr(self, "given", False):
            parser.error(f"{option_string} is given twice")
        self.given = True
        setattr(namespace, self.dest, values)


def _arguments(argv):
    parser = argparse.ArgumentParser(
        prog="bathysim-report",
        description="Draw the report of a dive from its state trace or its recording; "
                    "with --json and no -o, print the summary alone.")
    parser.add_argument("input", help="state trace (JSON Lines) or recording (key script)")
    parser.add_argument("-o", "--output", action=_Once, help="dive.png, dive.svg or dive.pdf")
    parser.add_argument("--seafloor", action=_Once, help="seafloor file (default: the one the trace names)")
    parser.add_argument("--title", action=_Once, help="title of the page")
    parser.add_argument("--json", action="store_true",
                        help="print the summary as one JSON object")
    parser.add_argument("--steps", type=_steps, metavar="N", action=_Once,
                        help="replay a key script for N steps (instead of its end line)")
    parser.add_argument("--track-colour", choices=("time", "depth"), default="time", action=_Once,
                        help="colour the track by mission time or by depth")
    parser.add_argument("--version", action="version",
                        version=f"bathysim-report (bathysim) {VERSION}",
                        help="print the version of bathysim and end")
    args = parser.parse_args(argv)
    # An empty name (an unset variable) is no file, nor the lack of one.
    for name, value in (("the input", args.input), ("--seafloor", args.seafloor),
                        ("-o", args.output)):
        if value == "":
            parser.error(f"{name} needs a file name, not an empty one")
    if args.output is None and not args.json:
        parser.error("give -o dive.png|dive.svg|dive.pdf for the page, or --json for the "
                     "summary alone")
    if args.output is not None and not args.output.lower().endswith(FORMATS):
        parser.error("the output must end in .png, .svg or .pdf")
    return args


def _seafloor(args, header, program_dir):
    if args.seafloor:
        path = args.seafloor
    else:
        folders = [os.path.dirname(os.path.abspath(args.input)), os.getcwd(),
                   os.path.join(program_dir, "..", "share", "bathysim")]
        path = seafloor.find_seafloor(header["seafloor_name"], folders)
        if path is None:
            sys.stderr.write(f"bathysim-report: {names.printable(header['seafloor_name'])}.sub not found; "
                             "drawing without the seafloor relief\n")
            return None
    try:
        return seafloor.read_seafloor(path)
    except (ValueError, OSError) as error:
        raise TraceError(str(error)) from None


def _read_trace(args, program_dir):
    """(digested trace, seafloor or None) of the trace or the replayed recording."""
    if inputs.kind(args.input) == "trace":
        if args.steps is not None:
            raise TraceError(f"{args.input}: --steps is for a recording (key script), "
                             "not a trace")
        header = trace.layout_of(args.input).header
        floor = _seafloor(args, header, program_dir)
        return trace.read(args.input, floor.region if floor is not None else None), floor
    replay_plan = inputs.plan(args.input, args.steps)
    warning = inputs.what_was_taken(args.input, replay_plan)
    if warning:
        sys.stderr.write(f"bathysim-report: {names.printable(warning)}\n")
    if replay_plan.steps > LONG_REPLAY_STEPS:
        sys.stderr.write(f"bathysim-report: {args.input}: replaying {replay_plan.steps} steps, "
                         "read as they come (nothing is stored); Ctrl+C stops it\n")
    found = {}

    def region_for(header):
        found["floor"] = _seafloor(args, header, program_dir)
        return found["floor"].region if found["floor"] is not None else None

    with scratch.folder() as work:
        replay = inputs.Replay(args.input, program_dir, work, replay_plan.steps)
        try:
            try:
                dive = trace.read_stream(replay.stream, args.input, replay_plan.steps,
                                         region_for)
            except TraceError:
                replay.raise_failure()
                raise
            replay.raise_failure(wait=True)
        finally:
            replay.stop()
    return dive, found.get("floor")


def run(argv, program_dir):
    args = _arguments(argv)
    if args.output is not None:
        output.check(args.output, args.input, args.seafloor)
    dive, floor = _read_trace(args, program_dir)
    figures = summary.figures(dive)
    if args.output is not None:
        from . import page  # matplotlib is loaded only when a page is drawn
        title = args.title or f"Dive report: {names.printable(dive.header['scenario_name'])}"
        fig = page.make(dive, floor, figures, title, args.track_colour)
        output.write(args.output, page.render(fig, args.output))
    # A page written to the standard output keeps it to itself.
    shown = sys.stderr if args.output is not None and output.is_standard_output(args.output) \
        else sys.stdout
    shown.write(summary.as_json(figures) + "\n" if args.json else summary.text(figures))
    return 0


def main(argv, program_dir):
    previous = {number: signal.signal(number, _stop) for number in STOP_SIGNALS}
    try:
        return run(argv, program_dir)
    except TraceError as error:
        sys.stderr.write(f"bathysim-report: {names.printable(error)}\n")
        return 1
    except MemoryError:
        sys.stderr.write(f"bathysim-report: out of memory reading {argv[0] if argv else 'the input'}\n")
        return 1
    except Stopped as stop:
        sys.stderr.write(f"bathysim-report: stopped by {stop}; nothing written, "
                         "nothing left running\n")
        return 128 + stop.number
    finally:
        for number, handler in previous.items():
            signal.signal(number, handler)
