#!/usr/bin/env bash
# Seed corpora for the fuzz targets from the sample library (sources and the
# compiled files of a build) and the tests' fixtures:
#   fuzz/seeds.sh BUILD_DIR OUT_DIR   makes OUT_DIR/<target>/ for each target.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
out=$2
lib=$build/share/verdano/library
src=library/sample/src
fixtures=tests/library/fixtures
sep=$'\xff\xfe'
rm -rf "$out"
for t in fuzz/*_fuzz.cpp; do mkdir -p "$out/$(basename "$t" .cpp)"; done

seed() {  # seed TARGET: standard input as one seed
  cat >"$(mktemp "$out/$1/seed.XXXXXX")"
}
join_files() {  # the files joined by the part separator
  local first=1
  for f in "$@"; do
    [ $first = 1 ] || printf '%s' "$sep"
    first=0
    [ -f "$f" ] && cat "$f"
  done
}

for f in "$src"/*.yaml library/sample/tests/*.answers.yaml; do seed libsource_fuzz <"$f"; done
for f in "$src"/*.yaml; do
  [ "$(basename "$f")" = library.yaml ] && continue
  join_files "$src/library.yaml" "$f" | seed library_fuzz
done
grep -ho 'when: .*' "$src"/*.yaml | sed 's/^when: //; s/[,}]* *$//' | sort -u |
  while IFS= read -r w; do printf '%s' "$w" | seed condition_fuzz; done
printf '(a or not (b and c)) and not not d' | seed condition_fuzz

for kind in "$lib"/*.1; do
  base=${kind%.1}
  join_files "$base".{1,2,3,4,5,HLP,HLX,HNT,HNX} | seed kinddump_fuzz
  seed menufile_fuzz <"$base.HLP"
  seed interview_files_fuzz <"$base.1"
  seed docdata_fuzz <"$base.5"
  [ -f "$base.NAM" ] && seed kindnames_fuzz <"$base.NAM"
done
join_files "$lib"/GROUP{0,1,2,3,4}.MNU | seed installer_fuzz
for m in "$lib"/GROUP*.MNU; do seed menufile_fuzz <"$m"; done

for f in "$fixtures"/*.CFG; do
  seed printlayout_fuzz <"$f"
  seed valuefile_fuzz <"$f"
done
printf '%s\r\n' '"A Will"' '"A Will"' ' 1 ' 'C:\DOCS\SMITH.WIL' 'C:\DATA\' \
  'C:\DATA\' 'WILL' '*.WIL' '"Gmz"' ' 1 ' ' 0 ' ' 1 ' 'WILL.' ' 1 ' ' 0 ' ' 1 ' |
  seed comvars_fuzz
# A hand-over of reused answers for C:\NEW.LSE under the password PW (key KTR):
# client Ann Lee, signdate July 1, 1984.
printf '%s\r\n' '"T["' '"F=_QHZ1OVH"' '"folhqw"' '"Dqq Ohh"' '"vljqgdwh"' '"GDWH :Mxo| 4/ 4<;7"' |
  seed reuse_fuzz
for f in "$fixtures"/SMITH.NOT "$fixtures"/SMITHQ.NOT; do
  seed answerset_fuzz <"$f"
  join_files "$f" "${f%T}\$" | seed docinputs_fuzz
done
for f in library/sample/tests/*.expected.txt library/sample/tests/*.disk.txt; do
  seed plaintext_fuzz <"$f"
  seed segcode_fuzz <"$f"
  seed viewfile_fuzz <"$f"
  seed textfile_fuzz <"$f"
done

for name in SMITH 'C:\DOCS\SMITH.WIL' '..\LIBRARY\WILL.4' 'D:\OUT\' 'JONES.WIL' 'A:SMITH' \
  'C:\DOCS\NEWDIR\X'; do
  printf '%s' "$name" | seed docpath_fuzz
  printf '%s' "$name" | seed outputname_fuzz
done
for cmd in 'C:\WP %1' 'WP -x' '| lp' 'C:\WP "a b"'; do printf '%s' "$cmd" | seed wordproc_fuzz; done
for entry in 7/18/84 12-31-1999 2/29/2000 1,234.50 -3.5 '$12' 1e4; do
  printf '%s' "$entry" | seed entry_fuzz
done
printf '%s\r\n' 'LPT1 = | lp' 'DISK.Encoding = UTF-8' 'PasswordKey = KTR' 'D: = /tmp' |
  seed settings_fuzz
printf '\033[A\033[1;2B\033OP\033[<0;10;5M' | seed keydecode_fuzz
printf 'VERDANO SAVE 1\r\nFILE .VD0000ABCD-123-00000001.TMP SMITH.WI$\r\nFILE .VD0000ABCD-123-00000002.TMP SMITH.WIL\r\nEND 2\r\n' |
  seed savejournal_fuzz
printf '.VD123-4.TMP' | seed savejournal_fuzz
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
[ -f "$font" ] && head -c 4096 "$font" | seed pdffont_fuzz
printf 'PDF.Font = %s\r\n' "$font" | seed settings_fuzz
printf 'VERDANO LOCK 1\r\nHOST WS1\r\nUSER clerk\r\nPID 4242\r\nSTART 1\r\nSINCE 1700000000\r\n' |
  seed doclock_fuzz
true
