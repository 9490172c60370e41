#!/usr/bin/python3
"""A named pipe in place of a file the program reads at start (run on a virtual screen of its own): opening one for
reading waits for a writer, for ever if none comes. With a pipe at each such file in turn, in a private
home on a private session bus, the program starts and draws its window, the file counting as
unreadable, and SIGTERM ends it cleanly; the pipe is left as it was.

Usage: program_pipes.py PROGRAM
"""
import os
import stat
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from privatesession import end_with_sigterm, logged_run, private_session  # noqa: E402
from programwindow import grab_when_drawn, home_environment  # noqa: E402
from testwait import expect  # noqa: E402

PROGRAM = sys.argv[1]

# Read at start: the cloud database's configuration on the window's thread, the cached artwork
# catalog on a worker that a quit waits for.
PIPES = ('config/Hushtally/cloud-database.conf', 'cache/Hushtally/HeadphoneArtwork/catalog.json')


def run_with_pipe(folder, bus_address, relative):
    home = os.path.join(folder, 'home-' + os.path.basename(relative))
    env = home_environment(home, bus_address, 'unix:' + folder + '/no-audio-server')
    pipe = os.path.join(home, relative)
    os.makedirs(os.path.dirname(pipe), mode=0o700, exist_ok=True)
    os.mkfifo(pipe, 0o600)
    with logged_run([PROGRAM], env, home + '.log', relative) as program:
        grab_when_drawn(home + '.png')
        expect(program.poll() is None, 'the program ended by itself')
        status = end_with_sigterm(program, relative)
        expect(status == 0, 'SIGTERM ended the program with %d' % status)
        expect(stat.S_ISFIFO(os.lstat(pipe).st_mode), 'the pipe was replaced')


def main():
    with private_session('ht-pipes-') as (folder, bus_address):
        for relative in PIPES:
            run_with_pipe(folder, bus_address, relative)
    print('pipes in place of files: passed')


if __name__ == '__main__':
    main()
