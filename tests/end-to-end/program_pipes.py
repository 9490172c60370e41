#!/usr/bin/python3
"""A named pipe in place of a file the program reads at start (run under xvfb-run): opening one for
reading waits for a writer, for ever if none comes. With a pipe at each such file in turn, in a private
home on a private session bus, the program starts and draws its window, the file counting as
unreadable, and SIGTERM ends it cleanly; the pipe is left as it was.

Usage: program_pipes.py PROGRAM
"""
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from programwindow import grab_when_drawn, home_environment  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

PROGRAM = sys.argv[1]

# Read at start: the cloud database's configuration on the window's thread, the cached artwork
# catalog on a worker that a quit waits for.
PIPES = ('config/Hushtally/cloud-database.conf', 'cache/Hushtally/HeadphoneArtwork/catalog.json')

# How long a quit may take before it counts as never ending; a clean one takes a second or two.
QUIT_SECONDS = 20


def run_with_pipe(folder, bus_address, relative):
    home = os.path.join(folder, 'home-' + os.path.basename(relative))
    env = home_environment(home, bus_address, 'unix:' + folder + '/no-audio-server')
    pipe = os.path.join(home, relative)
    os.makedirs(os.path.dirname(pipe), mode=0o700, exist_ok=True)
    os.mkfifo(pipe, 0o600)
    log_path = home + '.log'
    with open(log_path, 'w') as log:
        program = subprocess.Popen([PROGRAM], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        grab_when_drawn(home + '.png')
        expect(program.poll() is None, 'the program ended by itself')
        program.send_signal(signal.SIGTERM)
        asked = time.monotonic()
        try:
            status = program.wait(timeout=QUIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise AssertionError('still running %d s after SIGTERM' % QUIT_SECONDS)
        print('%s: quit %.1f s after SIGTERM' % (relative, time.monotonic() - asked))
        expect(status == 0, 'SIGTERM ended the program with %d' % status)
        expect(stat.S_ISFIFO(os.lstat(pipe).st_mode), 'the pipe was replaced')
    except Exception:
        sys.stderr.write('--- %s\n%s\n' % (relative, open(log_path, errors='replace').read()[-4000:]))
        raise
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    folder = tempfile.mkdtemp(prefix='ht-pipes-')
    bus = None
    try:
        bus_address = 'unix:path=' + folder + '/bus'
        bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--nopidfile', '--address=' + bus_address])
        wait_until('the session bus', lambda: os.path.exists(folder + '/bus'))
        for relative in PIPES:
            run_with_pipe(folder, bus_address, relative)
        print('pipes in place of files: passed')
    finally:
        if bus is not None:
            bus.terminate()
            bus.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
