"""Starting `heliotab serve` for a test: on a free port of 127.0.0.1, stopped
by itself after a while (--exit-after) and by the test when it is done."""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

HOST = "127.0.0.1"

STATION = (
    "dish,satellite,sat_lng,lat,lng,size,zone\n"
    "East <script>alert(1)</script>,SAT 87W,87,41.07,76.2858,3,America/New_York\n"
    "West,Galaxy 15,133,34.05,118.25,4.5,America/Los_Angeles\n"
)


def tle(line):
    """A two-line element line of 68 columns with its checksum."""
    return line + str(sum(int(c) if c.isdigit() else c == "-" for c in line) % 10)


def low_orbiters(count, epoch="27001.50000000", through=None):
    """An element file of `count` low satellites: ten years of their
    transits at one dish take far longer than a second. Elements are listed
    up to two years from their epoch: with `through` (a year) each
    satellite is a history of one set every two years from 2027, so that
    every year up to that one is searched."""
    epochs = [epoch] if through is None else ["%02d001.50000000" % (y % 100) for y in range(2027, through, 2)]
    return "".join(
        "LOW %d\n%s\n%s\n" % (
            k, tle("1 %05dU 27001A   %s  .00000000  00000-0  00000-0 0  999" % (20000 + k, e)),
            tle("2 %05d %8.4f %8.4f 0010000 %8.4f %8.4f %11.8f    1" %
                (20000 + k, 53.0 + k % 40, k * 37.1 % 360, k * 11.3 % 360, k * 71.9 % 360, 15.0 + 0.001 * k)))
        for k in range(count) for e in epochs)


def free_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


class Server:
    """The real binary serving `station` (text) or nothing."""

    def __init__(self, binary, station=STATION, extra=(), exit_after=120):
        self.binary = binary
        self.dir = tempfile.TemporaryDirectory(prefix="heliotab_serve_")
        self.station = None
        args = [binary, "serve", "--bind", HOST]
        if station is not None:
            self.station = os.path.join(self.dir.name, "station.csv")
            with open(self.station, "w", encoding="utf-8") as f:
                f.write(station)
            args += ["--stations", self.station]
        self.log_path = os.path.join(self.dir.name, "log")
        # A port found free can be taken before the server binds it (the
        # tests run side by side, and their clients take ports too): then
        # another one.
        for attempt in range(5):
            self.port = free_port()
            self.log = open(self.log_path, "w+")
            self.proc = subprocess.Popen(args + ["--port", str(self.port), "--exit-after", str(exit_after), *extra],
                                         stderr=self.log, stdout=subprocess.DEVNULL)
            deadline = time.monotonic() + 10
            while "listening on" not in self.log_text():
                if self.proc.poll() is not None or time.monotonic() > deadline:
                    break
                time.sleep(0.02)
            else:
                return
            taken = "cannot listen on %s port %d" % (HOST, self.port) in self.log_text()
            if not taken or attempt == 4:
                raise RuntimeError("the server did not start: " + self.log_text())
            self.proc.wait()
            self.log.close()

    def wait_log(self, text, count=1, timeout=120):
        """Waits until the log holds `text` `count` times (at most `timeout`
        seconds, or until the server ends); whether it does."""
        deadline = time.monotonic() + timeout
        while self.log_text().count(text) < count:
            if self.proc.poll() is not None or time.monotonic() > deadline:
                return False
            time.sleep(0.02)
        return True

    def log_text(self):
        with open(self.log_path) as f:
            return f.read()

    def url(self, path):
        return "http://%s:%d%s" % (HOST, self.port, path)

    def get(self, path, headers=None, timeout=20):
        """(status, headers, body bytes) of a GET."""
        req = urllib.request.Request(self.url(path), headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read()

    def stop(self):
        """SIGTERM, then the exit status."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(timeout=60)
        finally:
            self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        self.dir.cleanup()


def cli(binary, *words):
    """(status, stdout, stderr) of the command line."""
    r = subprocess.run([binary, *words], capture_output=True, timeout=60)
    return r.returncode, r.stdout, r.stderr.decode()


class Dribbling:
    """A thread that sends a byte of header from each of `slow` every half
    second while it is entered: clients that never finish their request."""

    def __init__(self, slow):
        self.slow = slow
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run)

    def run(self):
        while not self.stop.is_set():
            for s in self.slow:
                try:
                    s.send(b"X")
                except OSError:
                    pass
            self.stop.wait(0.5)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)
