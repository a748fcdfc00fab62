#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs it. Each target's corpus stays in fuzz/corpus-<target>, out of git (the list
# arithmetic keeps fuzz/corpus).
# The picture targets also have a budget: an input that takes more than a second, or an
# allocation past the target's bound, is a finding as a crash is. The second is wall-clock
# time: on a machine busy with other work, FUZZ_TIMEOUT=<seconds> gives more.
# Usage: fuzz/run.sh [idl|metafile|jpeg|preview|bitmap|all] [seconds]   (default: idl, 180 seconds)
# "all" runs the five targets one after another, each for the seconds given.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=idl
if [[ $# -gt 0 && ! $1 =~ ^[0-9]+$ ]]; then
    target=$1
    shift
fi
seconds=${1:-180}
timeout=${FUZZ_TIMEOUT:-1}
if [[ $target == all ]]; then
    for each in bitmap jpeg preview metafile idl; do
        "$0" "$each" "$seconds"
    done
    exit 0
fi
out="$top/fuzz/build"
libraries=()
seeds=()
mkdir -p "$out"
case $target in
idl)
    corpus="$top/fuzz/corpus"
    sources=("$top"/platform/shell/*.cpp "$top"/platform/files/{drives,naturalorder,filenames}.cpp "$top"/foldertree/module_{idl_operations,folder,utils}.cpp)
    max_len=70000
    options=()
    ;;
metafile)
    corpus="$top/fuzz/corpus-metafile"
    sources=("$top"/platform/pictures/metafile*.cpp "$top/platform/pictures/fontfamily.cpp")
    max_len=20000
    # A playback stops after a second of processor time; the target plays twice.
    options=(-dict="$top/fuzz/metafile.dict" -timeout=$((3 * timeout)) -malloc_limit_mb=256)
    ;;
jpeg)
    corpus="$top/fuzz/corpus-jpeg"
    sources=("$top/platform/pictures/jpegdecoder.cpp")
    max_len=20000
    # The target bounds the decoder's memory at 64 MB.
    options=(-timeout=$timeout -malloc_limit_mb=128)
    libraries=(-ljpeg)
    # Two small JPEGs (an EXIF orientation, a progressive file), read besides the corpus.
    seeds=("$top/fuzz/seeds-jpeg")
    ;;
preview)
    corpus="$top/fuzz/corpus-preview"
    sources=("$top/platform/pictures/jpegdecoder.cpp" "$top/platform/pictures/jpegpreview.cpp")
    # The head of a file is read up to 128 KB; the previews of the seeds lie in the first few.
    max_len=40000
    options=(-timeout=$timeout -malloc_limit_mb=128)
    libraries=(-ljpeg)
    # A small photo with an EXIF thumbnail and a multi-picture preview, and the JPEG seeds.
    seeds=("$top/fuzz/seeds-preview" "$top/fuzz/seeds-jpeg")
    ;;
bitmap)
    corpus="$top/fuzz/corpus-bitmap"
    sources=("$top/platform/pictures/bitmapfile.cpp")
    max_len=20000
    options=(-timeout=$timeout -malloc_limit_mb=128)
    ;;
*)
    echo "unknown target: $target" >&2
    exit 2
    ;;
esac
mkdir -p "$corpus"
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
    -I"$top" $(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets) \
    "${sources[@]}" "$top/fuzz/${target}_fuzz.cpp" $(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets) \
    "${libraries[@]}" -o "$out/${target}_fuzz"
# Folders named in fuzzed lists are looked up under a throw-away home.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Desktop/a/b" "$home/Documents"
if [[ $target == metafile && -z $(ls -A "$corpus") ]]; then
    # A first seed: placeable header, header, a pen, a brush, a font, a polygon, a text.
    printf '\xd7\xcd\xc6\x9a\0\0\0\0\0\0\x64\0\x64\0\x60\0\0\0\0\0\0\0'\
'\1\0\x09\0\0\3\0\0\0\0\3\0\0\0\0\0\0\0'\
'\x08\0\0\0\xfa\x02\0\0\1\0\0\0\xff\0\0\0'\
'\x07\0\0\0\xfc\x02\2\0\0\xff\0\0\5\0'\
'\x10\0\0\0\xfb\x02\xf0\xff\0\0\x2c\x01\0\0\x90\x01\1\0\0\0\0\0\0\0Arial\0\0\0'\
'\x04\0\0\0\x2d\x01\0\0\x04\0\0\0\x2d\x01\1\0'\
'\x0c\0\0\0\x24\x03\4\0\0\0\0\0\x50\0\x0a\0\x50\0\x50\0\x0a\0\x50\0'\
'\x09\0\0\0\x32\x0a\x20\0\x10\0\3\0\0\0\xc9t\xe9\0'\
'\3\0\0\0\0\0' > "$corpus/seed.wmf"
fi
if [[ $target == bitmap && -z $(ls -A "$corpus") ]]; then
    # A first seed: a 2 × 2 bitmap of 24 bits per pixel.
    printf 'BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\2\0\0\0\2\0\0\0\1\0\x18\0\0\0\0\0\x10\0\0\0'\
'\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xff\0\0\0\xff\0\0\0\0\0\xff\xff\xff\xff\0\0' > "$corpus/seed.bmp"
fi
# Leak detection is on; tests/lsan.supp names the system libraries whose own leaks are left out.
HOME="$home" XDG_CONFIG_HOME="$home/.config" ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0" QT_QPA_PLATFORM=offscreen \
    "$out/${target}_fuzz" -max_total_time="$seconds" -max_len=$max_len -print_final_stats=1 \
    -artifact_prefix="$out/${target}-" "${options[@]}" "$corpus" "${seeds[@]}"
