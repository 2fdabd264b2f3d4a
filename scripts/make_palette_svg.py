#!/usr/bin/env python3
"""Writes resources/palette/palette.svg: the item palette's pictures.

Each picture is 20 x 20 units in a grid of 21-unit cells (one unit of margin
at the top left), addressed by (row, column) as the palette's entries name
them. Run again after changing a picture; the output is committed.
"""
import math
import os

CELL = 21
ROWS, COLS = 9, 13
STROKE = '#1f3f77'
FILL = '#cfe0f7'
S = f'stroke="{STROKE}" stroke-width="1.2" stroke-linejoin="round" fill="{FILL}"'
L = f'stroke="{STROKE}" stroke-width="1.4" stroke-linecap="round" fill="none"'


def poly(points, attrs=S):
    return '<polygon points="%s" %s/>' % (' '.join('%.2f,%.2f' % p for p in points), attrs)


def regular(n, r=8.5, cx=10, cy=10.5):
    return [(cx + r * math.sin(2 * math.pi * i / n), cy - r * math.cos(2 * math.pi * i / n)) for i in range(n)]


def star(n, r1, r2, cx=10, cy=10.5):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.pi * i / n
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return pts


def arrow_h(right=True, left=False):
    # A horizontal block arrow; heads where asked.
    pts = []
    if left:
        pts += [(1.5, 10), (7, 4), (7, 7)]
    else:
        pts += [(1.5, 7)]
    pts += [(13 if right else 18.5, 7)]
    if right:
        pts += [(13, 4), (18.5, 10), (13, 16), (13, 13)]
    else:
        pts += [(18.5, 13)]
    if left:
        pts += [(7, 13), (7, 16)]
    else:
        pts += [(1.5, 13)]
    return pts


def transpose(pts):
    return [(y, x) for x, y in pts]


pictures = {
    (0, 0): '<text x="10" y="16.5" font-family="serif" font-size="17" font-weight="bold" text-anchor="middle" '
            f'fill="{STROKE}">A</text>',
    (1, 0): f'<rect x="2" y="4" width="16" height="13" {S}/>',
    (1, 1): f'<rect x="2" y="4" width="16" height="13" rx="4" {S}/>',
    (1, 2): poly([(10, 2.5), (18, 17.5), (2, 17.5)]),
    (1, 3): poly([(3, 2.5), (18, 17.5), (3, 17.5)]),
    (1, 12): poly([(2, 6), (8, 2.5), (17, 5), (13, 10), (18, 17), (5, 16)]),
    (2, 0): f'<ellipse cx="10" cy="10.5" rx="8.5" ry="6.5" {S}/>',
    (2, 1): f'<path d="M10,11 L18.5,11 A8.5,8.5 0 1,1 16,5 Z" {S}/>',
    (3, 0): f'<path d="M10,3 C15,3 18.5,5.5 18.5,9 C18.5,12.5 15,15 10,15 L5,18.5 L6.5,14 C3.5,13 1.5,11 1.5,9 '
            f'C1.5,5.5 5,3 10,3 Z" {S}/>',
    (3, 1): poly([(2, 3), (18, 3), (18, 14), (9, 14), (4.5, 18.5), (5.5, 14), (2, 14)]),
    (3, 2): poly(star(5, 9, 3.8)),
    (3, 3): '<path d="%s" %s/>' % (
        'M' + ' Q'.join('%.2f,%.2f %.2f,%.2f' % (10 + 3 * math.sin(math.pi * (2 * i - 1) / 5),
                                                 10.5 - 3 * math.cos(math.pi * (2 * i - 1) / 5),
                                                 10 + 9 * math.sin(2 * math.pi * i / 5),
                                                 10.5 - 9 * math.cos(2 * math.pi * i / 5))
                                for i in range(6))[0:].replace('M', 'M%.2f,%.2f Q' % (10, 1.5), 1) + ' Z', S),
    (3, 4): poly([(2, 5), (7, 6.5), (9, 1.5), (11.5, 6), (18.5, 3), (14.5, 9.5), (19, 13), (13.5, 13.5),
                  (14, 19), (9.5, 14.5), (5, 18.5), (5.5, 13), (1, 11.5), (5, 9)]),
    (3, 5): f'<rect x="2" y="3" width="16" height="15" {S}/>'
            f'<path d="M7.33,3 V18 M12.67,3 V18 M2,8 H18 M2,13 H18" {L.replace("1.4", "1.1")}/>',
    (4, 0): poly(arrow_h(True, False)),
    (4, 1): poly(arrow_h(False, True)),
    (4, 2): poly(arrow_h(True, True)),
    (4, 3): poly(transpose(arrow_h(True, False))),
    (4, 4): poly(transpose(arrow_h(False, True))),
    (4, 5): poly(transpose(arrow_h(True, True))),
    (5, 0): f'<path d="M3,17 L17,3" {L}/>',
    (5, 1): f'<path d="M3,17 L16,4" {L}/><path d="M17.5,2.5 L10.5,5 L15,9.5 Z" fill="{STROKE}"/>',
    (5, 2): f'<path d="M4,16 L16,4" {L}/><path d="M17.5,2.5 L10.5,5 L15,9.5 Z" fill="{STROKE}"/>'
            f'<path d="M2.5,17.5 L9.5,15 L5,10.5 Z" fill="{STROKE}"/>',
    (5, 3): f'<path d="M3,17 A13,13 0 0,1 17,3" {L}/>',
    (5, 4): f'<path d="M2.5,15 C6,0 12,22 17.5,5" {L}/>',
    (6, 0): '<rect x="2" y="3.5" width="16" height="13" fill="#ffffff" stroke="%s" stroke-width="1.2"/>'
            '<circle cx="6.5" cy="7.5" r="1.8" fill="#e8b530"/>'
            '<path d="M2.6,16 L8,10 L11.5,13.5 L14,11 L17.4,16 Z" fill="#5a9a4a"/>' % STROKE,
    (6, 1): '<path d="M4,2 H12.5 L16.5,6 V18 H4 Z" fill="#ffffff" stroke="%s" stroke-width="1.2"/>'
            '<rect x="6" y="9" width="5" height="4" fill="%s" stroke="%s" stroke-width="0.8"/>'
            '<circle cx="12" cy="14" r="2.3" fill="#f2c7c7" stroke="%s" stroke-width="0.8"/>' % (STROKE, FILL, STROKE, STROKE),
    (7, 0): '<path d="M5,2 L5,17 L8.8,13.3 L11.5,19 L14,17.8 L11.3,12.2 L16.5,12.2 Z" fill="#ffffff" '
            'stroke="#000000" stroke-width="1.1" stroke-linejoin="round"/>',
    (7, 1): '<rect x="2.5" y="3.5" width="15" height="13" fill="none" stroke="#000000" stroke-width="1.1" '
            'stroke-dasharray="2,1.5"/>'
            f'<rect x="5" y="7" width="5" height="4" {S}/><ellipse cx="13" cy="12" rx="2.5" ry="2" {S}/>',
    (8, 0): poly([(6, 4), (14, 4), (18.5, 17), (1.5, 17)]),
    (8, 1): poly([(10, 1.5), (18.5, 10.5), (10, 19.5), (1.5, 10.5)]),
}
for column in range(4, 12):
    pictures[(1, column)] = poly(regular(column + 1))

out = ['<?xml version="1.0" encoding="UTF-8"?>',
       '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
       % (COLS * CELL, ROWS * CELL, COLS * CELL, ROWS * CELL)]
for (row, column), body in sorted(pictures.items()):
    out.append('<g transform="translate(%d,%d)">%s</g>' % (column * CELL + 1, row * CELL + 1, body))
out.append('</svg>')
path = os.path.join(os.path.dirname(__file__), '..', 'resources', 'palette', 'palette.svg')
with open(path, 'w') as f:
    f.write('\n'.join(out) + '\n')
