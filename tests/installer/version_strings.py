#!/usr/bin/env python3
"""Prints the strings of a raw version resource (VS_VERSIONINFO), read from
standard input, one "key=value" a line."""
import struct
import sys


def blocks(data, start, end):
    """The child blocks between start and end: (key, value bytes, children range)."""
    pos = start
    while pos + 6 <= end:
        length, value_length, kind = struct.unpack_from("<3H", data, pos)
        if length == 0:
            break
        key_end = pos + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[pos + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        yield key, data[value_start:value_start + value_size], ((value_start + value_size + 3) & ~3, pos + length)
        pos = (pos + length + 3) & ~3


def main():
    data = sys.stdin.buffer.read()
    for _, _, (start, end) in blocks(data, 0, len(data)):
        for section, _, (s_start, s_end) in blocks(data, start, end):
            if section != "StringFileInfo":
                continue
            for _, _, (t_start, t_end) in blocks(data, s_start, s_end):
                for name, value, _ in blocks(data, t_start, t_end):
                    print(f"{name}={value.decode('utf-16-le').rstrip(chr(0))}")


if __name__ == "__main__":
    main()
