#!/usr/bin/env python3
"""Lays out the web site: the page, the wasm program, the shipped assets and every
edition, with one content list per edition (the files the program reads at start-up)
and the service worker's list of what the offline copy holds (the app and the default
edition). Run by the web build (target web_site)."""
import argparse
import hashlib
import json
import os
import re
import shutil
import struct
import sys

DEFAULT_EDITION = "europe"
# What the program reads from assets/ at start-up, by folder and file ending.
START_ASSETS = {"screen": (".json", ".png"), "fonts": (".json", ".ttf"), "strings": (".csv",)}
# The product's identity and the credits of the fonts and sounds, beside those folders.
START_FILES = ("assets/product.json", "assets/credits.json")
EDITION_FILES = (".csv", ".json", ".png", ".jpg", ".jpeg")
EDITION_SKIP = {"PROVENANCE.json"}  # the builder's record, not read by the program
# Edition pictures that the first menu does not show: the page fetches them the first
# time they would be drawn.
LATER = re.compile(r"_(flags|outlines|regionGroups|languageFlags|shields|birds|flowers)_.*\.png$")


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def copy(src, dst):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    if os.path.exists(dst) and os.path.getmtime(dst) >= os.path.getmtime(src) and \
            os.path.getsize(dst) == os.path.getsize(src):
        return
    shutil.copy2(src, dst)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--program", required=True, help="folder of geoquiz-web.js and .wasm")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    page = os.path.join(a.root, "src", "platform", "web", "page")
    out = a.out
    os.makedirs(out, exist_ok=True)
    shell = []  # the app's own files, site-relative

    # The installed app's identity is the product's (assets/product.json), as on the desktop.
    with open(os.path.join(a.root, "assets", "product.json")) as fh:
        app_id = json.load(fh)["applicationIdentifier"]
    with open(os.path.join(page, "manifest.webmanifest")) as fh:
        manifest_id = json.load(fh).get("id")
    if manifest_id != app_id:
        sys.exit(f"web-site: manifest.webmanifest has the id {manifest_id!r}, "
                 f"not the product's {app_id!r} (assets/product.json)")
    for name in sorted(os.listdir(page)):
        src = os.path.join(page, name)
        if name == "sw.js":
            continue
        if os.path.isdir(src):
            for f in sorted(os.listdir(src)):
                copy(os.path.join(src, f), os.path.join(out, name, f))
                shell.append(f"{name}/{f}")
        else:
            copy(src, os.path.join(out, name))
            shell.append(name)
    for name in ("geoquiz-web.js", "geoquiz-web.wasm"):
        src = os.path.join(a.program, name)
        if not os.path.exists(src):
            sys.exit(f"web-site: {src} is missing; build the geoquiz_web target first")
        copy(src, os.path.join(out, name))
        shell.append(name)

    start = list(START_FILES)
    for folder, endings in START_ASSETS.items():
        d = os.path.join(a.root, "assets", folder)
        for f in sorted(os.listdir(d)):
            if f.endswith(endings):
                start.append(f"assets/{folder}/{f}")
    sounds = [f"assets/sounds/{f}" for f in sorted(os.listdir(os.path.join(a.root, "assets", "sounds")))
              if f.endswith(".wav")]
    for rel in start + sounds:
        copy(os.path.join(a.root, rel), os.path.join(out, rel))

    editions = {}
    ed_root = os.path.join(a.root, "editions")
    for e in sorted(os.listdir(ed_root)):
        d = os.path.join(ed_root, e)
        if not os.path.isdir(d):
            continue
        files = [f"editions/{e}/{f}" for f in sorted(os.listdir(d))
                 if f.endswith(EDITION_FILES) and f not in EDITION_SKIP]
        for rel in files:
            copy(os.path.join(a.root, rel), os.path.join(out, rel))
        editions[e] = files
        entries = []
        for p in start + files:
            entry = {"path": p, "size": os.path.getsize(os.path.join(out, p))}
            size = png_size(os.path.join(out, p)) if LATER.search(p) else None
            if size and size[0] < 65536 and size[1] < 65536:
                entry["later"] = {"path": p, "width": size[0], "height": size[1]}
            entries.append(entry)
        listing = {"edition": e, "files": entries}
        with open(os.path.join(out, f"content-{e}.json"), "w") as fh:
            json.dump(listing, fh, indent=0)
    if DEFAULT_EDITION not in editions:
        sys.exit(f"web-site: no editions/{DEFAULT_EDITION}")

    offline = ["./"] + shell + [f"content-{DEFAULT_EDITION}.json"] + start + sounds + editions[DEFAULT_EDITION]
    digest = hashlib.sha256()
    for rel in offline[1:]:
        digest.update(rel.encode())
        with open(os.path.join(out, rel), "rb") as fh:
            digest.update(fh.read())
    with open(os.path.join(page, "sw.js")) as fh:
        sw = fh.read()
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(offline, indent=1))
    with open(os.path.join(out, "sw.js"), "w") as fh:
        fh.write(sw)


if __name__ == "__main__":
    main()
