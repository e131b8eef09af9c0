#!/usr/bin/env bash
# Screenshots of every menu the flow reaches, in English and German:
# docs/screens/<lang>-m<N>.png (540 x 960). Builds the release game first, then plays
# the driver scripts in tools/screens/ headless with --seed 1 and a fresh preference
# store. Usage and options: docs/screens/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${GEOQUIZ_SCREENS_BUILD:-$root/build/screens}"
out="$root/docs/screens"
do_build=1
verbose=0
keep=""
# lang-code:device-language pairs; the first is the comparison base of the language check.
languages="en:English de:German"
edition=""

usage() {
    cat <<EOF
usage: tools/make-screens.sh [--no-build] [--edition DIR] [--out DIR] [--keep DIR] [--languages "en:English de:German"] [-v]
  --no-build    use the game already built in $build
  --edition DIR play this edition (default: the game's default edition); the shots go to
                docs/screens/<folder name of DIR>/ unless --out is given
  --out DIR     write the screenshots to DIR (default docs/screens)
  --languages   code:language pairs to shoot (device language given to --language)
  --keep DIR    also keep the full-size (1080 x 1920) screenshots in DIR
  -v            show every answer line of the driver
EOF
}

while (($#)); do
    case "$1" in
    --no-build) do_build=0 ;;
    --out) out="$2"; out_given=1; shift ;;
    --edition) edition="$2"; shift ;;
    --languages) languages="$2"; shift ;;
    --keep) keep="$2"; shift ;;
    -v) verbose=1 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "make-screens: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done

edition_args=()
if [[ -n "$edition" ]]; then
    [[ -d "$edition" ]] || { echo "make-screens: no edition folder $edition" >&2; exit 2; }
    edition_args=(--edition "$(cd "$edition" && pwd)")
    ((${out_given:-0})) || out="$root/docs/screens/$(basename "$edition")"
fi

for tool in convert identify; do
    command -v "$tool" >/dev/null || { echo "make-screens: $tool (imagemagick) is missing" >&2; exit 2; }
done

game="$build/src/app/geoquiz"
if ((do_build)); then
    if [[ ! -f "$build/build.ninja" ]]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    ninja -C "$build" geoquiz >/dev/null || { echo "make-screens: the build failed" >&2; exit 2; }
fi
[[ -x "$game" ]] || { echo "make-screens: no game at $game (build it or drop --no-build)" >&2; exit 2; }

mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The screenshots never need a display; no sound device is wanted either.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Writes the runnable form of a driver script: @SHOT@ becomes the path prefix of the
# screenshots, and the lines between "@REPEAT N" and "@END" are written N times.
expand() { # script shot-prefix
    awk -v shot="$2" '
        /^@REPEAT [0-9]+/ { n = $2; block = ""; inblock = 1; next }
        /^@END/ { for (i = 0; i < n; i++) printf "%s", block; inblock = 0; next }
        { gsub(/@SHOT@/, shot) }
        inblock { block = block $0 "\n"; next }
        { print }
    ' "$1"
}

# Runs the game on a script; answers to $tmp/answers, messages to $tmp/messages.
play() { # script device-language
    local status=0
    "$game" --headless --seed 1 "${edition_args[@]}" "${prefs_args[@]}" --language "$2" --script "$1" >"$tmp/answers" 2>"$tmp/messages" ||
        status=$?
    ((verbose)) && sed 's/^/    /' "$tmp/answers"
    if ((status != 0)); then
        echo "make-screens: $(basename "$1") ($2) stopped with status $status:" >&2
        grep -v '^/.*unknown picture' "$tmp/messages" | sed 's/^/    /' >&2 || true
    fi
    return $status
}

prefs_args=()
written=()
missing=()
for pair in $languages; do
    code=${pair%%:*}
    language=${pair#*:}
    for script in "$root"/tools/screens/*.txt; do
        name=$(basename "$script" .txt)
        [[ "$name" == language ]] && continue # the language check below
        # The details script names the default edition's regions.
        [[ "$name" == details && -n "$edition" ]] && continue
        # A script may come with a store of past answers, <name>.prefs.json, copied
        # fresh for each run (the game writes to the store it is given).
        prefs_args=()
        if [[ -f "$root/tools/screens/$name.prefs.json" ]]; then
            cp "$root/tools/screens/$name.prefs.json" "$tmp/prefs.json"
            prefs_args=(--prefs "$tmp/prefs.json")
        fi
        expand "$script" "$tmp/$code" >"$tmp/run.txt"
        ((verbose)) && echo "$code $name"
        play "$tmp/run.txt" "$language" || true
        # Each screenshot follows a "print menu": pair them in order and keep a shot
        # only when the menu its name promises was the one shown.
        mapfile -t shots < <(awk '$1 == "screenshot" { print $2 }' "$tmp/run.txt")
        mapfile -t menus < <(awk '$1 == "menu" { print $2 }' "$tmp/answers")
        for i in "${!shots[@]}"; do
            shot=${shots[$i]}
            base=$(basename "$shot") # <code>-m<N>[-variant].png
            want=${base#"$code"-m}
            want=${want%%[-.]*}
            got=${menus[$i]:-none}
            if [[ "$got" == "$want" && -s "$shot" ]]; then
                convert "$shot" -resize 50% -strip -define png:compression-level=9 "$out/$base"
                [[ -n "$keep" ]] && mkdir -p "$keep" && cp "$shot" "$keep/$base"
                written+=("$base")
            else
                rm -f "$out/$base" # no stale picture of a menu the flow no longer reaches
                missing+=("$base (menu $got shown; script $name)")
            fi
        done
    done
done

# The language page itself: German picked and confirmed on an English device must give
# the texts that a German device starts with.
prefs_args=()
status_lang="not run"
first=${languages%% *}
for pair in $languages; do
    [[ "${pair%%:*}" == de ]] || continue
    if play "$root/tools/screens/language.txt" "${first#*:}"; then
        grep '^text ' "$tmp/answers" >"$tmp/picked" || true
        grep -q '^menu 9$' "$tmp/answers" && menu_ok=1 || menu_ok=0
        printf 'wait 3\nprint text m9_Title_GameType\nprint text m9_Button_Continue_Text\n' >"$tmp/de.txt"
        play "$tmp/de.txt" "${pair#*:}" && grep '^text ' "$tmp/answers" >"$tmp/device"
        if ((menu_ok)) && [[ -s "$tmp/picked" ]] && cmp -s "$tmp/picked" "$tmp/device"; then
            status_lang="ok (menu 9 after confirm: $(cut -d' ' -f3- "$tmp/picked" | paste -sd'|'))"
        else
            status_lang="FAILED: after confirm [$(paste -sd'|' "$tmp/picked")], German device [$(paste -sd'|' "$tmp/device" 2>/dev/null)]"
        fi
    else
        status_lang="FAILED: the language script stopped"
    fi
done

echo "written to $out:"
for f in "${written[@]}"; do
    printf '  %-16s %s, %s KB\n' "$f" "$(identify -format '%wx%h' "$out/$f")" "$(($(stat -c %s "$out/$f") / 1024))"
done
echo "language change through settings: $status_lang"
too_big=$(find "$out" -name '*.png' -size +300k -printf '%f ')
[[ -n "$too_big" ]] && echo "over 300 KB: $too_big"
if ((${#missing[@]})); then
    echo "not reached:"
    printf '  %s\n' "${missing[@]}"
    exit 1
fi
[[ "$status_lang" == ok* && -z "$too_big" ]] || exit 1
