#!/usr/bin/env bash
# Builds the list-arithmetic fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it. The corpus stays in fuzz/corpus, out of git.
# Usage: fuzz/run.sh [seconds]   (default 180)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/fuzz/build"
mkdir -p "$out" "$top/fuzz/corpus"
sources=("$top"/platform/shell/*.cpp "$top/platform/toolkit/naturalorder.cpp" "$top"/foldertree/module_{idl_operations,folder,utils}.cpp "$top/fuzz/idl_fuzz.cpp")
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
    -I"$top" $(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets) \
    "${sources[@]}" $(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets) -o "$out/idl_fuzz"
# Folders named in fuzzed lists are looked up under a throw-away home.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Desktop/a/b" "$home/Documents"
HOME="$home" XDG_CONFIG_HOME="$home/.config" ASAN_OPTIONS=detect_leaks=0 \
    "$out/idl_fuzz" -max_total_time="${1:-180}" -max_len=70000 -print_final_stats=1 "$top/fuzz/corpus"
