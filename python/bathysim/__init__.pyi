# Type stubs of the bathysim module.
from types import TracebackType
from os import PathLike
from typing import Iterator, Literal, NamedTuple, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

StepResult = Literal["ok", "waiting", "ended"]
class Field(NamedTuple):
    name: str
    type: Literal["float32", "float64", "int16", "str"]
    shape: tuple[int, ...]
    # also .unit and .meaning (str)

FieldInfo = Field
Value = float | int | str | npt.NDArray[np.generic]

PALETTE: tuple[tuple[int, int, int], ...]

class Error(RuntimeError):
    status: str

class State:
    fields: list[FieldInfo]
    def __getitem__(self, name: str) -> Value: ...
    def __contains__(self, name: object) -> bool: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[str]: ...
    def keys(self) -> list[str]: ...

class Contact:
    signature: float
    north: float
    east: float
    speed: float
    depth: float
    heading: float
    def __init__(self, **items: float) -> None: ...

class Scenario:
    name: str
    warning: str
    random_seed: float
    seafloor_name: str
    north: float
    east: float
    heading: float
    depth: float
    speed: float
    fore_trim: float
    aft_trim: float
    ballast_mass: float
    spare_value: float
    sea_state: float
    layer1_depth: float
    layer2_depth: float
    left_pod_power: float
    centre_pod_power: float
    right_pod_power: float
    horizontal_speed: float
    vertical_speed: float
    met_hours: float
    met_minutes: float
    met_seconds: float
    contacts: list[Contact]
    def __init__(self, name: str = "scenario", **items: object) -> None: ...
    @classmethod
    def read(cls, path: Union[str, PathLike[str]]) -> "Scenario": ...
    @classmethod
    def load(cls, name: str = "setup", data_dir: Optional[str] = None) -> "Scenario": ...
    def text(self) -> str: ...
    def write(self, path: Union[str, PathLike[str]]) -> None: ...
    def copy(self) -> "Scenario": ...

class Sim:
    def __init__(self, scenario: Union[str, Scenario, None] = None, data_dir: Optional[str] = None,
                 trace: Optional[str] = None, record: Optional[str] = None,
                 replay: Optional[str] = None, keys: Optional[str] = None) -> None: ...
    def press(self, key: str) -> None: ...
    def step(self, n: int = 1) -> StepResult: ...
    def run(self, steps: int, fields: Sequence[str]) -> dict[str, npt.NDArray[np.generic]]: ...
    def close(self) -> None: ...
    def save(self, name: str) -> None: ...
    def frame(self) -> npt.NDArray[np.uint8]: ...
    def rgb(self) -> npt.NDArray[np.uint8]: ...
    def text(self) -> str: ...
    @property
    def steps(self) -> int: ...
    @property
    def waiting(self) -> bool: ...
    @property
    def ended(self) -> bool: ...
    @property
    def exit_status(self) -> int: ...
    @property
    def replay_steps(self) -> int: ...
    @property
    def state(self) -> State: ...
    def __enter__(self) -> "Sim": ...
    def __exit__(self, kind: Optional[type[BaseException]], value: Optional[BaseException],
                 traceback: Optional[TracebackType]) -> bool: ...

def fields() -> list[FieldInfo]: ...
def version() -> str: ...
def replay(path: str, data_dir: Optional[str] = None, trace: Optional[str] = None,
           steps: Optional[int] = None, scenario: Optional[str] = None) -> Sim: ...
