#!/usr/bin/python3
"""Prints the README's table of the state fields (section "The state
fields") from the library's own field table, through bathysim.fields():
name, type and shape, unit, meaning. A test fails when the README's table
differs from what this prints, so a field added, or a unit changed, is
a change here too.

    PYTHONPATH=build/python /usr/bin/python3 tools/field_list.py
"""
import bathysim


def kind(field):
    """The type, with the array's shape: "float32", "float32 x 15", "float32 x 15 x 4"."""
    return " x ".join([field.type] + [str(extent) for extent in field.shape])


def table():
    lines = ["| field | type | unit | meaning |", "|---|---|---|---|"]
    for field in bathysim.fields():
        lines.append(f"| `{field.name}` | {kind(field)} | {field.unit} | {field.meaning} |")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    print(table(), end="")
