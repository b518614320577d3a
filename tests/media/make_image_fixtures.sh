#!/bin/sh
# Makes the photos the media tests read, into the folder given as the first
# argument: every format the program decodes, a file whose name lies about its
# content, the eight EXIF orientations, alpha, 16-bit channels, a truncated
# and an empty file, and a picture whose pixels are over the 512 MiB limit.
# Made with ImageMagick (Debian's imagemagick); nothing here is committed.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
# The real ImageMagick, not a stand-in earlier on PATH.
im=/usr/bin/convert
[ -x "$im" ] || im=convert

# Four coloured quarters (red, green / blue, white), so that a test can tell
# which way a picture was turned or mirrored.
quarters() {
  size=$1
  shift
  "$im" -size "$size" xc:red -size "$size" xc:lime +append \
    \( -size "$size" xc:blue -size "$size" xc:white +append \) -append "$@"
}

quarters 200x150 -quality 95 photo.jpg
quarters 200x150 photo.png
quarters 200x150 photo.gif
quarters 200x150 -define webp:lossless=true photo.webp
quarters 200x150 -depth 8 -compress none photo.tif
quarters 200x150 photo.bmp
cp photo.png png-named.jpg

# Photos of the sizes the editor's previews are checked with.
"$im" -size 4000x3000 gradient:navy-orange -quality 90 large.jpg
"$im" -size 3000x1000 gradient:navy-orange wide.jpg
"$im" -size 1000x800 gradient:navy-orange small.jpg
"$im" -size 2400x3400 gradient:navy-orange tall.jpg

# JPEGs stored 60 x 40 with an EXIF block holding only the orientation
# (big-endian TIFF header, one IFD entry 0x0112 SHORT), put in after the
# start-of-image marker.
quarters 30x20 -quality 95 stored.jpg
for n in 1 2 3 4 5 6 7 8; do
  {
    head -c 2 stored.jpg
    printf '\377\341\000\042Exif\000\000MM\000\052\000\000\000\010\000\001\001\022\000\003\000\000\000\001\000'
    printf "\\$(printf %03o "$n")"
    printf '\000\000\000\000\000\000'
    tail -c +3 stored.jpg
  } >"orient-$n.jpg"
done
rm stored.jpg

# Transparency: the left half fully transparent but red as stored, the right
# half opaque blue; and a picture stored as RGBA that is opaque everywhere.
"$im" -size 20x30 'xc:rgba(255,0,0,0)' -size 20x30 xc:blue +append -alpha set PNG32:alpha.png
"$im" -size 40x30 xc:green -alpha set PNG32:opaque-rgba.png
"$im" -size 40x30 gradient:black-white -colorspace Gray -quality 90 grey.jpg
"$im" -size 40x30 gradient:red-blue -depth 16 PNG48:deep.png
"$im" -size 40x30 gradient:red-blue -alpha set -channel A -evaluate set 50% +channel -depth 16 PNG64:deep-alpha.png

# Broken files.
size=$(wc -c <photo.jpg)
head -c $((size / 2)) photo.jpg >truncated.jpg
size=$(wc -c <photo.png)
head -c $((size / 2)) photo.png >truncated.png
: >empty.jpg
echo "geen foto" >text.jpg

# 12000 x 12000 RGBA: 576,000,000 bytes of pixels, over the limit, in a small
# valid PNG of zero rows.
/usr/bin/python3 - huge.png <<'EOF'
import struct, sys, zlib
w = h = 12000
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
packer = zlib.compressobj(1)
row = bytes(1 + w * 4)
idat = b"".join(packer.compress(row) for _ in range(h)) + packer.flush()
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
EOF

# A PNG whose header says 0 x 10 pixels, each chunk with its right checksum.
/usr/bin/python3 - zero-width.png <<'EOF'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 0, 10, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\0" * 10)) + chunk(b"IEND", b""))
EOF

touch stamp
