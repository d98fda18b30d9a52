#!/usr/bin/env bash
# The worked example typed through the S, A and O dialogs of the real program
# in a real terminal: the pointing data and the spring 1992 table as the
# terminal shows them.
set -u
here=$(dirname "$0")
. "$here/tmux_lib.sh"
bin=$(realpath "$bin")


sat_prompt="EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:"
ant_prompt="EDIT <1> Location, <2> Lat, <3> Lng"
main_prompt="EDIT <S>atellite, <A>ntenna"

start
ask "$main_prompt" S
ask "$sat_prompt" N
entry "ENTER Satellite Name:" "SATCOM F4"
ask "$sat_prompt" L
entry "ENTER Satellite Longitude:" 87
ask "$sat_prompt" Enter
ask "$main_prompt" A
ask "$ant_prompt" 1
entry "ENTER Antenna Location:" "Wilkes-Barre"
ask "$ant_prompt" 2
entry "ENTER Antenna Latitude:" 41.07
ask "$ant_prompt" 3
entry "ENTER Antenna Longitude:" 76.2858
ask "$ant_prompt" 4
entry "ENTER UTC to LOCAL TX Diff in hours:" 5
ask "$ant_prompt" 5
entry "ENTER Antenna Size in meters:" 3
ask "$ant_prompt" Enter
ask "$main_prompt" O
entry "ENTER year <1992>:" 1992
entry "ENTER <S>pring or <F>all of 1992 :" S
wait_for "$main_prompt"
wait_for "03/08/92"

shot=$(screen)
row() { sed -n "${1}p" <<<"$shot"; }
want=(
    [4]="| Satellite Name  : SATCOM F4                           Longitude:  87.0       |"
    [5]="| Antenna Location: Wilkes-Barre                     UTC/LOC Diff:   5.0 hr    |"
    [6]="| Antenna Size (m):   3.00 m    Latitude:  41.07000     Longitude:  76.28580   |"
    [8]="| Azimuth: 196.07  Elevation:  41.28  Slant Range:   37694.0  DEC:  -6.371376  |"
    [13]="| 02/27/92   THU   -8.328189                 13:06:50                  00:00   |"
    [14]="| 02/28/92   FRI   -7.951011    13:03:15     13:06:39     13:10:02     06:46   |"
    [15]="| 02/29/92   SAT   -7.571907    13:00:43     13:06:27     13:12:10     11:27   |"
    [16]="| 03/01/92   SUN   -7.190988    12:59:16     13:06:14     13:13:12     13:55   |"
    [17]="| 03/02/92   MON   -6.808364    12:58:23     13:06:01     13:13:39     15:15   |"
    [18]="| 03/03/92   TUE   -6.424142    12:57:55     13:05:48     13:13:40     15:44   |"
    [19]="| 03/04/92   WED   -6.038434    12:57:50     13:05:34     13:13:18     15:27   |"
    [20]="| 03/05/92   THU   -5.651346    12:58:09     13:05:19     13:12:30     14:21   |"
    [21]="| 03/06/92   FRI   -5.262986    12:58:59     13:05:05     13:11:10     12:11   |"
    [22]="| 03/07/92   SAT   -4.873463    13:00:45     13:04:49     13:08:54     08:08   |"
    [23]="| 03/08/92   SUN   -4.482882                 13:04:34                  00:00   |"
)
failed=0
for r in "${!want[@]}"; do
    if [ "$(row "$r")" != "${want[$r]}" ]; then
        echo "row $r: '$(row "$r")'"
        echo "  want: '${want[$r]}'"
        failed=$((failed + 1))
    fi
done
[ "$failed" = 0 ] || fail "$failed rows differ"

echo "1 passed, 0 failed"
