"""Sun outage predictions for satellite receiving stations.

Every function takes keyword arguments named as the server's query
parameters (sat_lng, sat, sat_name, location, lat, lng, size, season, year,
model, utc, tz, freq, beam_k, height, days, tsys, feed_loss, threshold,
sun_temp, pointing, min_elevation, elements; start and end for a range),
given as text or numbers and read by the same rules as the command line. A
refused value raises ValueError with the program's message.

    >>> import heliotab
    >>> s = heliotab.season(sat_lng=87, sat_name="SAT 87W", location="Wilkes-Barre",
    ...                     lat=41.07, lng=76.2858, size=3, season="spring", year=1992)
    >>> s.rows[0].start
"""

import datetime as _dt
from collections import namedtuple as _namedtuple

from . import _heliotab

__version__ = _heliotab.__version__
__all__ = ["season", "windows", "schedule", "read_elements", "Pointing", "Row", "Season", "Listing",
           "Satellite"]

Pointing = _namedtuple("Pointing", "azimuth elevation slant_range declination")
Satellite = _namedtuple("Satellite", "catalogue name epoch inclination geostationary")


def _instant(t):
    if t is None:
        return None
    return _dt.datetime(1970, 1, 1, tzinfo=_dt.timezone.utc) + _dt.timedelta(seconds=t)


class Row:
    """A day of a season, or a window or transit of a listing."""

    __slots__ = ("date", "start", "peak", "end", "least_separation", "outage_angle", "degradation_db",
                 "dish", "satellite")

    def __init__(self, d):
        self.date = _dt.date.fromisoformat(d["date"]) if d.get("date") else None
        self.start = _instant(d["start"])
        self.peak = _instant(d["peak"])
        self.end = _instant(d["end"])
        self.least_separation = d["least_separation"]
        self.outage_angle = d["outage_angle"]
        self.degradation_db = d["degradation_db"]
        self.dish = d.get("dish")
        self.satellite = d.get("satellite")

    def as_dict(self):
        return {k: getattr(self, k) for k in self.__slots__}

    def __repr__(self):
        return "Row(%s)" % ", ".join("%s=%r" % (k, getattr(self, k)) for k in self.__slots__)


class _Result:
    def __init__(self, d):
        self.rows = [Row(r) for r in d["rows"]]
        self.warnings = list(d["warnings"])
        self._json = d["json"]

    def to_json(self):
        """The text that the command line's --json writes for the same inputs."""
        return self._json

    def to_pandas(self):
        """The rows as a pandas DataFrame (pandas must be installed)."""
        try:
            import pandas
        except ImportError as e:
            raise ImportError("to_pandas needs pandas; install python3-pandas") from e
        return pandas.DataFrame([r.as_dict() for r in self.rows], columns=list(Row.__slots__))


class Season(_Result):
    """A season of one dish: .pointing and a row a day."""

    def __init__(self, d):
        super().__init__(d)
        self.pointing = Pointing(*d["pointing"])


class Listing(_Result):
    """The windows (or transits) of a listing or a schedule."""


def season(**inputs):
    """The season of one dish (season and year, or the dish's inputs)."""
    return Season(_heliotab.season(**inputs))


def windows(**inputs):
    """Every window or transit of one dish from start to end (YYYY or YYYY-MM-DD)."""
    return Listing(_heliotab.windows(**inputs))


def schedule(stations, **inputs):
    """Every window of every dish of a station file from start to end (years)."""
    return Listing(_heliotab.schedule(stations, **inputs))


def read_elements(path):
    """The satellites of an element file."""
    return [Satellite(s["catalogue"], s["name"], _instant(s["epoch"]), s["inclination"], s["geostationary"])
            for s in _heliotab.read_elements(path)]
