"""The page in a real browser: headless Chromium driven by Selenium fills the
form, submits it, and finds the table and the chart that the command line's
--csv gives for the same inputs; at 360 px wide the page does not overflow;
the station's dishes link to their pages. The station's timeline has a row a
dish and a bar a window, at the command line's times; with an element file
the form finds a satellite by a part of its name; an error is a page; no
page tells a person to type an option; printed, the timeline fits a page.
A 100-dish station's page is saved as a picture in the test's artifacts
(HELIOTAB_ARTIFACTS, else ./artifacts). The browser that cannot start fails
the test, saying why.

    python3 browser_test.py BINARY
"""
import calendar
import csv
import io
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_lib import Server, cli, fail, tle  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.common.exceptions import TimeoutException, WebDriverException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError as e:
    fail("python3-selenium is missing (%s); install the packages of scripts/packages.txt" % e)

FORM = {"sat_lng": "87", "sat_name": "SAT <87W>", "location": "Wilkes-Barre & Co", "lat": "41.07",
        "lng": "76.2858", "size": "3", "year": "1992", "tz": "America/New_York", "tsys": "100",
        "threshold": "3"}
CHOICES = {"season": "spring", "model": "precise"}


def browser():
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    binary = shutil.which("chromium") or "/usr/bin/chromium"
    if not os.path.exists(driver_path) or not os.path.exists(binary):
        fail("chromium or chromedriver is missing; install chromium and chromium-driver")
    opts = webdriver.ChromeOptions()
    opts.binary_location = binary
    for arg in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1200,900", "--user-data-dir=" + tempfile.mkdtemp(prefix="heliotab_chromium_")]:
        opts.add_argument(arg)
    try:
        return webdriver.Chrome(service=Service(driver_path), options=opts)
    except Exception as e:  # the browser could not start here: say so and fail
        fail("headless Chromium could not start: %s" % str(e).splitlines()[0])


def follow(driver, element, shown, what):
    """Clicks the element and waits until the page shows what the test is to
    read: `shown(driver)` is true. A click does not wait for the navigation
    it starts, so the condition is looked at afresh on every poll, and an
    element of the page being replaced (stale, or no longer in the document)
    counts as not shown yet."""
    element.click()
    try:
        WebDriverWait(driver, 30, ignored_exceptions=(WebDriverException,)).until(shown)
    except TimeoutException:
        fail("the page did not show %s within 30 s" % what)


def cells(driver, css):
    return [td.text for td in driver.find_elements(By.CSS_SELECTOR, css)]


def submit(driver, shown, what):
    """Submits the season form and waits for the answer's page to show `what`."""
    follow(driver, driver.find_element(By.CSS_SELECTOR, "#season-form button[type=submit]"), shown, what)


def main(binary):
    code, out, err = cli(binary, "--csv", "--season", "spring", "--year", "1992", "--model", "precise",
                         "--tz", "America/New_York", "--tsys", "100", "--threshold", "3",
                         "87", "SAT <87W>", "Wilkes-Barre & Co", "41.07", "76.2858", "3")
    if code != 0:
        fail("the command line refused the inputs: " + err)
    expected = list(csv.DictReader(io.StringIO(out.decode())))

    with Server(binary) as server:
        driver = browser()
        driver.set_page_load_timeout(30)
        try:
            driver.get(server.url("/"))
            for name, value in FORM.items():
                field = driver.find_element(By.NAME, name)
                field.clear()
                field.send_keys(value)
            for name, value in CHOICES.items():
                Select(driver.find_element(By.NAME, name)).select_by_visible_text(value)
            first = [expected[0]["date"], expected[0]["weekday"]]
            submit(driver, lambda d: cells(d, "#season-table tbody tr:first-child td")[:2] == first,
                   "the season's table")

            rows = driver.find_elements(By.CSS_SELECTOR, "#season-table tbody tr")
            if len(rows) != len(expected):
                fail("the page has %d rows, the command line %d" % (len(rows), len(expected)))
            for tr, want in zip(rows, expected):
                got = [td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                wanted = [want["date"], want["weekday"], want["sun_declination"], want["start"], want["peak"],
                          want["end"], want["duration"], want["peak_degradation_db"], want["utc_offset"]]
                if got != wanted:
                    fail("row %s differs: page %s, command line %s" % (want["date"], got, wanted))
            chart = driver.find_elements(By.CSS_SELECTOR, "#chart svg")
            if len(chart) != 1 or chart[0].size["width"] < 100 or chart[0].size["height"] < 100:
                fail("the chart is not on the page")
            heading = driver.find_element(By.CSS_SELECTOR, "#season h2").text
            if "SAT <87W>" not in heading or "Wilkes-Barre & Co" not in heading:
                fail("the names are not shown as given: " + heading)
            if driver.find_element(By.NAME, "sat_name").get_attribute("value") != "SAT <87W>":
                fail("the form does not keep the name typed")

            # A refused value: the command line's message, the form kept.
            field = driver.find_element(By.NAME, "lat")
            field.clear()
            field.send_keys("100")
            submit(driver, lambda d: "\u201cLatitude\u201d: '100' is out of range" in
                   d.find_element(By.ID, "error").text, "the command line's refusal of LAT 100, in the page's words")
            no_option_words(driver, "the refusal of a latitude")

            # At 360 px wide nothing but the tables' own boxes scrolls sideways.
            driver.set_window_size(360, 800)
            driver.get(server.url("/"))
            width = driver.execute_script("return document.documentElement.scrollWidth")
            inner = driver.execute_script("return window.innerWidth")
            if width > inner:
                fail("the page is %d px wide in a %d px window" % (width, inner))

            timeline = driver.find_elements(By.CSS_SELECTOR, "svg#timeline")
            if len(timeline) != 1 or timeline[0].size["width"] > inner:
                fail("the timeline is missing or wider than the window at 360 px")
            no_option_words(driver, "the station's page")

            # Every dish links to its page.
            driver.set_window_size(1200, 900)
            links = driver.find_elements(By.CSS_SELECTOR, "#dishes tbody td:first-child a")
            if [a.text for a in links] != ["East <script>alert(1)</script>", "West"]:
                fail("the dishes listed: %s" % [a.text for a in links])
            # The dish's season, in its own zone.
            follow(driver, links[1],
                   lambda d: "West" in d.find_element(By.TAG_NAME, "h1").text and
                   len(d.find_elements(By.CSS_SELECTOR, "#season-table tbody tr")) > 0,
                   "the season of dish West")
            no_option_words(driver, "a dish's page")

            # An error is a page with the message and a way back, its status kept.
            for path, message in [("/dish/Nowhere", "not in the station file"),
                                  ("/no/such/page", "no such page"),
                                  ("/?days=400", "from 1 to 366")]:
                driver.get(server.url(path))
                if message not in driver.find_element(By.ID, "error").text:
                    fail("%s: the error page does not say %r" % (path, message))
                if not driver.find_elements(By.ID, "back") and path != "/?days=400":
                    fail("%s: the error page has no way back" % path)
                no_option_words(driver, "the error page of " + path)
            status, headers, _ = server.get("/no/such/page", {"Accept": "text/html"})
            if status != 404 or not headers["Content-Type"].startswith("text/html"):
                fail("a browser's 404 is %d %s" % (status, headers["Content-Type"]))
            status, headers, _ = server.get("/api/nothing", {"Accept": "text/html"})
            if status != 404 or headers["Content-Type"] != "application/json":
                fail("a 404 under /api/ is %d %s" % (status, headers["Content-Type"]))

            check_timeline(binary, driver, server, 366)
            check_print(driver, server)
        finally:
            driver.quit()
    print("browser: %d rows and the chart as the command line gives them; the timeline, error pages and print "
          "as the crew sees them" % len(expected))


def no_option_words(driver, what):
    """No text of the page tells a person to type an option."""
    text = driver.find_element(By.TAG_NAME, "body").text
    if "--" in text:
        at = text.index("--")
        fail("%s shows an option word: ...%s..." % (what, text[max(0, at - 60):at + 40]))


def utc_seconds(text):
    """2027-03-01T18:04:50.7Z as seconds since 1970."""
    whole, _, frac = text.rstrip("Z").partition(".")
    return calendar.timegm(time.strptime(whole, "%Y-%m-%dT%H:%M:%S")) + float("0." + (frac or "0"))


def check_timeline(binary, driver, server, days):
    """A row a dish, and a bar for each window of the command line's listing
    that the timeline's days hold, each at the listing's date and times."""
    this_year = time.gmtime().tm_year
    code, out, err = cli(binary, "--schedule", server.station, "--from", str(this_year), "--to",
                         str(min(this_year + 1, 2050)), "--csv")
    if code != 0:
        fail("the command line refused the station: " + err)
    driver.get(server.url("/?days=%d" % days))
    svg = driver.find_element(By.CSS_SELECTOR, "svg#timeline")
    start, end = float(svg.get_attribute("data-from")), float(svg.get_attribute("data-to"))
    rows = driver.find_elements(By.CSS_SELECTOR, "svg#timeline text.r")
    dishes = [d["dish"] for d in csv.DictReader(io.StringIO(server_station_text(server)))]
    if [r.get_attribute("textContent") for r in rows] != [d if len(d) <= 24 else d[:23] + "\u2026" for d in dishes]:
        fail("the timeline's rows %s are not the dishes %s" % ([r.text for r in rows], dishes))
    # Every bar's day, times, dish and drawn width, read in one call rather
    # than a round trip to the browser for each.
    drawn = driver.execute_script(
        "return Array.from(document.querySelectorAll('svg#timeline rect[data-date]')).map(b => ["
        "b.getAttribute('data-date'), b.getAttribute('data-start'), b.getAttribute('data-end'),"
        "b.querySelector('title').textContent.split(' on ')[0], b.getBoundingClientRect().width]);")
    bars = [tuple(b[:4]) for b in drawn]
    # The listing's windows within the days shown (from the start of today).
    listed = [(w["date"], w["start"], w["end"], w["dish"]) for w in csv.DictReader(io.StringIO(out.decode()))
              if utc_seconds(w["end_utc"]) >= start and utc_seconds(w["start_utc"]) <= end]
    if not listed:
        fail("the command line lists no window in the next %d days: the test sees nothing" % days)
    if sorted(bars) != sorted(listed):
        fail("the timeline's bars %s differ from the listing %s" % (sorted(bars)[:4], sorted(listed)[:4]))
    # Every bar is wide enough to see and to click.
    for b in drawn:
        if b[4] < 2:
            fail("a bar is %.1f px wide" % b[4])
    if not driver.find_elements(By.ID, "timeline-now"):
        fail("now is not marked")
    # A bar opens its day on its dish's page.
    first = driver.find_elements(By.CSS_SELECTOR, "svg#timeline a")[0]
    date = first.find_element(By.TAG_NAME, "rect").get_attribute("data-date")
    driver.get(server.url(first.get_dom_attribute("href")))
    picked = driver.find_elements(By.CSS_SELECTOR, "#season-table tr.picked td")
    if not picked or picked[0].text != date:
        fail("the bar of %s does not open that day of its season" % date)


def server_station_text(server):
    with open(server.station, encoding="utf-8") as f:
        return f.read()


def check_print(driver, server):
    """Printed, the form is left out and the timeline fits one A4 page."""
    driver.get(server.url("/"))
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    try:
        if driver.find_element(By.ID, "season-form").is_displayed():
            fail("the form is printed")
        height = driver.find_element(By.CSS_SELECTOR, "svg#timeline").size["height"]
        # 24 cm at 96 px an inch.
        if height > 24 / 2.54 * 96 + 1:
            fail("the printed timeline is %d px high, more than a page" % height)
    finally:
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
    pdf = driver.print_page()
    if not pdf:
        fail("the page does not print")


def check_elements_form(binary):
    """With an element file the form lists its satellites; a part of a name
    typed finds one, and its season is shown (by the precise model, as the
    model select says)."""
    epoch = time.strftime("%y%j", time.gmtime()) + ".25000000"
    elements = "INCLINED 87W\n%s\n%s\nLOW ORBITER\n%s\n%s\n" % (
        tle("1 99001U 27001A   %s  .00000000  00000-0  00000-0 0  999" % epoch),
        tle("2 99001   0.0500  80.0000 0003000 270.0000 171.5753  1.00271000   10"),
        tle("1 99003U 27001A   %s  .00000000  00000-0  00000-0 0  999" % epoch),
        tle("2 99003  51.6000  90.0000 0005000  10.0000 200.0000 15.50000000   10"))
    folder = tempfile.mkdtemp(prefix="heliotab_elements_")
    path = os.path.join(folder, "fleet.tle")
    with open(path, "w") as f:
        f.write(elements)
    year = str(time.gmtime().tm_year)
    with Server(binary, station=None, extra=("--elements", path)) as server:
        driver = browser()
        driver.set_page_load_timeout(30)
        try:
            driver.get(server.url("/"))
            offered = [o.get_attribute("textContent") for o in
                       driver.find_elements(By.CSS_SELECTOR, "datalist#sat-list option")]
            if offered != ["99001 INCLINED 87W", "99003 LOW ORBITER"]:
                fail("the form offers %s" % offered)
            if not driver.find_elements(By.NAME, "sat_lng"):
                fail("the form has no longitude for the ideal satellite")
            model = Select(driver.find_element(By.NAME, "model")).first_selected_option.text
            if "precise" not in model:
                fail("the model select does not say a satellite of the file is taken by the precise model: " + model)
            for name, value in {"sat": "clined", "location": "Wilkes-Barre", "lat": "41.07", "lng": "76.2858",
                                "size": "3", "year": year}.items():
                field = driver.find_element(By.NAME, name)
                field.clear()
                field.send_keys(value)
            Select(driver.find_element(By.NAME, "season")).select_by_visible_text("spring")
            submit(driver, lambda d: len(d.find_elements(By.CSS_SELECTOR, "#season-table tbody tr")) > 0,
                   "the season of the satellite found by a part of its name")
            heading = driver.find_element(By.CSS_SELECTOR, "#season h2").text
            if "INCLINED 87W" not in heading or "precise" not in heading:
                fail("the season shown is not INCLINED 87W's by the precise model: " + heading)
            no_option_words(driver, "the element file's season")
        finally:
            driver.quit()
    shutil.rmtree(folder, ignore_errors=True)


def hundred_dishes():
    """100 dishes on a grid of latitudes and longitudes, each on a
    satellite near its own longitude, in a handful of zones."""
    zones = ["America/New_York", "America/Los_Angeles", "Europe/Paris", "Asia/Tokyo", "UTC"]
    text = "dish,satellite,sat_lng,lat,lng,size,zone,threshold\n"
    for i in range(100):
        lat, lng = -50 + 10 * (i % 10) + 0.5, -140 + 28 * (i // 10) + 0.5
        text += "Dish %02d,SAT %d,%.1f,%.1f,%.1f,%s,%s,%s\n" % (
            i, i % 17, lng + 6 * (i % 7 - 3), lat, lng, ["1.2", "3", "9"][i % 3], zones[i % 5], ["", "3"][i % 2])
    return text


def check_hundred_dishes(binary):
    """The page of 100 dishes: a row each, every bar its window, and its
    picture saved for a person to look at."""
    folder = os.environ.get("HELIOTAB_ARTIFACTS") or os.path.join(os.getcwd(), "artifacts")
    os.makedirs(folder, exist_ok=True)
    with Server(binary, station=hundred_dishes()) as server:
        driver = browser()
        driver.set_page_load_timeout(60)
        try:
            check_timeline(binary, driver, server, 90)
            driver.get(server.url("/?days=90"))
            height = driver.execute_script("return document.body.scrollHeight")
            driver.set_window_size(1280, min(max(height, 900), 4000))
            driver.get(server.url("/?days=90"))
            picture = os.path.join(folder, "station_100_dishes.png")
            if not driver.save_screenshot(picture):
                fail("the picture of the 100-dish page could not be saved")
            print("browser: the 100-dish station's page is in " + picture)
        finally:
            driver.quit()


# The parts of the test, each with a browser and a server of its own, so
# that ctest runs them side by side: `browser_test.py BINARY [PART]`, every
# part without one.
PARTS = {"page": main, "elements": check_elements_form, "hundred": check_hundred_dishes}

if __name__ == "__main__":
    for name in sys.argv[2:] or PARTS:
        if name not in PARTS:
            fail("no part %r; give one of %s" % (name, ", ".join(PARTS)))
        PARTS[name](sys.argv[1])
