#!/usr/bin/env bash
# Builds the optimised tree with the benchmarks (build-bench) and runs every
# benchmark ROUNDS times (default 5), ours and the peers (whiptail, dialog, cat)
# in the same round, one after the other, so that a busy machine weighs on both.
# Prints the tables of BENCHMARKS.md: every figure's median and range over the
# rounds, its goal and whether the median meets it, with the date and the load.
#
#   bench/run.sh [ROUNDS]        (JOBS=n for the build, default 8)
#   bench/run.sh --tables        the tables of the last run again (its figures are
#                                kept in build-bench/figures.txt)
#
# The peers are Debian's whiptail and dialog (apt-get install -y whiptail dialog),
# for comparison only; their rows are left out when they are not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
tables_only=0
if [[ ${1:-} == --tables ]]; then
  tables_only=1
  shift
fi
rounds=${1:-5}
jobs=${JOBS:-8}
build=build-bench
figures="$build/figures.txt"
run="$build/run.txt"  # the date, the rounds and the load of the last run

work=$(mktemp -d /tmp/verdano-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
load() { cut -d' ' -f1 /proc/loadavg; }

# Google Benchmark's CSV rows as figures: group, a figure name from the row's
# name, and either its bytes per second in MB/s or its time in ns.
google() {
  local group=$1 kind=$2
  shift 2
  "$@" --benchmark_format=csv 2>/dev/null | awk -F, -v group="$group" -v kind="$kind" '
    NR > 1 && $1 != "" {
      name = $1; gsub(/"/, "", name); sub(/^BM_/, "", name)
      if (kind == "rate") { if ($6 != "") printf "FIGURE|%s|%s: MB/s|verdano|%g\n", group, name, $6 / 1e6 }
      else printf "FIGURE|%s|%s: ns|verdano|%g\n", group, name, ($5 == "ns" ? $3 : $5 == "us" ? $3 * 1e3 : $3 * 1e6)
    }'
}

# pathcheck_bench's table rows as figures.
pathcheck() {
  "$@" | awk -F'|' '$2 ~ /^ *[0-9]+ *$/ {
    q = $2 + 0
    printf "FIGURE|pathcheck|check s (slowest) at %d questions|verdano-lib|%g\n", q, $4
    printf "FIGURE|pathcheck|check peak KiB at %d questions|verdano-lib|%g\n", q, $6
    printf "FIGURE|pathcheck|checks given up at %d questions|verdano-lib|%g\n", q, $8
    printf "FIGURE|pathcheck|test s at %d questions|verdano-lib|%g\n", q, $9
  }'
}

if ((tables_only == 0)); then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVERDANO_BENCH=ON >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  : >"$figures"
  loads=()
  started=$(date -u '+%Y-%m-%d %H:%M UTC')
  for ((round = 1; round <= rounds; ++round)); do
    loads+=("$(load)")
    echo "round $round of $rounds (load $(load))" >&2
    {
      "$build/bench/terminal_bench"
      "$build/bench/handover_bench"
      "$build/bench/document_bench"
      "$build/bench/render_bench"
      google writer rate "$build/bench/writer_bench"
      google screen time "$build/bench/screen_bench"
      google segcode rate "$build/bench/segcode_bench"
      pathcheck "$build/bench/pathcheck_bench"
    } 2>/dev/null | grep '^FIGURE|' >>"$figures" || true
    loads+=("$(load)")
  done
  echo "Release build, $(nproc) cores, $started; $rounds rounds; load average (1 min) from" \
    "$(printf '%s\n' "${loads[@]}" | sort -n | head -1) to" \
    "$(printf '%s\n' "${loads[@]}" | sort -n | tail -1)." >"$run"
fi

# Goals: figure key (group|figure|program), <= or >=, then a number or
# FACTOR*KEY[+NUMBER], a multiple of another figure's median in the same run.
goals="$work/goals"
cat >"$goals" <<'EOF'
terminal|typed character: bytes|verdano	<=	1*terminal|typed character: bytes|whiptail
terminal|bar move: bytes per changed cell|verdano	<=	1*terminal|bar move: bytes per changed cell|whiptail
terminal|radio move: bytes per changed cell|verdano	<=	1*terminal|radio move: bytes per changed cell|whiptail
terminal|first frame bytes / least|verdano	<=	1.1
terminal|first frame bytes|verdano	<=	5500
terminal|exec to first frame: ms (median of 7)|verdano	<=	1*terminal|exec to first frame: ms (median of 7)|dialog
terminal|exec to first frame: ms (median of 7)|verdano	<=	1*terminal|exec to first frame: ms (median of 7)|whiptail
terminal|peak memory at the menu: KiB|verdano	<=	8192
handover|main program to the first question: ms|verdano	<=	2*terminal|exec to first frame: ms (median of 7)|dialog
handover|last answer to the mode menu, small: ms|verdano	<=	50
handover|last answer to the mode menu, 26 MB: ms|verdano	<=	150
memory|peak KiB, main program at the category menu|verdano	<=	8192
memory|peak KiB, interview at its first question|verdano	<=	8192
memory|peak KiB, document program at the mode menu, small|verdano	<=	8192
memory|peak KiB, document program at the mode menu, 26 MB|verdano	<=	8192
preview|End: ms|verdano	<=	2
document|start and prepare s at 10 pages|verdano	<=	0.05
document|start and prepare s at 100 pages|verdano	<=	0.05
document|prepare MB/s at 1000 pages|verdano	>=	150
document|prepare MB/s at 10000 pages|verdano	>=	250
document|disk format 1 write s at 10 pages|verdano	<=	0.05
document|disk format 2 write s at 10 pages|verdano	<=	0.05
document|disk format 1 write s at 100 pages|verdano	<=	0.05
document|disk format 2 write s at 100 pages|verdano	<=	0.05
document|disk format 1 write s at 1000 pages|verdano	<=	2*render|disk format 1 at 1000 pages: s|verdano-lib+0.01
document|disk format 2 write s at 1000 pages|verdano	<=	2*render|disk format 2 at 1000 pages: s|verdano-lib+0.01
document|disk format 1 write s at 10000 pages|verdano	<=	2*render|disk format 1 at 10000 pages: s|verdano-lib+0.01
document|disk format 2 write s at 10000 pages|verdano	<=	2*render|disk format 2 at 10000 pages: s|verdano-lib+0.01
render|start-up s|verdano-lib	<=	0.005
EOF
# Every key of the preview: no slower than dialog's, at most 64 KiB read.
for key in End PgUp Home PgDn Down Up; do
  printf 'preview|%s: ms|verdano\t<=\t1*preview|%s: ms|dialog\n' "$key" "$key"
  printf 'preview|%s: KiB read|verdano\t<=\t64\n' "$key"
done >>"$goals"
# Every other figure of ours by its kind: rates of output, sizes of memory and
# the render times of the short documents.
awk -F'|' '$4 != "dialog" && $4 != "whiptail" && $4 != "cat" { print $2 "|" $3 "|" $4 }' "$figures" |
  sort -u | while IFS= read -r key; do
    grep -qF "$key	" "$goals" && continue
    case "$key" in
      pathcheck*"check s"*) echo "$key	<=	1" ;;
      pathcheck*"peak KiB"*) echo "$key	<=	65536" ;;
      pathcheck*"given up"*) echo "$key	<=	0" ;;
      pathcheck*"test s"*) echo "$key	<=	0.05" ;;
      # About 6 MB and 58 MB of each output: at least 250 MB/s; the sizes between
      # and beyond at least 150.
      "render|preview at 1000 pages ("* | "render|preview at 10000 pages ("* | \
        "render|disk format "?" at 2000 pages ("* | "render|disk format "?" at 20000 pages ("*)
        echo "$key	>=	250" ;;
      render*"MB/s|"*) echo "$key	>=	150" ;;
      writer*"MB/s|"*) echo "$key	>=	250" ;;
      segcode*"MB/s|"*) echo "$key	>=	250" ;;
      *"peak KiB|"* | *"peak KiB"*) echo "$key	<=	8192" ;;
      render*" at 10 pages: s|"* | render*" at 100 pages: s|"*) echo "$key	<=	0.01" ;;
      render*": s|"*) echo "$key	<=	1" ;;
      screen*": ns|"*) echo "$key	<=	2000" ;;
      *) echo "$key	(none)	" ;;
    esac
  done >>"$goals"

cat "$run"
echo
awk -F'|' -v goalsFile="$goals" '
  function median(key,   n, i, j, t, v) {
    n = count[key]
    for (i = 1; i <= n; ++i) v[i] = values[key, i]
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    lo[key] = v[1]; hi[key] = v[n]
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  function show(x) { return x >= 100 ? sprintf("%.0f", x) : x >= 10 ? sprintf("%.1f", x) : sprintf("%.3g", x) }
  FILENAME == goalsFile {
    split($0, g, "\t"); goalKey[++goals] = g[1]; goalOp[goals] = g[2]; goalRef[goals] = g[3]; next
  }
  {
    key = $2 "|" $3 "|" $4
    if (!(key in count)) {
      if (!($2 in groupAt)) groupName[groupAt[$2] = ++groups] = $2
      order[++keys] = key; group[key] = $2; fig[key] = $3; prog[key] = $4
    }
    values[key, ++count[key]] = $5 + 0
  }
  END {
    for (k = 1; k <= keys; ++k) med[order[k]] = median(order[k])
    # Each group once, in the order the groups first came.
    n = 0
    for (gi = 1; gi <= groups; ++gi) for (k = 1; k <= keys; ++k) if (group[order[k]] == groupName[gi]) sorted[++n] = order[k]
    for (k = 1; k <= keys; ++k) order[k] = sorted[k]
    missed = 0
    last = ""
    for (k = 1; k <= keys; ++k) {
      key = order[k]
      if (group[key] != last) {
        last = group[key]
        printf "\n### %s\n\n| figure | program | median | range | goal | met |\n|---|---|---:|---:|---|---|\n", last
      }
      goalText = ""; met = ""
      for (i = 1; i <= goals; ++i) {
        if (goalKey[i] != key || goalOp[i] == "(none)") continue
        ref = goalRef[i]; target = ref + 0; what = ref
        if (index(ref, "*") > 0) {
          factor = substr(ref, 1, index(ref, "*") - 1) + 0
          other = substr(ref, index(ref, "*") + 1); plus = 0
          if (match(other, /\+[0-9.]+$/)) { plus = substr(other, RSTART + 1) + 0; other = substr(other, 1, RSTART - 1) }
          if (!(other in med)) continue
          target = factor * med[other] + plus
          split(other, o, "|")
          what = (factor == 1 ? "" : factor " x ") o[3] (o[1] == group[key] ? "" : " (" o[2] ")") (plus ? " + " plus : "") " = " show(target)
        }
        ok = goalOp[i] == "<=" ? med[key] <= target : med[key] >= target
        goalText = goalText (goalText == "" ? "" : "; ") goalOp[i] " " what
        met = met (met == "" ? "" : ", ") (ok ? "yes" : "**no**")
        if (!ok) ++missed
      }
      if (prog[key] == "dialog" || prog[key] == "whiptail" || prog[key] == "cat") { goalText = "(peer)"; met = "" }
      printf "| %s | %s | %s | %s - %s | %s | %s |\n", fig[key], prog[key], show(med[key]), show(lo[key]), show(hi[key]), goalText, met
    }
    printf "\nGoals missed: %d\n", missed
  }' "$goals" "$figures"
