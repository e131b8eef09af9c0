#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs them on their seed corpora.
#
#   bash tools/fuzz.sh TARGET SECONDS   one target, e.g. tools/fuzz.sh fuzz_store 600
#   bash tools/fuzz.sh all SECONDS      every target in turn, SECONDS each
#   bash tools/fuzz.sh ci SECONDS       every target, as many at once as there are cores
#   bash tools/fuzz.sh list             the target names
#
# Each run prints one line "fuzz TARGET: <runs> runs in <s> s (<c> CPU-s), <n> findings"
# (CPU time of all the target's threads) and exits
# with status 1 when a target found anything; the reproducer is then kept in
# build/fuzz/findings/TARGET/ (copy it to fuzz/corpus/TARGET/ once the fault is fixed,
# so it stays a regression seed). The working corpus grows in build/fuzz/corpus/TARGET/
# from the seeds: the repository's fixtures and fuzz/corpus/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
targets=(fuzz_table fuzz_edition fuzz_map_template fuzz_screen_design fuzz_symbol_sheet
         fuzz_store fuzz_script)

if [ "${1:-}" = list ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
what=$1 seconds=$2
case " ${targets[*]} all ci " in
  *" $what "*) ;;
  *) echo "fuzz.sh: no target $what (see tools/fuzz.sh list)" >&2; exit 2 ;;
esac

bash tools/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${GEOQUIZ_JOBS:-$(nproc)}"
build=$root/build/fuzz

# Seeds: the files of the repository each parser reads in the program.
seed() {
  local target=$1 dir=$build/corpus/$1
  mkdir -p "$dir"
  [ -d "fuzz/corpus/$target" ] && cp -n fuzz/corpus/"$target"/* "$dir"/ 2>/dev/null || true
  case $target in
    fuzz_table) for f in tests/fixtures/*/*.csv assets/strings/*.csv; do
        cp -n "$f" "$dir/$(echo "$f" | tr / _)"; done ;;
    fuzz_edition) for ed in tests/fixtures/states tests/fixtures/noshields tests/fixtures/cantons \
                             tests/fixtures/countries; do
        out="$dir/$(basename "$ed").image"
        [ -f "$out" ] && continue
        for f in "$ed"/*; do printf '\n--- %s\n' "$(basename "$f")"; cat "$f"; done > "$out"
      done ;;
    fuzz_map_template) for f in tests/fixtures/*/fx_Map.json tests/fixtures/*/fx_M9.json \
                                editions/canada/ca_Map.json; do
        cp -n "$f" "$dir/$(echo "$f" | tr / _)"; done ;;
    fuzz_screen_design) for f in assets/screen/GameScreen.json tests/fixtures/scenes/*.json; do
        cp -n "$f" "$dir/$(echo "$f" | tr / _)"; done ;;
    fuzz_symbol_sheet) for f in tests/fixtures/*/*.symbols.json editions/*/*.symbols.json \
                                assets/screen/*.symbols.json; do
        [ -f "$f" ] && cp -n "$f" "$dir/$(echo "$f" | tr / _)"; done ;;
    fuzz_store) printf '%s' '{"version": 1, "values": {}}' > "$dir/empty.json" ;;
    fuzz_script) for f in tools/screens/*.script tests/app/driver/scripts/*.script; do
        [ -f "$f" ] && cp -n "$f" "$dir/$(echo "$f" | tr / _)"; done ;;
  esac
}

dict_of() {
  case $1 in
    fuzz_table) echo "$root/fuzz/dict/csv.dict" ;;
    fuzz_script) echo "$root/fuzz/dict/script.dict" ;;
    fuzz_edition) echo "$root/fuzz/dict/csv.dict" ;;
    *) echo "$root/fuzz/dict/json.dict" ;;
  esac
}

# Runs one target for the given seconds; prints the summary line.
run() {
  local target=$1 secs=$2
  seed "$target"
  local work=$build/work/$target findings=$build/findings/$target
  mkdir -p "$work" "$findings"
  local maxlen=65536
  [ "$target" = fuzz_edition ] && maxlen=400000
  local log=$work/last.log
  local status=0
  local cpu
  local TIMEFORMAT='%U %S'
  cpu=$( { time (cd "$work" && GEOQUIZ_FUZZ_SCRATCH=$work/scratch \
     "$build/fuzz/$target" "$build/corpus/$target" -max_total_time="$secs" \
       -dict="$(dict_of "$target")" -max_len=$maxlen -timeout=20 -rss_limit_mb=2560 \
       -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1) || echo "status $?" >"$work/status"; } 2>&1 )
  [ -f "$work/status" ] && status=1 && rm -f "$work/status"
  cpu=$(echo "$cpu" | tail -n 1 | awk '{ printf "%.0f", $1 + $2 }')
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  local found
  found=$(find "$findings" -type f | wc -l)
  rm -rf "$work/scratch"
  echo "fuzz $target: ${runs:-0} runs in $secs s ($cpu CPU-s), $found findings"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    tail -n 40 "$log" >&2
    return 1
  fi
}

failed=0
case $what in
  all) for t in "${targets[@]}"; do run "$t" "$seconds" || failed=1; done ;;
  ci)
    # As many targets at once as there are cores: each still gets SECONDS of one core.
    slots=${GEOQUIZ_FUZZ_SLOTS:-$(nproc)}
    pids=()
    for t in "${targets[@]}"; do
      run "$t" "$seconds" & pids+=($!)
      while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do sleep 1; done
    done
    for p in "${pids[@]}"; do wait "$p" || failed=1; done ;;
  *) run "$what" "$seconds" || failed=1 ;;
esac
exit $failed
