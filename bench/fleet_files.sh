# The made-up files of the fleet benchmarks, sourced by them:
#   fleet COUNT      an element file of COUNT satellites on standard output:
#                    of every ten one near-geostationary (inclined up to 5
#                    degrees), one of a medium orbit (12 hours, 55 degrees)
#                    and eight low ones (14.2 to 15.6 revolutions a day, 40
#                    to 98 degrees), all with elements of 1 January 2027
#   gateways COUNT   a station file of COUNT dishes on sat = * strewn over
#                    North America (25 to 50 degrees north, 70 to 125 west)

# COUNT two-line sets, each line's checksum its own.
fleet() {
    awk -v n="$1" '
    function check(l,   s, i, c) {
        s = 0
        for (i = 1; i <= 68; ++i) {
            c = substr(l, i, 1)
            if (c ~ /[0-9]/) s += c + 0
            else if (c == "-") s += 1
        }
        return s % 10
    }
    BEGIN {
        srand(7)
        for (i = 0; i < n; ++i) {
            kind = i % 10
            if (kind == 0) { inc = 5 * rand(); mm = 1.0027; ecc = 3000; name = "GEO" }
            else if (kind == 1) { inc = 55; mm = 2.0056; ecc = 10000; name = "MEO" }
            else { inc = 40 + 58 * rand(); mm = 14.2 + 1.4 * rand(); ecc = 10000; name = "LEO" }
            l1 = sprintf("1 %05dU 27001A   27001.50000000  .00000000  00000-0  00000-0 0  999", 10000 + i)
            l2 = sprintf("2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f  100", 10000 + i, inc, 360 * rand(), ecc,
                         360 * rand(), 360 * rand(), mm)
            printf "%s %d\n%s%d\n%s%d\n", name, i, l1, check(l1), l2, check(l2)
        }
    }'
}

gateways() {
    awk -v n="$1" 'BEGIN {
        print "dish,satellite,lat,lng,size,freq,sat"
        for (i = 0; i < n; ++i) {
            f = i * 0.618034; g = i * 0.381966 + 0.5 * (i % 2)
            printf "G%03d,any,%.4f,%.4f,1.2,12,*\n", i, 25 + 25 * (f - int(f)), 70 + 55 * (g - int(g))
        }
    }'
}
