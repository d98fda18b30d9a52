"""The real `heliotab serve` against clients that misbehave or simply are
many: idle and dribbling connections, heads past the limits, pipelined and
half-closed requests, methods it does not answer, costly requests in bulk,
and the signals it stops or re-reads its files on.

    python3 connection_test.py BINARY
"""
import json
import os
import resource
import signal
import socket
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_lib import HOST, STATION, Dribbling, Server, low_orbiters  # noqa: E402

BINARY = None

# Enough dishes that ten years of their windows take a while.
BUSY_STATION = "dish,satellite,sat_lng,lat,lng,size\n" + "".join(
    "D%d,S%d,%d,%d,76,3\n" % (i, i, 60 + i % 50, 20 + i % 40) for i in range(120))


def connect(port, timeout=10):
    return socket.create_connection((HOST, port), timeout=timeout)


def read_answers(sock, count, got=b""):
    """The (status, headers, body) of `count` answers read off `sock` (after
    the bytes `got` already read), and the bytes read past them."""
    answers = []
    while len(answers) < count:
        end = got.find(b"\r\n\r\n")
        if end >= 0:
            head = got[:end].decode("latin-1").split("\r\n")
            headers = {k.lower(): v for k, v in (line.split(": ", 1) for line in head[1:])}
            length = int(headers["content-length"])
            if len(got) >= end + 4 + length:
                answers.append((int(head[0].split()[1]), headers, got[end + 4:end + 4 + length]))
                got = got[end + 4 + length:]
                continue
        more = sock.recv(65536)
        if not more:
            break
        got += more
    return answers, got


def ask(port, raw, count=1):
    with connect(port) as s:
        s.sendall(raw)
        return read_answers(s, count)[0]


def closed_by_server(sock, within):
    """Whether the server ends the connection within `within` seconds."""
    sock.settimeout(within)
    try:
        while sock.recv(4096):
            pass
        return True
    except socket.timeout:
        return False
    except OSError:
        return True


def timed_get(server, path):
    start = time.monotonic()
    status, _, _ = server.get(path, timeout=10)
    return status, time.monotonic() - start


class ConnectionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(BINARY)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.server.__exit__()

    def test_idle_and_slow_clients_hold_up_nothing_and_are_cut_off(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if soft < 1400:
            resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
        idle, slow = [], []
        try:
            for _ in range(1000):
                idle.append(connect(self.server.port))
            for _ in range(200):
                s = connect(self.server.port)
                s.sendall(b"GET /api/stations HTTP/1.1\r\n")
                slow.append(s)
            with Dribbling(slow):
                time.sleep(0.5)
                times = []
                for _ in range(7):
                    status, took = timed_get(self.server, "/api/stations")
                    self.assertEqual(status, 200)
                    times.append(took)
                # Every answer came while all the slow connections were still
                # held open by the server, and none waited on them: a bound a
                # loaded machine meets (the latency itself is a benchmark's,
                # bench/serve_crowd_bench.py).
                self.assertFalse([i for i, s in enumerate(slow) if closed_by_server(s, 0.001)],
                                 "slow connections cut off before the cheap requests were answered")
                times.sort()
                print("a cheap request beside 1000 idle and 200 slow connections: median %.1f ms, at most %.1f ms"
                      % (1000 * times[3], 1000 * times[-1]), file=sys.stderr)
                self.assertLess(times[-1], 1.0, times)
                # The head must come whole within 5 s, and an idle connection
                # is not kept longer either.
                self.assertTrue(all(closed_by_server(s, 7) for s in slow[:20]))
            self.assertTrue(all(closed_by_server(s, 3) for s in idle[:20]))
        finally:
            for s in idle + slow:
                s.close()

    def test_heads_past_the_limits_are_refused(self):
        line = b"X-Pad: " + b"p" * 1000 + b"\r\n"
        cases = [
            # (headers after Host, status)
            (b"X-A: 1\r\n" * 98, 200),
            (b"X-A: 1\r\n" * 101, 431),
            (line * 70, 431),                       # 70 KiB in all, each line short
            (b"X-Big: " + b"y" * 9000 + b"\r\n", 431),
        ]
        for extra, status in cases:
            answers = ask(self.server.port, b"GET /api/stations HTTP/1.1\r\nHost: x\r\n" + extra + b"\r\n")
            self.assertEqual([a[0] for a in answers], [status], len(extra))
            if status != 200:
                self.assertIn("too large", json.loads(answers[0][2])["error"])

    def test_pipelined_requests_are_all_answered_in_order(self):
        raw = (b"GET /api/stations HTTP/1.1\r\nHost: x\r\n\r\n"
               b"GET /no-such-page HTTP/1.1\r\nHost: x\r\n\r\n"
               b"GET /calendar/West.ics?from=2027&to=2027 HTTP/1.1\r\nHost: x\r\n\r\n"
               b"HEAD /api/stations HTTP/1.1\r\nHost: x\r\n\r\n")
        with connect(self.server.port) as s:
            s.sendall(raw)
            answers, got = read_answers(s, 3)
            self.assertEqual([a[0] for a in answers], [200, 404, 200])
            self.assertIn(b"BEGIN:VCALENDAR", answers[2][2])
            self.assertIn(b"West", answers[2][2])
            # A HEAD's Content-Length is the GET's, with no body after it.
            s.settimeout(2)
            while b"\r\n\r\n" not in got:
                more = s.recv(65536)
                self.assertTrue(more, got)
                got += more
        self.assertTrue(got.startswith(b"HTTP/1.1 200 "), got)
        self.assertIn(b"Content-Length: %d\r\n" % len(answers[0][2]), got)
        self.assertTrue(got.endswith(b"\r\n\r\n"), got)

    def test_a_half_closed_client_gets_its_answer(self):
        with connect(self.server.port) as s:
            s.sendall(b"GET /api/stations HTTP/1.1\r\nHost: x\r\n\r\n")
            s.shutdown(socket.SHUT_WR)
            answers = read_answers(s, 2)[0]
        self.assertEqual([a[0] for a in answers], [200])
        self.assertIn("West", json.loads(answers[0][2])["dishes"][1]["dish"])

    def test_other_methods_get_405_at_once(self):
        for line in [b"PATCH /api/stations", b"TRACE /", b"CONNECT example.com:443", b"BREW /pot", b"POST /",
                     b"PUT /api/season", b"DELETE /calendar.ics", b"OPTIONS *"]:
            # The body is announced but never sent: the answer must not wait
            # for it, which would take the 5 s a request has to arrive whole.
            start = time.monotonic()
            answers = ask(self.server.port, line + b" HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n")
            self.assertLess(time.monotonic() - start, 4.0, line)
            self.assertEqual([a[0] for a in answers], [405], line)
            self.assertEqual(answers[0][1]["allow"], "GET, HEAD", line)
            # The station's page answers as a page; the rest, asked by no
            # browser here, in JSON.
            if line.endswith(b" /"):
                self.assertTrue(answers[0][1]["content-type"].startswith("text/html"), line)
                self.assertIn("only GET and HEAD", answers[0][2].decode())
            else:
                self.assertIn("only GET and HEAD", json.loads(answers[0][2])["error"])

    def test_the_page_may_not_be_framed(self):
        _, headers, _ = self.server.get("/")
        self.assertIn("frame-ancestors 'none'", headers["Content-Security-Policy"])


class FairnessTest(unittest.TestCase):
    def test_a_cheap_request_does_not_wait_behind_costly_ones(self):
        with Server(BINARY, BUSY_STATION, ["--time-limit", "5"]) as server:
            done = []
            costly = [threading.Thread(target=lambda y=y: done.append(
                server.get("/api/windows?from=%d&to=%d" % (y, y + 9), timeout=30)[0])) for y in range(2021, 2041)]
            for t in costly:
                t.start()
            time.sleep(0.3)
            times = sorted(timed_get(server, "/api/stations")[1] for _ in range(5))
            # The cheap ones were answered while the costly ones were still
            # being computed, not after them.
            finished_by_then = len(done)
            for t in costly:
                t.join(timeout=60)
            print("a cheap request beside 20 costly ones: median %.1f ms, at most %.1f ms; %d costly finished by then"
                  % (1000 * times[2], 1000 * times[-1], finished_by_then), file=sys.stderr)
            self.assertLess(finished_by_then, len(costly) // 2, times)
            self.assertLess(times[2], 1.0, times)
            self.assertEqual(len(done), len(costly))
            self.assertTrue(set(done) <= {200, 503}, done)

    def test_one_dish_is_computed_alone(self):
        # Ten years of the tracker exceed the limit; the plain dish's own
        # ten years come well within it.
        station = ("dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n"
                   "Tracker,any,,41.07,76.2858,1.2,12,America/New_York,*\n"
                   "Plain,SAT 87W,87,41.07,76.2858,3,4,America/New_York,\n")
        with tempfile.TemporaryDirectory(prefix="heliotab_sats_") as d:
            path = os.path.join(d, "low.tle")
            with open(path, "w") as f:
                f.write(low_orbiters(600, through=2036))
            with Server(BINARY, station, ["--elements", path, "--time-limit", "1"]) as server:
                self.assertEqual(server.get("/api/windows?from=2027&to=2036", timeout=30)[0], 503)
                status, _, body = server.get("/api/windows?from=2027&to=2036&dish=Plain", timeout=30)
                self.assertEqual(status, 200, body[:300])
                windows = json.loads(body)["windows"]
                self.assertTrue(windows and all(w["dish"] == "Plain" for w in windows))
                status, _, body = server.get("/calendar/Plain.ics?from=2027&to=2036", timeout=30)
                self.assertEqual(status, 200, body[:300])


class SignalTest(unittest.TestCase):
    def test_each_stop_signal_stops_it_cleanly(self):
        for sig in [signal.SIGTERM, signal.SIGINT, signal.SIGQUIT]:
            with Server(BINARY) as server:
                idle = connect(server.port)
                self.assertEqual(server.get("/api/stations")[0], 200)
                server.proc.send_signal(sig)
                self.assertEqual(server.proc.wait(timeout=15), 0, sig)
                idle.close()
                self.assertIn("stopped", server.log_text(), sig)

    def test_sighup_reads_the_station_file_at_once(self):
        with Server(BINARY) as server:
            # The same size and modification time: only SIGHUP shows the change.
            before = os.stat(server.station)
            with open(server.station, "w", encoding="utf-8") as f:
                f.write(STATION.replace("West,", "Wost,"))
            os.utime(server.station, ns=(before.st_atime_ns, before.st_mtime_ns))
            time.sleep(1.2)
            dishes = [d["dish"] for d in json.loads(server.get("/api/stations")[2])["dishes"]]
            self.assertIn("West", dishes)
            server.proc.send_signal(signal.SIGHUP)
            deadline = time.monotonic() + 10
            while "reading the station and element files again" not in server.log_text():
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.02)
            dishes = [d["dish"] for d in json.loads(server.get("/api/stations")[2])["dishes"]]
            self.assertIn("Wost", dishes)
            self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
