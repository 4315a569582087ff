#!/usr/bin/env python3
"""Writes a ZIP of a folder that is the same, byte for byte, wherever and
whenever it is made: the entries sorted by name, under one top folder, each
stamped with SOURCE_DATE_EPOCH (in UTC, from 1980 on, as ZIP can hold), made
on "Unix" with mode 644 (755 for what is executable), no extra fields, and
compressed at the highest level.

    zip_tree.py FOLDER TOP OUT.zip     FOLDER's files as TOP/..., in OUT.zip
"""
import os
import pathlib
import sys
import time
import zipfile


def main():
    folder, top, out = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    epoch = max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800)  # 1980-01-01, ZIP's first day
    stamp = time.gmtime(epoch)[:6]
    files = sorted(p for p in folder.rglob("*") if p.is_file())
    if not files:
        sys.exit("zip_tree: %s holds no files" % folder)
    with zipfile.ZipFile(out, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo("%s/%s" % (top, path.relative_to(folder).as_posix()), date_time=stamp)
            entry.create_system = 3
            mode = 0o755 if os.access(path, os.X_OK) else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, path.read_bytes(), compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)


if __name__ == "__main__":
    main()
