"""The page in a real browser: headless Chromium driven by Selenium fills the
form, submits it, and finds the table and the chart that the command line's
--csv gives for the same inputs; at 360 px wide the page does not overflow;
the station's dishes link to their seasons. The browser that cannot start
fails the test, saying why.

    python3 browser_test.py BINARY
"""
import csv
import io
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_lib import Server, cli, fail  # noqa: E402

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
            submit(driver, lambda d: "LAT: '100' is out of range" in d.find_element(By.ID, "error").text,
                   "the command line's refusal of LAT 100")

            # At 360 px wide nothing but the tables' own boxes scrolls sideways.
            driver.set_window_size(360, 800)
            driver.get(server.url("/"))
            width = driver.execute_script("return document.documentElement.scrollWidth")
            inner = driver.execute_script("return window.innerWidth")
            if width > inner:
                fail("the page is %d px wide in a %d px window" % (width, inner))

            # Every dish links to its season.
            links = driver.find_elements(By.CSS_SELECTOR, "#dishes tbody td:first-child a")
            if [a.text for a in links] != ["East <script>alert(1)</script>", "West"]:
                fail("the dishes listed: %s" % [a.text for a in links])
            # The dish's season, in its own zone.
            follow(driver, links[1],
                   lambda d: d.find_element(By.NAME, "tz").get_attribute("value") == "America/Los_Angeles" and
                   len(d.find_elements(By.CSS_SELECTOR, "#season-table tbody tr")) > 0,
                   "the season of dish West in America/Los_Angeles")
        finally:
            driver.quit()
    print("browser: %d rows and the chart as the command line gives them" % len(expected))


if __name__ == "__main__":
    main(sys.argv[1])
