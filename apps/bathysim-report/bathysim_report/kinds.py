"""Contact kinds by their radiated-power signature, and their colours."""
import numpy as np

CRUISER = np.float32(8.7e-05)
WANDERER = np.float32(8.8e-05)
VENT = np.float32(7e-05)

COLOURS = {"cruiser": "tab:red", "wanderer": "tab:orange", "vent": "tab:purple",
           "source": "tab:green", "obstacle": "0.35"}


def kind(signature):
    s = np.float32(signature)
    if s == CRUISER:
        return "cruiser"
    if s == WANDERER:
        return "wanderer"
    if s == VENT:
        return "vent"
    if s < 0:
        return "obstacle"
    return "source"
