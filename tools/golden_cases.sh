# The golden cases of tests/golden/cases.cmake (source this file; run from
# the top of the tree): golden_cases prints one "name steps scenario" line
# a case, the scenario empty when the case has none.
golden_cases() {
  local kw name steps scenario
  while read -r kw name steps scenario _; do
    [ "$kw" = "bathysim_golden(" ] || continue
    printf '%s %s %s\n' "$name" "${steps%)}" "${scenario%)}"
  done < <(sed -e 's/bathysim_golden(/bathysim_golden( /' tests/golden/cases.cmake)
}
