#!/bin/sh
# Draws the start page's pictures and packs the page with them into the archive the client
# unpacks at start (QuillGraphicsCW.Dll, zip with the shipped password of the setting
# StartPageArchivePassword). Run from anywhere after changing Index.htm; needs g++, Qt 6 and zip.
set -eu
cd "$(dirname "$0")"
PASSWORD=${1:-QCW9}

# The pictures, drawn by a small Qt program.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -fPIC DrawPictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o "$work/draw"
QT_QPA_PLATFORM=offscreen "$work/draw"

# The archive: the page and its pictures under QuillGraphicsCW/.
mkdir -p "$work/QuillGraphicsCW"
cp Index.htm "$work/QuillGraphicsCW/"
cp -r images "$work/QuillGraphicsCW/"
rm -f QuillGraphicsCW.Dll
(cd "$work" && zip -q -r -X -P "$PASSWORD" "$OLDPWD/QuillGraphicsCW.Dll" QuillGraphicsCW)
