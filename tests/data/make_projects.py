#!/usr/bin/env python3
"""Writes the small project files under projects/ that the tests and the
loader fuzzer start from. Each file is built field by field so that the byte
layout is visible here, independent of the program's own writer."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def header(tag, version):
    return struct.pack('<BH', tag, version)


def i32(v):
    return struct.pack('<i', v)


def u32(v):
    return struct.pack('<I', v)


def f32(v):
    return struct.pack('<f', v)


def boolean(v):
    return b'\x01' if v else b'\x00'


def wide_string(text):
    units = text.encode('utf-16-le')
    n = len(units) // 2
    assert n < 255
    return b'\xff\xfe\xff' + bytes([n]) + units


def narrow_string(raw):
    assert len(raw) < 255
    return bytes([len(raw)]) + raw


def color_spec(kind, color=0, stops=(), angle=0.0):
    out = header(0x7A, 0) + i32(kind)
    if kind == 0:
        out += u32(color)
    elif kind == 1:
        out += i32(len(stops))
        for pos, col in stops:
            out += f32(pos) + u32(col)
        out += f32(angle)
    return out


def closed_shape(fill):
    return (header(0x18, 1) + boolean(True) + f32(2.0) + i32(0) + u32(0xFF000000)
            + boolean(True) + boolean(True) + fill)


def rect_item(x, y, w, h, rot, fill):
    return (i32(101000) + closed_shape(fill) + header(0x88, 0)
            + f32(x) + f32(y) + f32(w) + f32(h) + f32(rot) + header(0x39, 0))


def canvas(version, width, height, background, items, selection, whole=False):
    out = header(0x44, version) + i32(width) + i32(height) + background
    out += i32(len(items)) + b''.join(items)
    out += i32(len(selection)) + b''.join(i32(s) for s in selection)
    if version >= 1:
        out += boolean(whole)
    return out


def project(version, canvas_bytes, image_path='', html_path=''):
    out = header(0x8F, version) + canvas_bytes
    if version >= 1:
        out += wide_string(image_path) + wide_string(html_path)
    return out


def write(name, data):
    with open(os.path.join(HERE, 'projects', name), 'wb') as f:
        f.write(data)


def main():
    os.makedirs(os.path.join(HERE, 'projects'), exist_ok=True)
    red_fill = color_spec(0, 0x80FF0000)
    gradient_fill = color_spec(1, stops=((0.25, 0xFFFF0000), (0.75, 0xFF0000FF)), angle=4500.0)
    items = [rect_item(10.0, 20.0, 200.0, 100.0, 0.0, red_fill),
             rect_item(300.5, 40.25, 64.0, 32.0, -4500.0, gradient_fill)]

    write('v1_solid.PlexaProject', project(1, canvas(
        2, 800, 600, color_spec(0, 0xFFFFFFFF), items, [1, 0]),
        'out/画像.png', 'page.html'))
    write('v1_gradient.PlexaProject', project(1, canvas(
        2, 640, 480, color_spec(1, stops=((0.0, 0xFF00FF00), (0.5, 0x8000FF00), (1.0, 0xFF000000)),
                                angle=9000.0), items[:1], [0], whole=True)))
    write('v1_unknown_background.PlexaProject', project(1, canvas(
        2, 100, 50, color_spec(7), [], [])))
    write('v0_canvas_v0.PlexaProject', project(0, canvas(
        0, 320, 240, u32(0xFF336699), items[:1], [0])))
    write('v1_canvas_v1.PlexaProject', project(1, canvas(
        1, 320, 240, u32(0x80FFFF00), [], [], whole=True), 'a.png', 'b.html'))


if __name__ == '__main__':
    main()
