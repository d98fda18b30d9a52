"""The Python module against the command line: the same inputs give the
same JSON, byte for byte; refusals are ValueError with the program's
message. Run with HELIOTAB_BIN (the program) and the module on PYTHONPATH."""

import datetime as dt
import json
import os
import subprocess

import pytest

import heliotab

BIN = os.environ.get("HELIOTAB_BIN", "heliotab")
DATA = os.path.join(os.path.dirname(__file__), "..", "shell", "data")
ELEMENTS = os.path.join(DATA, "geo_sats.tle")

DISH = dict(sat_lng=87, sat_name="SAT 87W", location="Wilkes-Barre", lat=41.07, lng=76.2858, size=3)
DISH_ARGS = ["87", "SAT 87W", "Wilkes-Barre", "41.07", "76.2858", "3"]


def utc_of(text):
    """An instant of the JSON: "1992-03-01T18:05:44.2Z"."""
    day, clock = text.rstrip("Z").split("T")
    h, m, sec = clock.split(":")
    return (dt.datetime.fromisoformat(day + "T" + h + ":" + m).replace(tzinfo=dt.timezone.utc) +
            dt.timedelta(seconds=float(sec)))


def cli(*args):
    r = subprocess.run([BIN, *args], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    return r.stdout


# (keyword arguments, the command line's words): the season of --json.
SEASONS = [
    (dict(DISH, season="spring", year=1992, utc=5), ["--utc", "5", "--season", "spring", "--year", "1992"]),
    (dict(DISH, season="fall", year="2027", model="precise", tz="America/New_York", days=3, freq="12.5",
          threshold=3, height=250),
     ["--season", "fall", "--year", "2027", "--model", "precise", "--tz", "America/New_York", "--days", "3",
      "--freq", "12.5", "--threshold", "3", "--height", "250"]),
    (dict(DISH, sat_lng="87W", lat="4104.2N", lng="W 76.2858", season="s", year=2027, model="precise", tsys=80, feed_loss=0.5,
          sun_temp=200000, beam_k=65),
     ["--season", "s", "--year", "2027", "--model", "precise", "--tsys", "80", "--feed-loss", "0.5",
      "--sun-temp", "200000", "--beam-k", "65", "--", "87W", "SAT 87W", "Wilkes-Barre", "4104.2N", "W 76.2858",
      "3"]),
    (dict(sat="INCLINED 87W", location="Wilkes-Barre", lat=41.07, lng=76.2858, size=3, season="spring",
          year=2027, elements=ELEMENTS, pointing="mean"),
     ["--elements", ELEMENTS, "--pointing", "mean", "--season", "spring", "--year", "2027", "INCLINED 87W", "",
      "Wilkes-Barre", "41.07", "76.2858", "3"]),
]


@pytest.mark.parametrize("kwargs,words", SEASONS)
def test_season_is_the_command_lines(kwargs, words):
    args = ["--json", *words]
    if "--" not in words and "--elements" not in words:
        args += DISH_ARGS
    s = heliotab.season(**kwargs)
    assert s.to_json() == cli(*args)
    doc = json.loads(s.to_json())
    assert s.pointing.azimuth == pytest.approx(doc["pointing"]["azimuth"], abs=1e-6)
    assert s.pointing.slant_range == pytest.approx(doc["pointing"]["slant_range"], abs=1e-6)
    assert len(s.rows) == len(doc["rows"])
    for row, j in zip(s.rows, doc["rows"]):
        assert abs(row.peak - utc_of(j["peak_utc"])) < dt.timedelta(milliseconds=1)
        assert row.least_separation == pytest.approx(j["least_separation_deg"], abs=1e-6)
        assert (row.start is None) == (j["start_utc"] is None)


def test_season_rows_are_dates_and_aware_instants():
    s = heliotab.season(**DISH, season="spring", year=1992, utc=5)
    first, window = s.rows[0], s.rows[1]
    assert isinstance(first.date, dt.date) and first.date == dt.date(1992, 2, 27)
    assert first.start is None and first.end is None and first.outage_angle > 0
    assert window.start.tzinfo == dt.timezone.utc
    assert window.start < window.peak < window.end
    # Text and numbers read alike.
    assert heliotab.season(**{k: str(v) for k, v in DISH.items()}, season="spring", year="1992",
                           utc="5").to_json() == s.to_json()


LISTINGS = [
    (dict(DISH, start="1992-03-01", end="1992-03-31"), ["--from", "1992-03-01", "--to", "1992-03-31", *DISH_ARGS]),
    (dict(DISH, start=2027, end=2027, model="classic", tz="Europe/Berlin", pad=2),
     ["--from", "2027", "--to", "2027", "--model", "classic", "--tz", "Europe/Berlin", "--pad", "2", *DISH_ARGS]),
    # The transits of a low orbiter, their times in hundredths.
    (dict(sat="LOW ORBITER", elements=ELEMENTS, location="Wilkes-Barre", lat=41.07, lng=76.2858, size=35,
          min_elevation=0, start="2027-03-01", end="2027-06-30"),
     ["--elements", ELEMENTS, "--min-elevation", "0", "--from", "2027-03-01", "--to", "2027-06-30", "LOW ORBITER",
      "", "Wilkes-Barre", "41.07", "76.2858", "35"]),
]


@pytest.mark.parametrize("kwargs,words", LISTINGS)
def test_windows_are_the_listings(kwargs, words):
    w = heliotab.windows(**kwargs)
    assert w.to_json() == cli("--json", *words)
    rows = json.loads(w.to_json())["windows"]
    assert len(w.rows) == len(rows) > 0
    for row, j in zip(w.rows, rows):
        assert row.start <= row.peak <= row.end
        assert row.date.isoformat() == j["date"]
        assert abs(row.peak - utc_of(j["peak_utc"])) < dt.timedelta(milliseconds=1)


def test_schedule_is_the_command_lines(tmp_path):
    station = tmp_path / "station.csv"
    station.write_text("dish,satellite,sat_lng,lat,lng,size,zone\n"
                       "north,SAT 87W,87,41.07,76.2858,3,America/New_York\n"
                       "south,SAT 19E,19.2E,-33.9,-18.4,1.2,\n")
    s = heliotab.schedule(station, start=2027, end=2027)
    assert s.to_json() == cli("--schedule", str(station), "--from", "2027", "--to", "2027", "--json")
    assert {r.dish for r in s.rows} == {"north", "south"}


def test_warnings_are_the_command_lines():
    s = heliotab.season(sat="99001", location="Wilkes-Barre", lat=41.07, lng=76.2858, size=3, season="fall",
                        year=2027, elements=ELEMENTS)
    r = subprocess.run([BIN, "--json", "--elements", ELEMENTS, "--season", "fall", "--year", "2027", "99001", "",
                        "Wilkes-Barre", "41.07", "76.2858", "3"], capture_output=True, text=True)
    said = [line.removeprefix("heliotab: warning: ") for line in r.stderr.splitlines()]
    assert s.warnings == said and any("checksum" in w for w in said) and any("days" in w for w in said)


def test_read_elements():
    sats = {s.name: s for s in heliotab.read_elements(ELEMENTS)}
    assert sats["INCLINED 87W"].catalogue == 99001
    assert sats["INCLINED 87W"].geostationary and not sats["LOW ORBITER"].geostationary
    assert sats["INCLINED 87W"].inclination == pytest.approx(4.5, abs=1e-6)
    assert sats["INCLINED 87W"].epoch == dt.datetime(2027, 3, 1, 6, tzinfo=dt.timezone.utc)


REFUSED = [
    (lambda: heliotab.season(**DISH, season="spring", year=1992, freq=99),
     "freq: '99' is out of range; give the receive frequency in GHz, from 1 to 60"),
    (lambda: heliotab.season(**dict(DISH, size="2,5"), season="spring", year=1992),
     "size: '2,5' is not a number; give the dish diameter in metres, from 0.3 to 35"),
    (lambda: heliotab.season(**DISH, season="winter", year=1992), "season: 'winter'"),
    (lambda: heliotab.season(**DISH, season="spring", year=1992, tz="Mars/Olympus"), "tz: unknown time zone 'Mars/Olympus'"),
    (lambda: heliotab.season(**DISH, season="spring", year=1992, colour="red"), "colour: no such input"),
    (lambda: heliotab.season(**DISH, year=1992), "--year: needs --season"),
    (lambda: heliotab.season(**dict(DISH, lat=None), season="spring", year=1992), "lat: not given; give the antenna latitude in degrees"),
    (lambda: heliotab.windows(**DISH), "from and to"),
    (lambda: heliotab.windows(**DISH, start="2027-02-30", end=2027), "'2027-02-30' is not a day"),
    (lambda: heliotab.read_elements("/nonexistent/elements.tle"), "elements.tle"),
    (lambda: heliotab.season(**dict(DISH, size=True), season="spring", year=1992), "true or false"),
    (lambda: heliotab.season(**DISH, sat="99001", elements=ELEMENTS, season="spring", year=2027),
     "sat and sat_lng: give the satellite once"),
    (lambda: heliotab.schedule("station.csv", start=2027, end=2027, lat=41.07),
     "lat: a schedule takes each dish's values from its station file"),
    (lambda: heliotab.schedule("/nonexistent/station.csv", start=2027, end=2027), "/nonexistent/station.csv"),
    (lambda: heliotab.schedule("-", start=2027, end=2027), "stations: '-' is standard input"),
    (lambda: heliotab.read_elements("-"), "elements: '-' is standard input"),
    (lambda: heliotab.season(sat="99001", elements="-", location="Wilkes-Barre", lat=41.07, lng=76.2858, size=3,
                             season="spring", year=2027),
     "elements: '-' is standard input"),
]


@pytest.mark.parametrize("call,message", REFUSED)
def test_refusals_are_value_errors(call, message):
    with pytest.raises(ValueError) as e:
        call()
    assert message in str(e.value)


def test_to_pandas():
    pandas = pytest.importorskip("pandas")
    frame = heliotab.season(**DISH, season="spring", year=1992).to_pandas()
    assert isinstance(frame, pandas.DataFrame) and len(frame) == 11
