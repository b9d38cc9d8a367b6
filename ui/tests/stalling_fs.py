#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A pass-through FUSE file system whose reads, writes or fsyncs stall on demand.

Usage: stalling_fs.py <backing directory> <mount point> <control file>

Everything done under the mount point is done to the backing directory. While the control file
holds "read", "write" or "fsync", that operation does not return until the file says otherwise,
as on a network share whose server has gone, or a battery whose firmware no longer answers. Runs
in the foreground until unmounted.
"""
import errno
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations


class Stalling(Operations):
    def __init__(self, root, control):
        self.root = root
        self.control = control

    def _path(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def _stall(self, operation):
        while True:
            try:
                with open(self.control) as control:
                    if control.read().strip() != operation:
                        return
            except FileNotFoundError:
                return
            time.sleep(0.05)

    def _call(self, function, *args):
        try:
            return function(*args)
        except OSError as error:
            raise FuseOSError(error.errno or errno.EIO)

    def getattr(self, path, fh=None):
        st = self._call(os.lstat, self._path(path))
        keys = ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime",
                "st_ctime")
        return {key: getattr(st, key) for key in keys}

    def readdir(self, path, fh):
        return [".", ".."] + self._call(os.listdir, self._path(path))

    def statfs(self, path):
        st = self._call(os.statvfs, self._path(path))
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
                "f_flag", "f_frsize", "f_namemax")
        return {key: getattr(st, key) for key in keys}

    def access(self, path, mode):
        if not os.access(self._path(path), mode):
            raise FuseOSError(errno.EACCES)

    def open(self, path, flags):
        return self._call(os.open, self._path(path), flags)

    def create(self, path, mode, fi=None):
        return self._call(os.open, self._path(path), os.O_WRONLY | os.O_CREAT, mode)

    def read(self, path, size, offset, fh):
        self._stall("read")
        return self._call(os.pread, fh, size, offset)

    def write(self, path, data, offset, fh):
        self._stall("write")
        return self._call(os.pwrite, fh, data, offset)

    def truncate(self, path, length, fh=None):
        if fh is not None:
            self._call(os.ftruncate, fh, length)
        else:
            self._call(os.truncate, self._path(path), length)

    def fsync(self, path, datasync, fh):
        self._stall("fsync")
        self._call(os.fsync, fh)

    def flush(self, path, fh):
        return 0

    def release(self, path, fh):
        self._call(os.close, fh)

    def unlink(self, path):
        self._call(os.unlink, self._path(path))

    def chmod(self, path, mode):
        self._call(os.chmod, self._path(path), mode)

    def utimens(self, path, times=None):
        self._call(os.utime, self._path(path), times)


if __name__ == "__main__":
    backing, mount_point, control = sys.argv[1:4]
    FUSE(Stalling(backing, control), mount_point, foreground=True, nothreads=False)
