#!/bin/sh
# png-to-ico.sh <in.png> <out.ico>: an icon file of one image, the PNG as it is (Windows reads PNG
# images inside icons). The directory entry's width and height are the PNG's, 0 standing for 256.
set -eu
png=$1
ico=$2
byte() { printf "\\$(printf %03o "$(($1 & 255))")"; }
le16() { byte "$1"; byte "$(($1 >> 8))"; }
le32() { le16 "$1"; le16 "$(($1 >> 16))"; }
size=$(wc -c <"$png")
# The low bytes of the big-endian width and height in the PNG's header.
width=$(od -An -tu1 -j19 -N1 "$png" | tr -d ' ')
height=$(od -An -tu1 -j23 -N1 "$png" | tr -d ' ')
{
    le16 0; le16 1; le16 1                        # reserved, an icon, one image
    byte "$width"; byte "$height"; byte 0; byte 0 # no palette
    le16 1; le16 32                               # planes, bits per pixel
    le32 "$size"; le32 22                         # the image's size and where it starts
    cat "$png"
} >"$ico.partial"
mv "$ico.partial" "$ico"
