#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A share on a NAS, as the listing meets it: a FUSE passthrough of SOURCE
at MOUNT whose every request (lookup, attributes, open, read, folder read)
waits DELAY microseconds first, served on many threads as a real server
is. Debian's python3-fusepy and fuse3. Runs in the foreground until the
mount is taken away (fusermount3 -u MOUNT).

    bench/slow_share.py SOURCE MOUNT [DELAY]
"""
import errno
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

source, mount = os.path.realpath(sys.argv[1]), sys.argv[2]
delay = (int(sys.argv[3]) if len(sys.argv) > 3 else 250) / 1e6


class Slow(Operations):
    def _path(self, path):
        time.sleep(delay)
        return os.path.join(source, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            status = os.lstat(self._path(path))
        except OSError as error:
            raise FuseOSError(error.errno)
        return {key: getattr(status, key) for key in (
            "st_mode", "st_size", "st_mtime", "st_atime", "st_ctime", "st_nlink", "st_uid",
            "st_gid")}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._path(path))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return os.open(self._path(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        time.sleep(delay)
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)


if __name__ == "__main__":
    FUSE(Slow(), mount, foreground=True, nothreads=False, ro=True)
