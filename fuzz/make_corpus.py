#!/usr/bin/env python3
# Writes the fuzz targets' seed corpus (fuzz/corpus/...) from the bundled reference file: real
# files, a few with the mistakes and extremes the file format allows, place lines, command lines.
import os

here = os.path.dirname(os.path.abspath(__file__))
src = open(os.path.join(here, '..', 'data', 'VELTRAX.REF'), 'rb').read()
lines = [src[i:i + 63] for i in range(0, len(src), 63)]


def line(text):
    return (text.ljust(61) + '\r\n').encode()


def write(folder, name, data):
    os.makedirs(os.path.join(here, 'corpus', folder), exist_ok=True)
    open(os.path.join(here, 'corpus', folder, name), 'wb').write(data)


head = [l for l in lines if l[:1] in (b'*', b'#')]
places = [l for l in lines if l[:1] not in (b'*', b'#')]
huge = line('#MapSize    32767 32767') + line('#ClockSize  32767 32767') + line('#ClockPos3 -32768 32767')

write('reffile', 'bundled.ref', src)
write('reffile', 'small.ref', b''.join(head) + b''.join(places[:12]))
write('reffile', 'mistakes.ref', open(os.path.join(here, '..', 'tests', 'checker', 'mistakes.ref'), 'rb').read())
write('reffile', 'huge_windows.ref', b''.join(head) + huge + b''.join(places[:8]))
write('reffile', 'short_line.ref', b''.join(head[:5]) + b'  2 20 E 48 52 N  1.00   Paris, France\r\n' + b''.join(places[:3]))
# Lines ended early by LF, as after dos2unix and an editor that strips trailing blanks, and names
# typed in UTF-8.
stripped = b''.join(l[:61].rstrip(b' ') + b'\n' for l in head + places[:12])
write('reffile', 'lf_stripped.ref', stripped)
write('reffile', 'utf8_names.ref', b''.join(head[:5]) + line('  8 33 E 47 22 N  1.00   Zürich, Switzerland').replace(b'  \r', b'\r') +
      '  46 38 W 23 33 S -3.00   São Paulo, Brazil\n'.encode() + '* Łódź, Kraków, Brașov\r\n'.encode())

odd = [line(' 0  0 E  0  0 N -12.45  Odd, Place'), line('180 59 W 90 59 S  23.59  Edge, Case')]
for i, p in enumerate([places[0], places[5], places[100], places[-1]] + odd):
    # Four bytes of machine time, GMT offset setting, then the line.
    write('placeline', 'p%d' % i, bytes([12, 30, 0, 0]) + p)

command_lines = [
    [b'/C:Tokyo', b'/c:London', b'/L:Paris'],
    [b'--desktop=1024x768', b'/C:New', b'/m'],
    [b'--at=23:59:58', b'/C:Syd', b'/C:Auck', b'/l:Lima'],
    [b'--scale=2', b'/x', b'/C:'],
    [b'/C:Tokyo'] * 9,
]
for i, args in enumerate(command_lines):
    write('options', 'o%d' % i, b'\0'.join(args))

write('startup', 'small.ref', b''.join(head) + b''.join(places[:12]))
write('startup', 'lf_stripped.ref', stripped)

# Zone files: real ones of the system's database (a few kinds: summer times of both hemispheres,
# 45-minute and half-hour offsets, none at all), one cut short, one whose header claims more
# transitions than it holds.
zones = '/usr/share/zoneinfo'
for name in ['Europe/London', 'Australia/Sydney', 'Pacific/Chatham', 'Asia/Kolkata', 'America/St_Johns', 'UTC']:
    data = open(os.path.join(zones, name), 'rb').read()
    write('zonefile', name.replace('/', '_'), data)
london = open(os.path.join(zones, 'Europe/London'), 'rb').read()
write('zonefile', 'cut_short', london[:len(london) // 2])
write('zonefile', 'lying_header', london[:32] + bytes([0x10, 0, 0, 0]) + london[36:108])
write('startup', 'sixteen.ref', b''.join(head) + b''.join(places[:16]))
write('startup', 'huge_windows.ref', b''.join(head) + huge + b''.join(places[:8]))
