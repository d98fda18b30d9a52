"""`--elements URL` against servers of the test's own on 127.0.0.1, plain
HTTP and HTTPS with a certificate made for the test: a fetch, a conditional
one answered 304, the cache alone, a missing file, a redirect, a login from
a netrc file, a slow server, an oversized body, a broken body with a good
copy cached, a host that does not exist, a refused connection and an
untrusted certificate.

    python3 fetch_test.py BINARY
"""
import base64
import http.server
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest

BINARY = None
HOST = "127.0.0.1"


def tle_checksum(line):
    return sum(int(c) if c.isdigit() else (1 if c == "-" else 0) for c in line) % 10


def geo_tle():
    l1 = "1 28626U 05008A   27060.46683397 -.00000205  00000-0  10000-3 0  219"
    l2 = "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  489"
    return "XM-3\n%s%d\n%s%d\n" % (l1, tle_checksum(l1), l2, tle_checksum(l2))


GOOD = geo_tle().encode()
ETAG = '"v1"'
LAST_MODIFIED = "Mon, 01 Mar 2027 00:00:00 GMT"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    state = {"requests": [], "flip": GOOD}

    def log_message(self, *args):
        pass

    def send_body(self, code, body, headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.state["requests"].append((self.path, dict(self.headers)))
        if self.path == "/geo.tle":
            if self.headers.get("If-None-Match") == ETAG:
                self.send_response(304)
                self.send_header("ETag", ETAG)
                self.end_headers()
                return
            self.send_body(200, GOOD, [("ETag", ETAG), ("Last-Modified", LAST_MODIFIED)])
        elif self.path == "/moved":
            self.send_body(302, b"", [("Location", "/geo.tle")])
        elif self.path == "/flip":
            self.send_body(200, self.state["flip"])
        elif self.path == "/private":
            want = "Basic " + base64.b64encode(b"ops:s3cret-word").decode()
            if self.headers.get("Authorization") != want:
                self.send_body(401, b"login", [("WWW-Authenticate", 'Basic realm="x"')])
            else:
                self.send_body(200, GOOD)
        elif self.path == "/slow":
            time.sleep(3)
            self.send_body(200, GOOD)
        elif self.path == "/big":
            # Says it is larger than any element file, then starts sending.
            self.send_response(200)
            self.send_header("Content-Length", str(2 << 30))
            self.end_headers()
            try:
                for _ in range(64):
                    self.wfile.write(b"0" * 65536)
            except OSError:
                pass
        else:
            self.send_body(404, b"no")


class Server:
    def __init__(self, context=None):
        self.httpd = http.server.ThreadingHTTPServer((HOST, 0), Handler)
        self.httpd.daemon_threads = True
        if context:
            self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def free_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


class FetchTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        d = cls.dir.name
        cls.cert, cls.key = os.path.join(d, "cert.pem"), os.path.join(d, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", cls.key, "-out", cls.cert], check=True, capture_output=True)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(cls.cert, cls.key)
        cls.http = Server()
        cls.https = Server(ctx)

    @classmethod
    def tearDownClass(cls):
        cls.http.stop()
        cls.https.stop()
        cls.dir.cleanup()

    def setUp(self):
        self.cache = tempfile.mkdtemp(dir=self.dir.name)
        Handler.state["requests"].clear()
        Handler.state["flip"] = GOOD

    def url(self, path, tls=False):
        return "%s://%s:%d%s" % ("https" if tls else "http", HOST,
                                 (self.https if tls else self.http).port, path)

    def run_cli(self, url, *options, env=None):
        e = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy")}
        e["no_proxy"] = "*"
        e["HOME"] = self.dir.name
        e.update(env or {})
        words = [BINARY, "--cache", self.cache, *options, "--elements", url, "--season", "spring", "--year",
                 "2027", "--csv", "28626", "", "Station", "10", "0", "3"]
        return subprocess.run(words, capture_output=True, text=True, env=e, timeout=60)

    def assert_fetched(self, p):
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertIn(",28626,", p.stdout)
        self.assertGreater(len(p.stdout.splitlines()), 5)

    def assert_refused(self, p, *says):
        self.assertEqual(p.returncode, 2, p.stdout + p.stderr)
        self.assertEqual(p.stdout, "")
        for s in says:
            self.assertIn(s, p.stderr)

    def test_fetch_then_conditional_then_offline(self):
        url = self.url("/geo.tle")
        first = self.run_cli(url)
        self.assert_fetched(first)
        self.assertEqual(first.stderr, "")
        files = sorted(os.listdir(self.cache))
        self.assertEqual(len(files), 2, files)
        self.assertTrue(all(len(f.split(".")[0]) == 64 for f in files), files)   # named by a hash, not the URL
        self.assertEqual(os.stat(self.cache).st_mode & 0o777, 0o700)
        again = self.run_cli(url)
        self.assert_fetched(again)
        self.assertEqual(again.stdout, first.stdout)
        sent = Handler.state["requests"][-1][1]
        self.assertEqual(sent.get("If-None-Match"), ETAG)
        self.assertEqual(sent.get("If-Modified-Since"), LAST_MODIFIED)
        count = len(Handler.state["requests"])
        offline = self.run_cli(url, "--offline")
        self.assert_fetched(offline)
        self.assertEqual(len(Handler.state["requests"]), count)
        self.assertEqual(offline.stdout, first.stdout)

    def test_offline_without_a_copy(self):
        self.assert_refused(self.run_cli(self.url("/geo.tle"), "--offline"), "--offline: no copy in the cache")

    def test_failures(self):
        big = self.run_cli(self.url("/big"))
        self.assert_refused(big, "larger than the limit")
        cases = [
            (self.url("/missing"), {}, ["HTTP 404 Not Found"]),
            (self.url("/private"), {}, ["HTTP 401 Unauthorized", "netrc"]),
            (self.url("/slow"), {"HELIOTAB_FETCH_TIMEOUT_MS": "1000"}, ["no answer in time"]),
            ("http://no-such-host.invalid/geo.tle", {}, ["no such host no-such-host.invalid"]),
            ("http://%s:%d/geo.tle" % (HOST, free_port()), {}, ["could not connect"]),
            (self.url("/geo.tle", tls=True), {}, ["TLS: the server's certificate is not trusted", "self-signed",
                                                  "--cacert"]),

            ("http://ops:pw@%s:%d/geo.tle" % (HOST, self.http.port), {}, ["user or password is refused"]),
        ]
        for url, env, says in cases:
            with self.subTest(url=url):
                self.assert_refused(self.run_cli(url, env=env), "--elements ", *says)
        self.assertEqual(os.listdir(self.cache), [])

    def test_redirect_and_tls(self):
        self.assert_fetched(self.run_cli(self.url("/moved")))
        self.assertEqual([r[0] for r in Handler.state["requests"]], ["/moved", "/geo.tle"])
        self.assert_fetched(self.run_cli(self.url("/geo.tle", tls=True), "--cacert", self.cert))

    def test_login_from_netrc(self):
        netrc = os.path.join(self.dir.name, "logins")
        with open(netrc, "w") as f:
            f.write("machine %s login ops password s3cret-word\n" % HOST)
        os.chmod(netrc, 0o600)
        p = self.run_cli(self.url("/private"), "--netrc", netrc)
        self.assert_fetched(p)
        self.assertNotIn("s3cret", p.stderr + p.stdout)

    def test_broken_body_keeps_the_good_copy(self):
        url = self.url("/flip")
        good = self.run_cli(url)
        self.assert_fetched(good)
        Handler.state["flip"] = b"<html>maintenance</html>"
        broken = self.run_cli(url)
        self.assert_fetched(broken)
        self.assertEqual(broken.stdout, good.stdout)
        self.assertIn("not an element file", broken.stderr)
        self.assertIn("using the copy cached 0 minutes ago", broken.stderr)
        # A server gone, the same.
        self.http.stop()
        try:
            down = self.run_cli(url)
        finally:
            FetchTest.http = Server()
        self.assert_fetched(down)
        self.assertIn("could not connect", down.stderr)
        self.assertIn("using the copy cached", down.stderr)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
