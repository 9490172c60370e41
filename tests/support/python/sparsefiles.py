"""Files far larger than memory for the tests driven from Python: a sparse terabyte costs no disk, and a
reader that trusts its size asks for a terabyte of memory."""
import os

TERABYTE = 1 << 40


def sparse_file(path):
    """A terabyte of zeros, none of them on disk, its folders made: what shows it later unchanged."""
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    with open(path, 'wb') as out:
        out.truncate(TERABYTE)
    return os.lstat(path)


def untouched(before, path):
    """The same file as `before` (os.lstat of it), with its length, time and blocks."""
    after = os.lstat(path)
    return (after.st_ino, after.st_size, after.st_mtime_ns, after.st_blocks) == \
        (before.st_ino, before.st_size, before.st_mtime_ns, before.st_blocks)
