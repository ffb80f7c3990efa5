#!/usr/bin/python3
"""Helphtml's site in a real browser: Debian's headless Chromium driven by
Selenium through chromedriver, the pages opened from file://.

    html_browser_test.py --movrel M --helphtml H --helpdump D \
        --source FIXTURE.txt --sample SAMPLE.txt --work DIR

Compiles FIXTURE and SAMPLE in DIR (a folder of the build), publishes both,
and walks the fixture's site as a reader does: a keyword of the index, the
topic's text against Helpdump's lines, Tab and Enter, Backspace, the search,
a topic that holds markup; then checks that every topic of the sample is
reached from its index or by links. Saves DIR/topic.png.

Exit code 0: passed; 1: failed; 77: the browser or Selenium is missing
(outside CI, where that is a failure)."""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def missing(what):
    print("missing: " + what)
    sys.exit(1 if os.environ.get("CI") else SKIP)


try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.support import expected_conditions
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    missing("python3-selenium")

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"

failures = []


def check(condition, what, detail=""):
    print(("ok      " if condition else "FAILED  ") + what)
    if not condition:
        if detail:
            print(detail)
        failures.append(what)


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, check=False)


def publish(args, source, name):
    """Compiles SOURCE in the work folder and publishes it as NAME-site;
    gives the help file's path and the site's folder."""
    folder = os.path.join(args.work, name)
    os.makedirs(folder)
    shutil.copy(source, os.path.join(folder, "source.txt"))
    run([args.movrel, "source.txt"], folder)
    with open(os.path.join(folder, "source.txt"), "rb") as text:
        outfile = text.readline().decode("latin-1")[9:].strip()
    help_file = os.path.join(folder, outfile)
    site = os.path.join(folder, "site")
    result = run([args.helphtml, help_file, site], folder)
    if result.returncode != 0:
        print(result.stderr)
        sys.exit(1)
    return help_file, site


def dump_lines(args, help_file, topic):
    """Helpdump's lines of one topic, each cross reference [text]->n as its text."""
    dump = run([args.helpdump, help_file], os.path.dirname(help_file)).stdout.split("\n")
    start = next(i for i, line in enumerate(dump) if line.startswith("Topic %d at " % topic))
    lines = []
    for line in dump[start + 1:]:
        match = re.match(r"^ *\d+ \|(?: (.*))?$", line)
        if not match:
            break
        lines.append(re.sub(r"\[([^\]]*)\]->(\d+|\?)", r"\1", match.group(1) or ""))
    return lines


def browser(args):
    for path, package in ((CHROMIUM, "chromium"), (DRIVER, "chromium-driver")):
        if not os.access(path, os.X_OK):
            missing(package)
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="profile-", dir=args.work)
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--window-size=1000,760"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def requested(driver, site):
    """What the pages of `site` asked for since the last call (the browser's
    own pages, such as its new tab page, left out)."""
    names = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") == "Network.requestWillBeSent" and \
                message["params"].get("documentURL", "").startswith(url(site, "")):
            names.append(message["params"]["request"]["url"])
    return names


def url(site, page):
    return "file://" + os.path.join(site, page)


def text_of(driver):
    return driver.execute_script("return document.getElementById('text').innerText")


def keys(driver, *sequence):
    ActionChains(driver).send_keys(*sequence).perform()


def window_colour(driver, scheme):
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": scheme}]})
    return driver.execute_script(
        "return getComputedStyle(document.querySelector('.window')).backgroundColor")


def arrived(driver, part):
    """Waits until the page whose address holds `part` has loaded."""
    try:
        WebDriverWait(driver, 20).until(
            lambda d: part in d.current_url and
            d.execute_script("return document.readyState") == "complete")
        return True
    except TimeoutException:
        return False


def alert_shown(driver):
    try:
        WebDriverWait(driver, 1).until(expected_conditions.alert_is_present())
        return True
    except TimeoutException:
        return False


def walk_fixture(args, driver):
    help_file, site = publish(args, args.source, "fixture")
    driver.get(url(site, "index.html"))
    check(driver.title.startswith("Index"), "the index opens from file://")
    unlinked = [e.text for e in driver.find_elements(By.CSS_SELECTOR, ".nolink")]
    check(unlinked == ["Nowhere"], "an entry without a topic is shown, not linked", repr(unlinked))
    repeated = [e.text for e in driver.find_elements(By.PARTIAL_LINK_TEXT, "Editing")]
    check(repeated == ["Editing [1]", "Editing [2]"], "a repeated keyword is numbered",
          repr(repeated))

    check(driver.switch_to.active_element.tag_name == "body", "the index opens with nothing selected")
    driver.find_element(By.LINK_TEXT, "Contents").click()
    check(arrived(driver, "/topic-1.html"), "the keyword leads to its topic")
    check(driver.title == "Contents", "the topic's title is the page's title")
    expected = "\n".join(dump_lines(args, help_file, 1))
    shown = text_of(driver)
    check(shown == expected, "the topic shows Helpdump's lines",
          "%r\n--- against ---\n%r" % (shown, expected))

    check(driver.switch_to.active_element.tag_name == "body", "a topic opens with no link focused")
    keys(driver, Keys.TAB)
    check(driver.switch_to.active_element.text == "next link", "Tab selects the first link")
    keys(driver, Keys.TAB)
    check(driver.switch_to.active_element.text == "Searching", "Tab moves to the second link")
    keys(driver, Keys.TAB)
    check(driver.switch_to.active_element.text == "next link", "and round again, past none of the bar's")
    ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
    check(driver.switch_to.active_element.text == "Searching", "Shift+Tab goes round backwards")
    keys(driver, Keys.ENTER)
    check(arrived(driver, "/topic-3.html"), "Enter follows it")
    keys(driver, Keys.BACKSPACE)
    check(arrived(driver, "/topic-1.html"), "Backspace goes back")
    check(window_colour(driver, "light") == "rgb(255, 255, 255)", "a light scheme when asked for")
    check(window_colour(driver, "dark") == "rgb(0, 170, 170)", "the IDE's colours otherwise")
    driver.save_screenshot(os.path.join(args.work, "topic.png"))
    driver.find_element(By.TAG_NAME, "body").click()
    ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.F1).key_up(Keys.SHIFT).perform()
    check(arrived(driver, "/index.html"), "Shift+F1 opens the index")
    driver.back()

    keys(driver, "/")
    check(arrived(driver, "/search.html"), "/ opens the search")
    keys(driver, "/")
    box = driver.find_element(By.ID, "q")
    check(box.get_attribute("value") == "" and driver.switch_to.active_element == box,
          "/ on the search page brings the field and types nothing", repr(box.get_attribute("value")))
    keys(driver, "ZanZibar", Keys.ENTER)
    check(arrived(driver, "/search.html?q=ZanZibar"), "Enter searches")
    fetched = requested(driver, site)
    check(fetched and all(name.startswith(url(site, "")) for name in fetched),
          "the pages load only files of the site", repr(fetched))
    results = driver.find_elements(By.CSS_SELECTOR, "#results li")
    check(len(results) == 1 and results[0].find_element(By.TAG_NAME, "a").text == "Searching"
          and "the word zanzibar is found only here" in results[0].text,
          "the search finds the word, ignoring case", repr([r.text for r in results]))
    marked = [m.text for m in driver.find_elements(By.CSS_SELECTOR, "#results mark")]
    check(marked == ["zanzibar"], "and marks it in the line", repr(marked))
    results[0].find_element(By.TAG_NAME, "a").click()
    check(arrived(driver, "/topic-3.html#l3"), "a result leads to its line")

    keys(driver, "i")
    check(arrived(driver, "/index.html"), "i opens the index")
    ActionChains(driver).key_down(Keys.ALT).send_keys(Keys.F1).key_up(Keys.ALT).perform()
    check(arrived(driver, "/topic-3.html"), "Alt+F1 goes back")

    driver.get(url(site, "topic-4.html"))
    shown = text_of(driver)
    check("<script>alert(1)</script> & <img src=x onerror=alert(2)> &amp;" in shown,
          "markup in a topic is shown as text")
    check(not alert_shown(driver), "and runs nothing")
    made = driver.execute_script("return document.querySelectorAll('#text script, #text img, #text b').length")
    check(made == 0, "no element is made of the help text")
    driver.get(url(site, "search.html?q=alert"))
    found = driver.find_elements(By.CSS_SELECTOR, "#results .found")
    check([f.text for f in found] == ["<script>alert(1)</script> & <img src=x onerror=alert(2)> &amp;"]
          and not alert_shown(driver), "a search result shows markup as text")
    walk_ide_rules(args, driver, site)


def walk_ide_rules(args, driver, site):
    """The IDE's wrapping at 80 columns, and again at blanks on a narrow
    screen; topic 0 as an empty window; box-drawing rows that join."""
    driver.get(url(site, "topic-5.html"))
    rows = text_of(driver).split("\n")
    expected = ["Wrapping", "a" * 77, "bbb", "    cut " + "a" * 69,
                " ".join(["word"] * 14), "a linked phrase that runs on and more"]
    check(rows[:6] == expected, "lines wrap and are cut as in the IDE", "%r" % rows)
    scroll = driver.execute_script("var p = document.getElementById('text');"
                                   "return [p.scrollWidth, p.clientWidth]")
    check(scroll[0] <= scroll[1], "no row is wider than the window", repr(scroll))
    cells = driver.execute_script("""
        var spans = [5, 6, 7].map(function (n) { return document.getElementById('l' + n); });
        return spans.map(function (span) {
          var range = document.createRange();
          range.setStart(span.firstChild, 0);
          range.setEnd(span.firstChild, 1);
          var r = range.getBoundingClientRect();
          return [r.top, r.bottom];
        });""")
    check(all(abs(cells[i][1] - cells[i + 1][0]) < 0.5 for i in range(2)),
          "box-drawing rows join: the line height is the glyph cell", repr(cells))
    driver.set_window_size(420, 760)
    driver.get(url(site, "topic-5.html"))
    scroll = driver.execute_script("var p = document.getElementById('text');"
                                   "return [p.scrollWidth, p.clientWidth, document.documentElement.scrollWidth,"
                                   " window.innerWidth]")
    check(scroll[0] <= scroll[1] and scroll[2] <= scroll[3],
          "a narrow screen wraps at blanks, with no scrolling sideways", repr(scroll))
    driver.set_window_size(1000, 760)
    driver.find_element(By.LINK_TEXT, "topic zero").click()
    check(arrived(driver, "/topic-0.html"), "a link to topic 0 opens its page")
    check(text_of(driver) == "" and "opens topic 0 as an empty window" in
          driver.find_element(By.CSS_SELECTOR, ".note").text,
          "topic 0 is an empty window with a note", repr(text_of(driver)))


def walk_sample(args, driver):
    """Every topic of the sample is reached from the index or by links, but
    topic 0, which the IDE never shows and nothing leads to."""
    _, site = publish(args, args.sample, "sample")
    topics = {name for name in os.listdir(site) if re.match(r"^topic-\d+\.html$", name)} - {"topic-0.html"}
    seen, queue = set(), ["index.html"]
    while queue:
        page = queue.pop()
        if page in seen:
            continue
        seen.add(page)
        driver.get(url(site, page))
        for link in driver.find_elements(By.CSS_SELECTOR, "main a[href]"):
            target = os.path.basename(link.get_attribute("href").split("#")[0])
            if target.startswith("topic-") and target not in seen:
                queue.append(target)
    unreached = sorted(topics - seen)
    check(topics and not unreached, "every topic of the sample is reached (%d topics)" % len(topics),
          "unreached: %r" % unreached)


def main():
    parser = argparse.ArgumentParser()
    for name in ("movrel", "helphtml", "helpdump", "source", "sample", "work"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    for name in ("movrel", "helphtml", "helpdump", "source", "sample", "work"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    driver = browser(args)
    try:
        walk_fixture(args, driver)
        walk_sample(args, driver)
    finally:
        driver.quit()
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
