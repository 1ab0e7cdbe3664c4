#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) points at, one "name=value" a line:
target, arguments, working_dir, icon and icon_index.

Reads the shell-link format's header, skips the item-id list, takes the target
from the link-info block's local base path and the rest from the string data.
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def c_string(data, offset):
    return data[offset:data.index(b"\0", offset)].decode("latin-1")


def parse(data):
    header_size, clsid, flags = struct.unpack_from("<I16sI", data, 0)
    if header_size != 0x4C or clsid != LINK_CLSID:
        raise ValueError("not a shell link")
    (icon_index,) = struct.unpack_from("<i", data, 0x38)
    fields = {"target": "", "arguments": "", "working_dir": "", "icon": "", "icon_index": str(icon_index)}
    pos = header_size
    if flags & HAS_ID_LIST:
        (size,) = struct.unpack_from("<H", data, pos)
        pos += 2 + size
    if flags & HAS_LINK_INFO:
        info_size, info_header, info_flags, _, base_offset = struct.unpack_from("<5I", data, pos)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if info_header >= 0x24:
                (unicode_offset,) = struct.unpack_from("<I", data, pos + 0x1C)
                end = pos + unicode_offset
                while data[end:end + 2] != b"\0\0":
                    end += 2
                fields["target"] = data[pos + unicode_offset:end].decode("utf-16-le")
            else:
                fields["target"] = c_string(data, pos + base_offset)
        pos += info_size
    for flag, name in ((HAS_NAME, None), (HAS_RELATIVE_PATH, None), (HAS_WORKING_DIR, "working_dir"),
                       (HAS_ARGUMENTS, "arguments"), (HAS_ICON_LOCATION, "icon")):
        if not flags & flag:
            continue
        (count,) = struct.unpack_from("<H", data, pos)
        width = 2 if flags & IS_UNICODE else 1
        text = data[pos + 2:pos + 2 + count * width]
        pos += 2 + count * width
        if name:
            # Some writers count the terminating zero as well.
            fields[name] = text.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
    return fields


def main():
    with open(sys.argv[1], "rb") as f:
        fields = parse(f.read())
    for name, value in fields.items():
        print(f"{name}={value}")


if __name__ == "__main__":
    main()
