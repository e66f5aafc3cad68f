"""bathysim: the submersible simulator from Python.

    import bathysim
    with bathysim.Sim() as sim:           # the default sea, start-up done
        sim.press("Enter")                # both side pods full ahead
        sim.step(100)
        print(sim.state["depth"], sim.steps)

Sim runs the simulator's own start-up, main cycle, commands and step on
the headless runner's virtual clock (a quarter second a step); keys are
key-script names. sim.frame() is the live screen as numpy palette indices,
sim.run(steps, fields) a columnar trace of many steps run in C++.
bathysim.fields() gives every field's unit and meaning; bathysim.Scenario
builds a scenario in code (Sim(scenario=...)). Every failure is a
bathysim.Error.
"""
from ._bathysim import PALETTE, Batch, Error, Sim, Snapshot, State, fields, version
from ._field import Field
from .scenario import Contact, Scenario

# PALETTE: the 16 colours of the screen as (red, green, blue), from the library.
__all__ = ["Batch", "Contact", "Error", "Field", "Scenario", "Sim", "Snapshot", "State", "fields", "replay",
           "version", "PALETTE"]


def replay(path, data_dir=None, trace=None, steps=None, scenario=None):
    """Plays the recording at `path` (made by bathysim --record or Sim(record=...)).

    Its keys come at their recorded steps; the run goes to the step at which
    the session ended (or `steps`, if given) and the Sim is returned there,
    open, for its state and frame or more steps. As bathysim-run --replay.
    """
    sim = Sim(scenario=scenario, data_dir=data_dir, trace=trace, replay=path)
    target = sim.replay_steps if steps is None else steps
    if target > sim.steps:
        sim.step(target - sim.steps)
    return sim
