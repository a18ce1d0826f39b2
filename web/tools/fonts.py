#!/usr/bin/python3
"""Cuts the Noto faces the game draws with down to what a page can load: the scripts a player's
name may be typed in, and every other character the game's own sources write.

    fonts.py [--cache FOLDER] OUT_FOLDER SOURCE_FOLDER...

Cutting takes most of a minute: with --cache the cut files are kept under FOLDER/KEY, KEY a hash
of this script, the characters and the source faces, and copied from there the next time.

The files keep the names the game looks for (NotoSans-Regular.ttf, NotoSansCJK-Regular.ttc ...).
"""
import glob
import hashlib
import shutil
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

NOTO = ["/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"]
LATIN = "U+0020-024F,U+0259,U+02B0-02FF,U+0300-036F,U+0370-03FF,U+0400-052F,U+1E00-1EFF,U+2000-206F,U+20A0-20BF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-26FF,U+2700-27BF,U+FFFD"
HANGUL = "U+1100-11FF,U+3130-318F,U+AC00-D7A3"
KANA = "U+3000-303F,U+3040-30FF,U+31F0-31FF,U+FF00-FFEF"


def find(name):
    for d in NOTO:
        if os.path.exists(os.path.join(d, name)):
            return os.path.join(d, name)
    sys.exit(f"fonts.py: no {name} in {NOTO}: install fonts-noto-core and fonts-noto-cjk")


def game_characters(folders):
    """Every character above ASCII the sources write, literally or as a \\u escape."""
    chars = set()
    for folder in folders:
        for f in glob.glob(os.path.join(folder, "**", "*.*"), recursive=True):
            if not f.endswith((".cpp", ".h", ".js", ".html", ".php")):
                continue
            text = open(f, encoding="utf-8", errors="ignore").read()
            chars |= {ord(c) for c in text if ord(c) > 127}
            for m in re.finditer(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})", text):
                chars.add(int(m.group(1) or m.group(2), 16))
    return chars


def ranges(spec):
    out = set()
    for part in spec.split(","):
        a, _, b = part[2:].partition("-")
        out |= set(range(int(a, 16), int(b or a, 16) + 1))
    return out


def cut(font, unicodes, bitmaps=False):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = False  # the game draws at large sizes, with light hinting at most
    if bitmaps:
        options.hinting = True
    s = subset.Subsetter(options)
    s.populate(unicodes=sorted(unicodes))
    s.subset(font)
    return font


FILES = ["NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf",
         "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", "NotoColorEmoji.ttf"]


def main():
    args = sys.argv[1:]
    cache = None
    if args[:1] == ["--cache"]:
        cache, args = args[1], args[2:]
    out, folders = args[0], args[1:]
    os.makedirs(out, exist_ok=True)
    game = game_characters(folders)
    if cache:
        key = hashlib.sha256(open(__file__, "rb").read())
        key.update(",".join(map(str, sorted(game))).encode())
        for name in FILES:
            st = os.stat(find(name))
            key.update(f"{name}:{st.st_size}:{int(st.st_mtime)}".encode())
        kept = os.path.join(cache, key.hexdigest()[:16])
        if not os.path.isdir(kept):
            cut_all(kept + ".part", game)
            os.replace(kept + ".part", kept)
        for name in FILES:
            shutil.copyfile(os.path.join(kept, name), os.path.join(out, name))
    else:
        cut_all(out, game)


def cut_all(out, game):
    shutil.rmtree(out, ignore_errors=True) if out.endswith(".part") else None
    os.makedirs(out, exist_ok=True)
    ascii_ = set(range(0x20, 0x7F))
    for name in ["NotoSans-Regular.ttf", "NotoSans-Bold.ttf"]:
        cut(TTFont(find(name)), ranges(LATIN) | ascii_ | game).save(os.path.join(out, name))
    for name in ["NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf"]:
        cut(TTFont(find(name)), ranges("U+0E00-0E7F,U+200B-200D,U+25CC") | ascii_ | game).save(os.path.join(out, name))
    # The collection's faces in the game's order: Japanese, Korean, simplified and traditional
    # Chinese. A name, set in the regular weight, may be typed in any Hangul syllable or kana;
    # Chinese names get what the game's texts hold.
    for name in ["NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"]:
        hangul = ranges(HANGUL) if "Regular" in name else set()
        faces = []
        for index in range(4):
            extra = ranges(KANA) | (hangul if index == 1 else set())
            faces.append(cut(TTFont(find(name), fontNumber=index), ascii_ | game | extra))
        collection = TTCollection()
        collection.fonts = faces
        collection.save(os.path.join(out, name), shareTables=True)
    # The colour face: only the emoji the game's texts show (pictures of its cards are cut at
    # build time already).
    emoji = TTFont(find("NotoColorEmoji.ttf"))
    cmap = emoji.getBestCmap()
    wanted = {c for c in game if c in cmap} | {0x20, 0x200D, 0xFE0F}
    cut(emoji, wanted, bitmaps=True).save(os.path.join(out, "NotoColorEmoji.ttf"))


if __name__ == "__main__":
    main()
