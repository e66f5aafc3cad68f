"""Field: one field of the state record as bathysim.fields() lists it."""
from collections import namedtuple


class Field(namedtuple("Field", "name type shape")):
    """(name, type, shape) of a state field, with .unit and .meaning.

    unit: the unit of the values as the record holds them, and the panel's
    own where it shows another ("rad, 0 north, clockwise (panel: degrees,
    x 57.29578)"); "" for a plain number, "text" for a string.
    meaning: what the field is, in a sentence.
    """

    def __new__(cls, name, type, shape, unit="", meaning=""):
        self = super().__new__(cls, name, type, shape)
        self.unit = unit
        self.meaning = meaning
        return self
