"""The real `heliotab serve` over HTTP on 127.0.0.1: its answers against the
command line's for the same inputs, hostile requests, a load of concurrent
clients, the calendar read back by icalendar, a station file changed under
it, and a clean stop on SIGTERM.

    python3 server_test.py BINARY
"""
import html
import json
import os
import re
import socket
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

import icalendar

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_lib import HOST, Server, cli, low_orbiters, tle  # noqa: E402

BINARY = None

SEASONS = [
    # (query, the command line's words for the same season)
    ({"sat_lng": "87", "sat_name": "SAT 87W", "location": "Wilkes-Barre", "lat": "41.07", "lng": "76.2858",
      "size": "3", "season": "spring", "year": "1992", "utc": "5"},
     ["--utc", "5", "--season", "spring", "--year", "1992", "87", "SAT 87W", "Wilkes-Barre", "41.07", "76.2858",
      "3"]),
    ({"sat_lng": "-19.2", "sat_name": "G-19", "location": "Zürich", "lat": "47.37", "lng": "-8.54", "size": "1.2",
      "season": "fall", "year": "2027", "model": "precise", "tz": "Europe/Zurich", "freq": "12", "threshold": "2"},
     ["--season", "fall", "--year", "2027", "--model", "precise", "--tz", "Europe/Zurich", "--freq", "12",
      "--threshold", "2", "--", "-19.2", "G-19", "Zürich", "47.37", "-8.54", "1.2"]),
]

REFUSED = [
    # (query, the command line's words that are refused the same way)
    ({"sat_lng": "87", "lat": "100", "lng": "76", "size": "3", "season": "fall", "year": "2027"},
     ["--season", "fall", "--year", "2027", "87", "", "", "100", "76", "3"]),
    ({"sat_lng": "87", "lat": "41", "lng": "76", "size": "36", "season": "fall", "year": "2027"},
     ["--season", "fall", "--year", "2027", "87", "", "", "41", "76", "36"]),
    ({"sat_lng": "87", "lat": "41", "lng": "76", "size": "3", "season": "winter", "year": "2027"},
     ["--season", "winter", "--year", "2027", "87", "", "", "41", "76", "3"]),
    ({"sat_lng": "87", "lat": "41", "lng": "76", "size": "3", "season": "fall", "year": "2027", "freq": "inf"},
     ["--freq", "inf", "--season", "fall", "--year", "2027", "87", "", "", "41", "76", "3"]),
    ({"sat_lng": "87", "lat": "41", "lng": "76", "size": "3", "season": "fall", "year": "2027", "tz": "../etc"},
     ["--tz", "../etc", "--season", "fall", "--year", "2027", "87", "", "", "41", "76", "3"]),
    ({"sat_lng": "87", "lat": "41", "lng": "76", "size": "3"}, ["87", "", "", "41", "76", "3"]),
    ({"sat_lng": "87", "lng": "76", "size": "3", "season": "fall", "year": "2027"},
     ["--season", "fall", "--year", "2027", "87", "", ""]),
]


def cpu_seconds(pid):
    """The processor time process `pid` has used so far, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def q(params):
    return urllib.parse.urlencode(params)


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(BINARY)

    @classmethod
    def tearDownClass(cls):
        status = cls.server.stop()
        log = cls.server.log_text()
        cls.server.__exit__()
        assert status == 0, "the server's exit status on SIGTERM: %s\n%s" % (status, log)
        assert "stopped" in log, log

    def test_listens_where_it_says(self):
        self.assertIn("listening on http://127.0.0.1:%d/" % self.server.port, self.server.log_text())

    def test_season_is_the_command_lines_json(self):
        for params, words in SEASONS:
            status, headers, body = self.server.get("/api/season?" + q(params))
            self.assertEqual(status, 200, body)
            self.assertEqual(headers["Content-Type"], "application/json")
            code, out, err = cli(BINARY, "--json", *words)
            self.assertEqual(code, 0, err)
            self.assertEqual(body, out)

    def test_refusals_are_the_command_lines_messages(self):
        for params, words in REFUSED:
            status, headers, body = self.server.get("/api/season?" + q(params))
            self.assertEqual(status, 400, body)
            self.assertEqual(headers["Content-Type"], "application/json")
            code, _, err = cli(BINARY, "--json", *words)
            self.assertEqual(code, 2)
            self.assertEqual(json.loads(body)["error"], err.strip().removeprefix("heliotab: "))

    def test_a_value_keeps_every_equals_sign_after_the_first(self):
        params = dict(SEASONS[0][0])
        del params["location"]
        status, _, body = self.server.get("/api/season?" + q(params) + "&location=a=b=c")
        self.assertEqual(status, 200, body)
        self.assertEqual(json.loads(body)["inputs"]["antenna"]["location"], "a=b=c")

    def test_a_port_in_use_is_refused(self):
        code, _, err = cli(BINARY, "serve", "--bind", HOST, "--port", str(self.server.port), "--exit-after", "3")
        self.assertEqual(code, 1, err)
        self.assertIn("cannot listen on 127.0.0.1 port %d" % self.server.port, err)
        self.assertNotIn("listening", err)

    def test_windows_and_feed_are_the_schedules(self):
        status, _, body = self.server.get("/api/windows?from=2027&to=2028")
        self.assertEqual(status, 200, body)
        code, out, err = cli(BINARY, "--schedule", self.server.station, "--from", "2027", "--to", "2028", "--json")
        self.assertEqual(code, 0, err)
        self.assertEqual(body, out)

        status, headers, body = self.server.get("/calendar.ics?from=2027&to=2028")
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "text/calendar; charset=utf-8")
        served = icalendar.Calendar.from_ical(body)
        code, out, _ = cli(BINARY, "--schedule", self.server.station, "--from", "2027", "--to", "2028", "--ics")
        made = icalendar.Calendar.from_ical(out)

        def events(cal):
            return {str(e["UID"]): (e.decoded("DTSTART"), e.decoded("DTEND"), str(e["SUMMARY"]))
                    for e in cal.walk("VEVENT")}
        self.assertEqual(events(served), events(made))
        self.assertGreater(len(events(served)), 10)
        for e in served.walk("VEVENT"):
            self.assertIn(str(e["SUMMARY"]).split(" on ")[0].removeprefix("Sun outage: "),
                          ["East <script>alert(1)</script>", "West"])

        # A calendar program that holds the feed is told it has not changed.
        again, _, empty = self.server.get("/calendar.ics?from=2027&to=2028", {"If-None-Match": headers["ETag"]})
        self.assertEqual((again, empty), (304, b""))
        again, _, _ = self.server.get("/calendar.ics?from=2027&to=2028",
                                      {"If-Modified-Since": headers["Last-Modified"]})
        self.assertEqual(again, 304)

        # One dish's feed: its own events, by the same UIDs.
        status, _, body = self.server.get("/calendar/West.ics?from=2027&to=2028")
        self.assertEqual(status, 200)
        west = events(icalendar.Calendar.from_ical(body))
        self.assertTrue(west and all(v[2].startswith("Sun outage: West on") for v in west.values()))
        self.assertLessEqual(west.keys(), events(served).keys())
        # A dish whose name holds '/' has its calendar too, by its name encoded.
        east = "East <script>alert(1)</script>"
        status, _, body = self.server.get("/calendar/%s.ics?from=2027&to=2028" % urllib.parse.quote(east, safe=""))
        self.assertEqual(status, 200, body[:300])
        east_events = events(icalendar.Calendar.from_ical(body))
        self.assertTrue(east_events and all(v[2].startswith("Sun outage: " + east) for v in east_events.values()))

    def test_hostile_requests_are_refused_and_the_server_goes_on(self):
        hostile = [
            ("/api/season?sat_name=" + urllib.parse.quote("<script>alert(1)</script>") + "&sat_lng=999", 400),
            ("/api/season?" + "a" * 5000 + "=1", 400),
            ("/api/season?sat_lng=%00", 400),
            ("/api/season?" + q(dict(SEASONS[0][0], sat_name="SAT\u0085")), 400),
            ("/api/season?sat_lng=87&sat_lng=88", 400),
            ("/api/windows?from=1950&to=2050", 400),
            ("/api/windows?dish=../../etc/passwd", 400),
            ("/calendar/..%2F..%2Fetc%2Fpasswd.ics", 404),
            ("/../../etc/passwd", 404),
            ("/?sat_name=" + "x" * 300, 400),
        ]
        for path, expected in hostile:
            status, headers, body = self.server.get(path)
            self.assertEqual(status, expected, path)
            if headers["Content-Type"] == "application/json":
                message = json.loads(body)["error"]
            else:
                message = body.decode()
                self.assertNotIn("<script>", message)
            self.assertTrue(message)
            self.assertNotIn(self.server.dir.name, message)
        # A query beyond what the server reads at all.
        status, _, body = self.server.get("/api/season?sat_name=" + "x" * 20000)
        self.assertIn(status, (400, 414))
        self.assertTrue(json.loads(body)["error"])
        # Not HTTP at all, then a header too large, then a method that would change something.
        for raw in [b"GARBAGE\r\n\r\n", b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"y" * 20000 + b"\r\n\r\n",
                    b"POST /api/season HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}"]:
            with socket.create_connection((HOST, self.server.port), timeout=10) as s:
                s.sendall(raw)
                reply = s.recv(4096)
            self.assertRegex(reply, rb"^HTTP/1\.1 4\d\d ")
        self.assertEqual(self.server.get("/api/season?" + q(SEASONS[0][0]))[0], 200)

    def test_page_escapes_a_script_in_a_name(self):
        params = dict(SEASONS[0][0], sat_name="<script>alert(1)</script>")
        status, headers, body = self.server.get("/?" + q(params))
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8")
        self.assertNotIn(b"<script", body)
        self.assertIn(b"&lt;script&gt;alert(1)&lt;/script&gt;", body)
        status, _, body = self.server.get("/")
        self.assertNotIn(b"<script", body)
        self.assertIn(b"East &lt;script&gt;", body)

    def test_load_of_50_clients(self):
        paths = ["/api/season?" + q(SEASONS[0][0]), "/api/season?" + q(SEASONS[1][0]), "/api/stations",
                 "/calendar/West.ics", "/api/season?" + q(REFUSED[0][0])]
        expected = {p: self.server.get(p) for p in paths}
        clients, each = 50, 40
        results, lock = [], threading.Lock()

        def client(n):
            mine = []
            for i in range(each):
                p = paths[(n + i) % len(paths)]
                try:
                    status, _, body = self.server.get(p, timeout=30)
                    mine.append(status == expected[p][0] and body == expected[p][2])
                except OSError as e:
                    mine.append(repr(e))
            with lock:
                results.extend(mine)

        threads = [threading.Thread(target=client, args=(n,)) for n in range(clients)]
        start = time.monotonic()
        for t in threads:
            t.start()
        for t in threads:
            t.join(timeout=120)
        took = time.monotonic() - start
        self.assertEqual(len(results), clients * each, "lost requests")
        self.assertEqual([r for r in results if r is not True], [])
        print("load: %d requests from %d clients in %.2f s, %.0f a second" %
              (len(results), clients, took, len(results) / took), file=sys.stderr)


class StationFileTest(unittest.TestCase):
    def served_when(self, server, condition, within=10):
        """The stations document once `condition` holds of it: the server
        looks at its file again a second after its last look, so the test
        asks until it has (or `within` seconds have passed)."""
        deadline = time.monotonic() + within
        while True:
            doc = json.loads(server.get("/api/stations")[2])
            if condition(doc) or time.monotonic() > deadline:
                return doc
            time.sleep(0.05)

    def test_a_changed_file_is_served_and_a_broken_one_is_said(self):
        with Server(BINARY) as server:
            with open(server.station, "a", encoding="utf-8") as f:
                f.write("North,SAT 87W,87,45,76,2,\n")
            dishes = self.served_when(server, lambda doc: len(doc["dishes"]) == 3)["dishes"]
            self.assertEqual([d["dish"] for d in dishes][-1], "North")
            with open(server.station, "a", encoding="utf-8") as f:
                f.write("South,SAT 87W,87,45,76,,\n")
            doc = self.served_when(server, lambda doc: doc.get("problem"))
            self.assertEqual(len(doc["dishes"]), 3)
            self.assertIn("line 5", doc["problem"])
            self.assertIn(b"station-problem", server.get("/")[2])
            self.assertEqual(server.stop(), 0)
            self.assertIn("station.csv: line 5", server.log_text())

    def test_requests_in_flight_are_finished_on_sigterm(self):
        # Enough dishes that ten years take a while to compute.
        station = "dish,satellite,sat_lng,lat,lng,size\n" + "".join(
            "D%d,S%d,%d,%d,76,3\n" % (i, i, 60 + i % 50, 20 + i % 40) for i in range(120))
        with Server(BINARY, station) as server:
            got = []
            before = cpu_seconds(server.proc.pid)
            t = threading.Thread(target=lambda: got.append(server.get("/api/windows?from=2031&to=2040")))
            t.start()
            # Stop it only once it is computing the answer: its processor
            # time grows, which nothing else it has to do makes it do.
            deadline = time.monotonic() + 10
            while cpu_seconds(server.proc.pid) - before < 0.05:
                self.assertLess(time.monotonic(), deadline, "the request never reached the server")
                time.sleep(0.01)
            self.assertEqual(server.stop(), 0)
            t.join(timeout=30)
            self.assertEqual(len(got), 1)
            self.assertEqual(got[0][0], 200)
            self.assertGreater(len(json.loads(got[0][2])["windows"]), 50)

    def test_transits_past_the_time_limit_stop_with_503(self):
        # Every satellite of a file of low ones at one dish: ten years of
        # their transits take far longer than the limit of one second.
        elements = low_orbiters(600, through=2036)
        station = ("dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n"
                   "Tracker,any,,41.07,76.2858,1.2,12,America/New_York,*\n")
        with tempfile.TemporaryDirectory(prefix="heliotab_sats_") as d:
            path = os.path.join(d, "low.tle")
            with open(path, "w") as f:
                f.write(elements)
            with Server(BINARY, station, ["--elements", path, "--time-limit", "1"]) as server:
                # The second asks for the same years again: nothing of the first was kept.
                for path in ["/api/windows?from=2027&to=2036", "/calendar.ics?from=2027&to=2036"]:
                    start = time.monotonic()
                    status, _, body = server.get(path, timeout=60)
                    took = time.monotonic() - start
                    self.assertEqual(status, 503, body[:300])
                    self.assertIn("from 2027 to 2036 take longer than the server's limit of 1 s a request; "
                                  "ask for fewer years", json.loads(body)["error"])
                    # The search stops within moments of the limit, every thread of it.
                    self.assertLess(took, 3.0, path)
                status, _, body = server.get("/api/stations")
                self.assertEqual(status, 200)
                self.assertEqual([dish["dish"] for dish in json.loads(body)["dishes"]], ["Tracker"])
                self.assertEqual(server.stop(), 0)

    def test_a_fleet_station_is_made_from_the_start_and_served_from_that(self):
        # Dishes on every satellite of a small fleet, with elements of today.
        epoch = time.strftime("%y%j", time.gmtime()) + ".25000000"
        station = "dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n" + "".join(
            "G%d,any,,%.2f,%.2f,1.2,12,America/New_York,*\n" % (i, 30 + 3 * i, 75 + 4 * i) for i in range(6))
        year = time.gmtime().tm_year
        made = "the windows of %d to %d are made" % (year, min(year + 1, 2050))
        with tempfile.TemporaryDirectory(prefix="heliotab_fleet_") as d:
            path = os.path.join(d, "fleet.tle")
            with open(path, "w") as f:
                f.write(low_orbiters(40, epoch))
            with Server(BINARY, station, ["--elements", path, "--time-limit", "5"]) as server:
                # Made without a request, once, and the station's answers written.
                self.assertTrue(server.wait_log(made), server.log_text())
                self.assertTrue(server.wait_log("the station's windows and calendar are written"), server.log_text())
                making = cpu_seconds(server.proc.pid)
                for path in ["/api/windows", "/calendar.ics", "/", "/api/windows?dish=G3", "/calendar/G2.ics"]:
                    status, _, body = server.get(path)
                    self.assertEqual(status, 200, path + ": " + body[:300].decode())
                # Served from what was made: a small part of making it.
                self.assertLess(cpu_seconds(server.proc.pid) - making, making / 4)
                first = json.loads(server.get("/api/windows")[2])
                self.assertNotIn("notes", first)
                self.assertEqual({w["dish"] for w in first["windows"]}, {"G%d" % i for i in range(6)})
                # A new dish is made anew at once; meanwhile the station's
                # windows are those made before, said to be so, or the new.
                with open(server.station, "a", encoding="utf-8") as f:
                    f.write("G9,any,,40,80,1.2,12,America/New_York,*\n")
                self.assertTrue(server.wait_log("read again"), server.log_text())
                status, _, body = server.get("/api/windows")
                self.assertEqual(status, 200)
                doc = json.loads(body)
                if doc.get("notes"):
                    self.assertIn("the windows of the files as they were before their last change", doc["notes"][0])
                    self.assertEqual(doc["windows"], first["windows"])
                self.assertTrue(server.wait_log(made, 2), server.log_text())
                doc = json.loads(server.get("/api/windows")[2])
                self.assertNotIn("notes", doc)
                self.assertIn("G9", {w["dish"] for w in doc["windows"]})
                self.assertEqual(server.stop(), 0)

    def test_every_link_of_the_page_with_an_element_file_answers(self):
        # Elements of today, that every season of this year and the next may take.
        epoch = time.strftime("%y%j", time.gmtime()) + ".25000000"
        elements = ("INCLINED 87W\n%s\n%s\nLOW ORBITER\n%s\n%s\n" % (
            tle("1 99001U 27001A   %s  .00000000  00000-0  00000-0 0  999" % epoch),
            tle("2 99001   4.5000  80.0000 0003000 270.0000 171.5753  1.00271000   10"),
            tle("1 99003U 27001A   %s  .00000000  00000-0  00000-0 0  999" % epoch),
            tle("2 99003  51.6000  90.0000 0005000  10.0000 200.0000 15.50000000   10")))
        station = ("dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n"
                   "Fixed,SAT 87W,87,41.07,76.2858,3,4,America/New_York,\n"
                   "Inclined,any,,41.07,76.2858,3,4,America/New_York,99001\n"
                   "Low </b>,any,,41.07,76.2858,1.2,12,America/New_York,99003\n")
        with tempfile.TemporaryDirectory(prefix="heliotab_sats_") as d:
            path = os.path.join(d, "sats.tle")
            with open(path, "w") as f:
                f.write(elements)
            with Server(BINARY, station, ["--elements", path]) as server:
                status, _, body = server.get("/")
                self.assertEqual(status, 200)
                links = [html.unescape(h) for h in re.findall(r'href="([^"]*)"', body.decode())]
                self.assertEqual(len([h for h in links if h.startswith("/calendar/")]), 3, links)
                for link in links:
                    status, _, body = server.get(link)
                    self.assertEqual(status, 200, "%s: %s" % (link, body[:300]))
                self.assertEqual(server.stop(), 0)

    def test_refused_starts(self):
        for words, message in [
            (["--elements", "/nonexistent/x.tle"], "--elements /nonexistent/x.tle: cannot read the file"),
            (["--port", "0"], "--port: '0' is out of range; give a port, from 1 to 65535"),
            (["--port=8080.5"], "--port: '8080.5' is not a whole number"),
            (["--bind", "example.com"], "--bind: 'example.com' is refused; give a numeric address"),
            (["--stations", "/nonexistent/station.csv"], "station.csv: cannot be read"),
            (["--stations", "/dev/zero"], "cannot be read: it is a device"),
            (["--elements", "/dev/zero"], "cannot be read: it is a device"),
            (["--elements", "-"], "--elements -: the server reads its file again whenever it changes"),
            (["--pork", "1"], "--pork: unknown option; see heliotab serve --help"),
            (["--bogus"], "--bogus: unknown option; see heliotab serve --help"),
            (["--freq", "4"], "--freq: unknown option"),
            (["--port"], "--port: a value is missing"),
            (["--version=2"], "--version: takes no value"),
            (["--time-limit", "0"], "--time-limit: '0' is out of range; give whole seconds, from 1 to 600"),
        ]:
            code, _, err = cli(BINARY, "serve", *words)
            self.assertEqual(code, 2, words)
            self.assertIn(message, err)

    def test_version_and_help(self):
        code, out, _ = cli(BINARY, "serve", "--version")
        self.assertEqual((code, out), (0, cli(BINARY, "--version")[1]))
        code, out, _ = cli(BINARY, "serve", "--help")
        self.assertEqual(code, 0)
        for option in ["--stations", "--elements", "--bind", "--port", "--threads", "--time-limit", "--exit-after"]:
            self.assertIn(b"  " + option.encode() + b" ", out)

    def test_the_start_names_both_files(self):
        epoch = time.strftime("%y%j", time.gmtime()) + ".25000000"
        with tempfile.TemporaryDirectory(prefix="heliotab_sats_") as d:
            path = os.path.join(d, "sats.tle")
            with open(path, "w") as f:
                f.write("INCLINED 87W\n%s\n%s\n" % (
                    tle("1 99001U 27001A   %s  .00000000  00000-0  00000-0 0  999" % epoch),
                    tle("2 99001   4.5000  80.0000 0003000 270.0000 171.5753  1.00271000   10")))
            with Server(BINARY, extra=["--elements", path]) as server:
                self.assertIn("/ with the station file station.csv and the element file sats.tle\n",
                              server.log_text())
                self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
