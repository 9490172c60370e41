#!/usr/bin/python3
"""The widget host with a file far larger than memory (a sparse terabyte, which costs no disk) where it
reads its widget list or the application's snapshot (run on a virtual screen of its own, with a private session bus).
With a sparse widget list the host starts, shows nothing (an unreadable list is kept and never
replaced, so no widget and no picker is opened over it) and registers nothing at login; with a sparse
snapshot and two widgets listed it shows both in their empty state. Either way it runs until SIGTERM
ends it, and the sparse file is left as it was.

Usage: widget_host_huge_files.py HOST [SCREENSHOT_FOLDER]
"""
import json
import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from privatesession import end_with_sigterm, logged_run, private_session  # noqa: E402
from programwindow import brightness, darkest, window_names  # noqa: E402
from sparsefiles import sparse_file, untouched  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

HOST = sys.argv[1]
SCREENSHOTS = sys.argv[2] if len(sys.argv) > 2 else None

WIDGETS = 'config/Hushtally/widgets.json'
SNAPSHOT = 'data/group.hushtally.Hushtally/widget-snapshot-v1.json'
AUTOSTART = 'config/autostart/hushtally.Hushtally.Widgets.desktop'
# A medium Today widget at (20, 20) and a small Week widget at (380, 20), in points.
LISTED = {'widgets': [
    {'id': 1, 'kind': 'Hushtally.Today', 'family': 'medium', 'x': 20, 'y': 20, 'configuration': {}},
    {'id': 2, 'kind': 'Hushtally.Week', 'family': 'small', 'x': 380, 'y': 20, 'configuration': {}},
]}
# How long the host is watched before SIGTERM: its first pass and frames come within a second or two.
SETTLE_SECONDS = 6


def widget_windows():
    """The host's windows of a widget's size or larger (Qt's 1x1 helper windows do not count)."""
    sizes = re.findall(r'"[^"]*": \("HushtallyMacWidget" "HushtallyMacWidget"\)\s+(\d+)x(\d+)', window_names())
    return [(int(w), int(h)) for w, h in sizes if int(w) >= 100 and int(h) >= 100]


def screenshot(folder, name):
    path = os.path.join(SCREENSHOTS or folder, name)
    subprocess.run(['import', '-window', 'root', path], check=True)
    return path


def run(folder, bus_address, name, sparse, listed, check):
    home = os.path.join(folder, name)
    env = {k: v for k, v in os.environ.items() if k not in ('QT_QPA_PLATFORM', 'DBUS_SESSION_BUS_ADDRESS')}
    for part in ('data', 'config', 'runtime'):
        os.makedirs(os.path.join(home, part), mode=0o700, exist_ok=True)
    env.update(HOME=home, XDG_DATA_HOME=home + '/data', XDG_CONFIG_HOME=home + '/config',
               XDG_RUNTIME_DIR=home + '/runtime', DBUS_SESSION_BUS_ADDRESS=bus_address, TZ='UTC')
    made = {relative: sparse_file(os.path.join(home, relative)) for relative in sparse}
    if listed:
        os.makedirs(os.path.dirname(os.path.join(home, WIDGETS)), mode=0o700, exist_ok=True)
        with open(os.path.join(home, WIDGETS), 'w') as out:
            json.dump(LISTED, out)
    log_path = home + '.log'
    with logged_run([HOST], env, log_path, name) as host:
        check(folder, home, host, log_path)
        expect(host.poll() is None, 'the host ended by itself with status %s' % host.poll())
        status = end_with_sigterm(host, name)
        expect(status == -signal.SIGTERM, 'the host ended with %d instead of by SIGTERM' % status)
        for relative, before in made.items():
            expect(untouched(before, os.path.join(home, relative)), relative + ' was changed')


def unreadable_list(folder, home, host, log_path):
    wait_until('the host to report the list',
               lambda: host.poll() is not None or 'widgets file cannot be read' in open(log_path, errors='replace').read())
    expect(host.poll() is None, 'the host ended by itself with status %s' % host.poll())
    time.sleep(SETTLE_SECONDS)
    expect(widget_windows() == [], 'windows opened over an unreadable list: %s' % widget_windows())
    expect(not os.path.exists(os.path.join(home, AUTOSTART)), 'registered at login without a readable list')


def unreadable_snapshot(folder, home, host, log_path):
    wait_until('both widgets', lambda: len(widget_windows()) == 2 or host.poll() is not None, seconds=60)
    expect(host.poll() is None, 'the host ended by itself with status %s' % host.poll())
    time.sleep(SETTLE_SECONDS)
    shot = screenshot(folder, 'widget-host-huge-snapshot.png')
    # Both widgets drawn, each with its empty state's prompt in the middle of its face (light without a
    # desktop portal to say otherwise).
    for widget, x in (('Today', 20), ('Week', 380)):
        expect(brightness(shot, x + 10, 30, 150, 150) > 0.8, 'the %s widget has no face' % widget)
        expect(darkest(shot, x + 110 if widget == 'Today' else x + 25, 70, 120, 70) < 0.3,
               'the %s widget shows no prompt' % widget)
    expect('snapshot missing or unreadable' in open(log_path, errors='replace').read(), 'the snapshot was read')


def main():
    if SCREENSHOTS:
        os.makedirs(SCREENSHOTS, exist_ok=True)
    with private_session('ht-widget-huge-') as (folder, bus_address):
        run(folder, bus_address, 'widget-list', [WIDGETS], False, unreadable_list)
        run(folder, bus_address, 'widget-snapshot', [SNAPSHOT], True, unreadable_snapshot)
    print('widget host with files far larger than memory: passed')


if __name__ == '__main__':
    main()
