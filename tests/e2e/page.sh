#!/usr/bin/env bash
# The printed page from the real program, with no terminal: --pdf read back
# by poppler (its text, A4 portrait, the circle's and the central track's
# colours), --png's size, --svg as XML, "-" onto a pipe, both models, and
# the failures with their status and no file left behind.
set -u
source "$(dirname "$0")/cli_lib.sh"
command -v pdftoppm > /dev/null && command -v pdftotext > /dev/null ||
    fail "pdftoppm and pdftotext (poppler-utils) are needed"
station=(87 "SAT 87W" "Wilkes-Barre" 41.07 76.2858 3)
season=(--utc 5 --season spring --year 1992)
precise=(--model precise --tsys 100 --threshold 3)

# colours PPM: how many pixels are near the outage circle's red, the central
# track's blue and the half-power circle's orange, and how many of the blue
# ones are in the degradation panel (the page's lowest fifth); then the
# width and height.
colours() {
    python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# P6, width, height, maxval, one blank, then the pixels.
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
assert fields[0] == b"P6" and fields[3] == b"255", fields
w, h = int(fields[1]), int(fields[2])
px = data[at + 1:]
assert len(px) == w * h * 3, (len(px), w, h)
red = blue = orange = low_blue = 0
for i in range(0, len(px), 3):
    r, g, b = px[i], px[i + 1], px[i + 2]
    if r > 200 and g < 60 and b < 60:
        red += 1
    elif b > 200 and r < 60 and g < 60:
        blue += 1
        low_blue += i // 3 // w > h * 4 // 5
    elif r > 200 and 110 < g < 170 and b < 60:
        orange += 1
print(red, blue, orange, low_blue, w, h)
PY
}

# check_model MODEL: the page of one model as PDF, PNG and SVG. The two
# models go side by side, each with files of its own; a failure is told
# once both have ended.
check_model() {
    local model=$1 pdf red blue orange low_blue w h
    local opts=("${season[@]}")
    [ "$model" = precise ] && opts+=("${precise[@]}")
    pdf=$work/$model.pdf
    no_tty "$bin" "${opts[@]}" --pdf "$pdf" "${station[@]}" 2> "$work/err.$model" ||
        fail "$model --pdf: status $?: $(cat "$work/err.$model")"
    [ ! -s "$work/err.$model" ] || fail "$model --pdf said: $(cat "$work/err.$model")"
    [ "$(head -c 5 "$pdf")" = "%PDF-" ] || fail "$model --pdf: not a PDF"
    pdftotext "$pdf" "$work/text.$model" || fail "$model: pdftotext"
    grep -qF "Spring 1992, $model model" "$work/text.$model" || fail "$model: the page's heading: $(head -5 "$work/text.$model")"
    grep -qF "SAT 87W" "$work/text.$model" && grep -qF "Wilkes-Barre" "$work/text.$model" || fail "$model: the station's names"
    grep -qF "03/03/92" "$work/text.$model" || fail "$model: the table"
    pdftoppm -r 72 -singlefile "$pdf" "$work/$model" || fail "$model: pdftoppm"
    read -r red blue orange low_blue w h < <(colours "$work/$model.ppm") || fail "$model: the PPM"
    # A4 portrait: 595 by 842 points, a point a pixel at 72 dpi.
    [ "$w" -ge 594 ] && [ "$w" -le 596 ] && [ "$h" -ge 841 ] && [ "$h" -le 843 ] || fail "$model: page ${w}x${h}"
    [ "$red" -gt 200 ] || fail "$model: the outage circle's red: $red pixels"
    [ "$blue" -gt 200 ] || fail "$model: the central track's blue: $blue pixels"
    [ "$low_blue" -gt 50 ] || fail "$model: no degradation curve: $low_blue pixels"
    if [ "$model" = precise ]; then
        [ "$orange" -gt 50 ] || fail "precise: the half-power circle's orange: $orange pixels"
    else
        [ "$orange" = 0 ] || fail "classic: a half-power circle: $orange pixels"
    fi

    no_tty "$bin" "${opts[@]}" --png "$work/$model.png" "${station[@]}" || fail "$model --png: status $?"
    python3 - "$work/$model.png" <<'PY' || fail "$model --png: not a 1240x1754 PNG"
import struct, sys
d = open(sys.argv[1], "rb").read(24)
assert d[:8] == b"\x89PNG\r\n\x1a\n" and d[12:16] == b"IHDR", d
assert struct.unpack(">II", d[16:24]) == (1240, 1754), struct.unpack(">II", d[16:24])
PY

    no_tty "$bin" "${opts[@]}" --svg "$work/$model.svg" "${station[@]}" || fail "$model --svg: status $?"
    python3 - "$work/$model.svg" <<'PY' || fail "$model --svg does not parse as an A4 SVG"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
assert (root.get("width"), root.get("height")) in (("595", "842"), ("595pt", "842pt")), root.attrib
PY
}
check_model classic > "$work/log.classic" &
classic_pid=$!
check_model precise > "$work/log.precise" &
precise_pid=$!
failed=0
wait $classic_pid || { cat "$work/log.classic"; failed=1; }
wait $precise_pid || { cat "$work/log.precise"; failed=1; }
[ $failed = 0 ] || exit 1
rm -f "$work/log.classic" "$work/log.precise" "$work"/err.* "$work"/text.*

# "-" is standard output: a pipe gets the page itself.
no_tty "$bin" "${season[@]}" --pdf - "${station[@]}" | cat > "$work/piped.pdf"
[ "${PIPESTATUS[0]}" = 0 ] || fail "--pdf - into a pipe: status ${PIPESTATUS[0]}"
[ "$(pdftotext "$work/piped.pdf" -)" = "$(pdftotext "$work/classic.pdf" -)" ] || fail "--pdf -: not the same page"

# A station's zone names its clock on the page, where fixed hours would.
no_tty "$bin" --tz America/New_York --season spring --year 1992 --pdf "$work/zone.pdf" "${station[@]}" ||
    fail "--tz: status $?"
pdftotext "$work/zone.pdf" "$work/zone.txt" || fail "--tz: pdftotext"
grep -qF "Time zone: America/New_York" "$work/zone.txt" && grep -qF "local in America/New_York" "$work/zone.txt" ||
    fail "--tz: the zone is not on the page: $(head -12 "$work/zone.txt")"

# A file already there is replaced whole.
echo old > "$work/again.svg"
no_tty "$bin" "${season[@]}" --svg "$work/again.svg" "${station[@]}" || fail "replacing a file: status $?"
[ "$(head -c 5 "$work/again.svg")" = "<?xml" ] || fail "the old file was not replaced"

# expect_error STATUS TEXT ARGS...: that status, one line on standard
# error, nothing on standard output and no new file in the work folder.
expect_error() {
    local want=$1 text=$2
    shift 2
    local before
    before=$(ls -A "$work")
    no_tty "$bin" "$@" > "$work/.out" 2> "$work/.err"
    local got=$?
    [ "$got" = "$want" ] || fail "$*: status $got, wanted $want: $(cat "$work/.err")"
    [ "$(wc -l < "$work/.err")" = 1 ] || fail "$*: not one line: $(cat "$work/.err")"
    grep -qF -- "$text" "$work/.err" || fail "$*: said: $(cat "$work/.err")"
    [ ! -s "$work/.out" ] || fail "$*: wrote on standard output"
    rm -f "$work/.out" "$work/.err"
    [ "$(ls -A "$work")" = "$before" ] || fail "$*: left behind: $(ls -A "$work")"
}
expect_error 1 "No such file or directory; check the folder of the --pdf file exists" \
    "${season[@]}" --pdf "$work/none/p.pdf" "${station[@]}"
expect_error 1 "cannot write $work: it is a folder" "${season[@]}" --png "$work" "${station[@]}"
expect_error 1 "cannot write /dev/full: writing failed: No space left on device" "${season[@]}" --svg /dev/full "${station[@]}"
expect_error 2 "LAT: '91' is out of range" "${season[@]}" --pdf "$work/bad.pdf" 87 S L 91 76 3
expect_error 2 "season is not set" --png "$work/bad.png" "${station[@]}"
expect_error 2 "--tsys: '5' is out of range" "${season[@]}" --tsys 5 --svg "$work/bad.svg" "${station[@]}"
expect_error 2 "--pdf: a value is missing" --pdf
expect_error 2 "--pdf and --png: give one output at a time" --pdf "$work/a.pdf" --png "$work/a.png" "${station[@]}"
expect_error 2 "--csv and --svg: give one output at a time" --csv --svg "$work/a.svg" "${station[@]}"
echo "1 passed, 0 failed"
