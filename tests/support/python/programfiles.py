"""What the program stored, read from its files as the next start reads them, for the tests driven
from Python: the output history and the settings."""
import contextlib
import json
import os
import sqlite3

# Seconds from the Unix epoch to the reference date the history counts from (2001-01-01).
REFERENCE_DATE = 978307200
# The recorder samples every 2 s: a record extended at its last sample before an end.
SAMPLING = 2.0


def history_file(home):
    return home + '/data/Hushtally/mac-output.json'


def settings_file(home):
    return home + '/data/Hushtally/Preferences/hushtally.Hushtally.sqlite'


def saved_at(history):
    return os.stat(history).st_mtime if os.path.exists(history) else None


def last_record_end(history):
    """The latest end of any record in the history file (Unix time), and whether one is still open."""
    with open(history) as source:
        stored = json.load(source)
    records = stored['records'] + ([stored['active']] if 'active' in stored else [])
    return max(record['end'] for record in records) + REFERENCE_DATE, 'active' in stored


def stored_bool(home, key):
    """A yes-or-no setting as stored (None: not set), read without changing the file or its log. The
    connection is closed before it returns: left to the garbage collector (a connection and its
    statement cache hold each other), it would keep SQLite's view of a shared-memory index that a
    later start of the program may replace, and later reads in this process would use that one."""
    uri = 'file:%s?mode=ro' % settings_file(home)
    with contextlib.closing(sqlite3.connect(uri, uri=True)) as database:
        row = database.execute("SELECT value FROM defaults WHERE key = ? AND type = 'bool'", (key,)).fetchone()
    return None if row is None else bool(row[0])
