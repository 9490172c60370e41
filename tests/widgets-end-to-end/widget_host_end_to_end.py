#!/usr/bin/python3
# The widget host on a virtual screen (run on a virtual screen of its own) with its own session bus carrying a mocked
# desktop portal: a replaced snapshot and the reload signal show the new figure, a burst of signals
# makes at most two passes, the portal turning light redraws without a pass, an idle host draws no
# frame, the host registers its own autostart entry, and the shared container is left as it was.
# Arguments: the host program, a folder for the screenshots.
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.lowlevel

HOST, SHOTS = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
PORTAL_MOCK = os.path.join(HERE, '..', 'platform', 'support', 'portal-mock.py')


def snapshot(path, minutes):
    now = time.time()
    day0 = now - now % 86400
    days = []
    for offset in range(-6, 1):
        duration = minutes * 60.0 if offset == 0 else 1800.0 * (offset + 7)
        hourly = [0.0] * 24
        hourly[10] = duration
        days.append({'start': day0 + offset * 86400 - 978307200, 'duration': duration, 'hourly': hourly,
                     'longest': duration / 2, 'sessionCount': 1, 'deviceName': 'E2E Phones', 'deviceKey': 'k'})
    with open(path + '.new', 'w') as out:
        json.dump({'generatedAt': now - 978307200, 'languageCode': 'zh-Hans', 'days': days}, out)
    os.replace(path + '.new', path)


def container_digest(folder):
    digest = hashlib.sha256()
    for root, dirs, files in sorted(os.walk(folder)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            digest.update(path.encode())
            with open(path, 'rb') as data:
                digest.update(data.read())
    return digest.hexdigest()


def screenshot(name):
    path = os.path.join(SHOTS, name)
    subprocess.run(['import', '-window', 'root', path], check=True)
    return path


def pixel(path, x, y):
    text = subprocess.run(['convert', path, '-format', f'%[pixel:p{{{x},{y}}}]', 'info:'],
                          check=True, capture_output=True, text=True).stdout
    return [int(float(v)) for v in re.findall(r'[\d.]+', text)[:3]]


def differing_pixels(a, b, geometry):
    result = subprocess.run(['compare', '-metric', 'AE', '-fuzz', '10%', a + '[' + geometry + ']', b + '[' + geometry + ']',
                             'null:'], capture_output=True, text=True)
    return int(float(result.stderr.split()[0]))


def count(log_path, pattern):
    with open(log_path, errors='replace') as log:
        return len(re.findall(pattern, log.read()))


def settled_count(log_path, pattern, quiet=2.0, limit=30.0):
    """The count of `pattern` once it has stayed the same for `quiet` seconds: a loaded machine may
    still be drawing what the last change asked for."""
    deadline = time.monotonic() + limit
    last, since = count(log_path, pattern), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.2)
        now = count(log_path, pattern)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return last
    raise AssertionError(f'{pattern!r} still growing after {limit} s')


def main():
    os.makedirs(SHOTS, exist_ok=True)
    root = tempfile.mkdtemp(prefix='widget-host-')
    config = os.path.join(root, 'config')
    data = os.path.join(root, 'data')
    container = os.path.join(data, 'group.hushtally.Hushtally')
    runtime = os.path.join(root, 'runtime')
    os.makedirs(os.path.join(config, 'Hushtally'))
    os.makedirs(container)
    os.makedirs(runtime, mode=0o700)
    with open(os.path.join(config, 'Hushtally', 'widgets.json'), 'w') as out:
        json.dump({'widgets': [
            {'id': 1, 'kind': 'Hushtally.Today', 'family': 'medium', 'x': 20, 'y': 20, 'configuration': {}},
            {'id': 2, 'kind': 'Hushtally.Week', 'family': 'small', 'x': 380, 'y': 20, 'configuration': {}},
        ]}, out)
    snapshot_path = os.path.join(container, 'widget-snapshot-v1.json')
    snapshot(snapshot_path, 83)

    portal = subprocess.Popen(['/usr/bin/python3', PORTAL_MOCK], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    host = None
    try:
        address = portal.stdout.readline().strip()
        assert address, 'the mocked portal did not start'

        def portal_set(value):
            portal.stdin.write(json.dumps({'set': ['org.freedesktop.appearance', 'color-scheme', value]}) + '\n')
            portal.stdin.flush()
            assert portal.stdout.readline().strip() == 'ok'

        portal_set(1)
        environment = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data, XDG_RUNTIME_DIR=runtime, TZ='UTC',
                           DBUS_SESSION_BUS_ADDRESS=address,
                           QT_LOGGING_RULES='hushtally.Hushtally.WidgetHost.debug=true')
        log_path = os.path.join(root, 'host.log')
        log = open(log_path, 'w')
        host = subprocess.Popen([HOST], env=environment, stdout=log, stderr=log)
        time.sleep(4)
        first = screenshot('widget-host-1-dark.png')
        # With widgets on the desktop the host starts at login, under an entry of its own.
        entry = os.path.join(config, 'autostart', 'hushtally.Hushtally.Widgets.desktop')
        assert os.path.exists(entry), 'no autostart entry'
        assert not os.path.exists(os.path.join(config, 'autostart', 'hushtally.Hushtally.desktop'))
        assert sum(pixel(first, 30, 180)) < 200, f'not dark: {pixel(first, 30, 180)}'

        bus = dbus.bus.BusConnection(address)

        def reload_signal():
            bus.send_message(dbus.lowlevel.SignalMessage('/hushtally/Hushtally/WidgetTimelines',
                                                         'hushtally.Hushtally.WidgetTimelines', 'ReloadAllTimelines'))

        # A new snapshot and one request: the new figure shows.
        snapshot(snapshot_path, 245)
        digest = container_digest(container)
        reload_signal()
        time.sleep(2)
        second = screenshot('widget-host-2-new-figure.png')
        assert differing_pixels(first, second, '150x60+30+60') > 50, 'the figure did not change'

        # A burst of requests: at most two passes.
        passes = count(log_path, r'timeline pass \d+')
        for _ in range(1000):
            reload_signal()
        bus.flush()
        time.sleep(4)
        burst = count(log_path, r'timeline pass \d+') - passes
        assert 1 <= burst <= 2, f'{burst} passes for 1000 signals'

        # The portal turns light: redrawn, no pass.
        passes = count(log_path, r'timeline pass \d+')
        portal_set(0)
        time.sleep(2)
        third = screenshot('widget-host-3-light.png')
        assert sum(pixel(third, 30, 180)) > 600, f'not light: {pixel(third, 30, 180)}'
        assert count(log_path, r'timeline pass \d+') == passes, 'the colour scheme made a pass'

        # Idle: once the light redraw is drawn, no frame for 10 s (while drawing, frames are seen).
        frames = settled_count(log_path, r'frame of widget')
        assert frames > 0, 'no frame was ever reported'

        time.sleep(10)
        assert count(log_path, r'frame of widget') == frames, 'an idle host drew frames'

        assert container_digest(container) == digest, 'the container changed'
        print('widget host end to end: ok')
    finally:
        if host is not None:
            host.terminate()
            host.wait(10)
        portal.stdin.close()
        portal.wait(10)


if __name__ == '__main__':
    main()
