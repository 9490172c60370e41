"""A program's runs for the tests driven from Python: a temporary folder with a private session bus, a
run whose log is shown when a check fails, its end on SIGTERM, and the processes a test started,
ended with it."""
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def start_session_bus(socket_path):
    """A session bus of its own at `socket_path`, once it takes connections: its process. The socket's
    file is there a moment before the bus listens on it (a connection then is refused), so what is
    waited for is the address the bus prints once it listens."""
    bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--nopidfile', '--print-address',
                            '--address=unix:path=' + socket_path], stdout=subprocess.PIPE, text=True)
    if not bus.stdout.readline():
        raise AssertionError('the session bus at %s ended (%s) before it listened' % (socket_path, bus.wait()))
    bus.stdout.close()
    return bus


@contextlib.contextmanager
def private_session(prefix):
    """A temporary folder with a session bus of its own at `folder/bus`: (folder, bus address). Both go
    at the end."""
    folder = tempfile.mkdtemp(prefix=prefix)
    bus = None
    try:
        bus = start_session_bus(folder + '/bus')
        yield folder, 'unix:path=' + folder + '/bus'
    finally:
        if bus is not None:
            bus.terminate()
            bus.wait()
        shutil.rmtree(folder, ignore_errors=True)


@contextlib.contextmanager
def logged_run(arguments, env, log_path, name):
    """The program started with its output in `log_path`. When the block fails, the log's end is shown
    under `name`; a program still running at the end is killed."""
    with open(log_path, 'w') as log:
        program = subprocess.Popen(arguments, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        yield program
    except Exception:
        sys.stderr.write('--- %s\n%s\n' % (name, open(log_path, errors='replace').read()[-4000:]))
        raise
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def end_with_sigterm(program, name, seconds=20):
    """Sends SIGTERM and waits for the end: its status. Still running after `seconds` (a clean quit takes
    a second or two) counts as never ending."""
    program.send_signal(signal.SIGTERM)
    asked = time.monotonic()
    try:
        status = program.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise AssertionError('still running %d s after SIGTERM' % seconds)
    print('%s: quit %.1f s after SIGTERM' % (name, time.monotonic() - asked))
    return status


class Children:
    """The processes a test starts, ended (the last started first) once it is done with them."""

    def __init__(self):
        self.processes = []

    def spawn(self, arguments, env=None, log=None, **options):
        """Started with its output in `log` (none: dropped)."""
        out = open(log, 'w') if log else subprocess.DEVNULL
        return self.add(subprocess.Popen(arguments, env=env, stdout=out, stderr=subprocess.STDOUT, **options))

    def add(self, process):
        self.processes.append(process)
        return process

    @contextlib.contextmanager
    def ended_after(self, folder, logs):
        """A test's block, after which every process started ends, failed or not. When it fails, the
        end of each of `logs` in `folder` is shown first (`logs` may be a function of no arguments,
        asked then, for logs the block names as it goes)."""
        try:
            yield
        except Exception:
            show_logs(folder, logs() if callable(logs) else logs)
            raise
        finally:
            self.end_all()

    def end_all(self):
        for child in reversed(self.processes):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        self.processes.clear()


def show_logs(folder, names):
    """The end of each of these logs in `folder` that exists, on standard error: for a failed check."""
    for name in names:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            sys.stderr.write('--- %s\n%s\n' % (name, open(path, errors='replace').read()[-4000:]))
