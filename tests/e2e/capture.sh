#!/usr/bin/env bash
# The real program in a real terminal: a capture made through the quit
# sequence, read back, equals the screen shown; a capture that fails says
# that a key goes on, and waits for it; then the program quits.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"

start 87 "GALAXY 3" "WASHINGTON DC" 41.07 76.2858 3
ask "EDIT <S>atellite" Q
ask "SAVE SCREEN TO A FILE?" Y
entry "SAVE TO <DR:FILENAME.EXT>:" out.txt
ask "QUIT PROGRAM?" N
wait_for "EDIT <S>atellite"

file="$work/out.txt"
[ -f "$file" ] || fail "no file out.txt in the working directory"
size=$(stat -c %s "$file")
[ "$size" = "1968" ] || fail "out.txt holds $size bytes, not 1968"

# Every line ends in CR LF and holds 80 characters before it.
lines=$(tr -cd '\n' <"$file" | wc -c)
crlf=$(grep -c $'\r$' "$file")
[ "$lines" = "24" ] && [ "$crlf" = "24" ] || fail "$lines lines, $crlf ending in CR LF"

# The file's lines, decoded and without CR LF, against rows 1 to 24 shown.
# The terminal drops trailing blanks, so both sides are compared without them.
strip() { sed -e 's/\r$//' -e 's/ *$//'; }
got=$(iconv -f CP437 -t UTF-8 <"$file" | strip)
shown=$(screen | head -n 24 | strip)
[ "$got" = "$shown" ] || {
    diff <(echo "$shown") <(echo "$got")
    fail "the capture differs from the screen"
}
grep -qF "| Satellite Name  : GALAXY 3" <<<"$got" || fail "the capture lacks the satellite name"

# That the message stays until a key comes is the capture's unit tests' to
# show; here the key goes on.
ask "EDIT <S>atellite" Q
ask "SAVE SCREEN TO A FILE?" Y
entry "SAVE TO <DR:FILENAME.EXT>:" /dev/full
ask "!! FILE/DEVICE ERROR !!  Press a key to go on." x
ask "QUIT PROGRAM?" N
wait_for "EDIT <S>atellite"

quit_ok
echo "1 passed, 0 failed"
