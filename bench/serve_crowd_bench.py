#!/usr/bin/env python3
"""How long a cheap request to `heliotab serve` takes beside a crowd: 1000
idle connections and 200 that dribble a byte of header every half second,
and then beside 20 costly requests (ten years of a 120-dish station each).
The server runs on 127.0.0.1 and stops by itself afterwards.

    python3 bench/serve_crowd_bench.py [path/to/heliotab] [requests]
"""
import os
import resource
import socket
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "serve"))
from serve_lib import HOST, Dribbling, Server  # noqa: E402

BUSY_STATION = "dish,satellite,sat_lng,lat,lng,size\n" + "".join(
    "D%d,S%d,%d,%d,76,3\n" % (i, i, 60 + i % 50, 20 + i % 40) for i in range(120))


def timed(server, count):
    times = []
    for _ in range(count):
        start = time.monotonic()
        server.get("/api/stations", timeout=30)
        times.append(time.monotonic() - start)
    return times


def report(what, times):
    times = sorted(times)
    print("%s: median %.1f ms, 90th percentile %.1f ms, most %.1f ms (%d requests)" % (
        what, 1000 * statistics.median(times), 1000 * times[int(0.9 * (len(times) - 1))], 1000 * times[-1],
        len(times)))


def crowd(binary, count):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < 1400:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
    with Server(binary, exit_after=60) as server:
        idle = [socket.create_connection((HOST, server.port)) for _ in range(1000)]
        slow = [socket.create_connection((HOST, server.port)) for _ in range(200)]
        for s in slow:
            s.sendall(b"GET /api/stations HTTP/1.1\r\n")
        with Dribbling(slow):
            time.sleep(0.5)
            report("beside 1000 idle and 200 slow connections", timed(server, count))
        for s in idle + slow:
            s.close()


def costly(binary, count):
    with Server(binary, BUSY_STATION, ["--time-limit", "5"], exit_after=60) as server:
        threads = [threading.Thread(target=lambda y=y: server.get(
            "/api/windows?from=%d&to=%d" % (y, y + 9), timeout=30)) for y in range(2021, 2041)]
        for t in threads:
            t.start()
        time.sleep(0.3)
        report("beside 20 costly requests", timed(server, count))
        for t in threads:
            t.join(timeout=60)


if __name__ == "__main__":
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/heliotab"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    crowd(binary, count)
    costly(binary, count)
