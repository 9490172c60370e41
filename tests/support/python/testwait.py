"""Waiting and checking for the tests driven from Python: a condition that becomes true within a
time, and a check that fails with its message."""
import time


def wait_until(what, check, seconds=30):
    """Polls `check` until it returns something true and returns that; fails naming `what` after
    `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError('timed out waiting for ' + what)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)
