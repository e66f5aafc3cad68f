# The golden cases: name, steps[, scenario]. Each may have <name>.keys.
