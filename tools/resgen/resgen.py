#!/usr/bin/env python3
"""Builds the game's placeholder resource tree (pictures, sprite sheets, bitmap
font, particle effect, sounds, music, the tutorial video and a few copied or
written files) from manifest.json.

Every picture is drawn with its name or label on it, so that a screenshot shows
what is what. Output is deterministic; an item is redone only when its entry in
the manifest (or this script's drawing version) changed or its file is gone.

    resgen.py --manifest manifest.json --out build/res [--decks res/decks]
              [--stamp FILE] [--ffmpeg ffmpeg] [--jobs N] [--force]
"""

import argparse
import concurrent.futures
import hashlib
import json
import math
import os
import plistlib
import random
import re
import shutil
import subprocess
import sys
import time

# Any change of this script redoes every item once (its text is part of each
# item's hash).
with open(os.path.abspath(__file__), "rb") as _fh:
    SCRIPT_HASH = hashlib.sha256(_fh.read()).hexdigest()[:16]

STATE_NAME = ".resgen-state.json"


# ---------------------------------------------------------------------------
# Task list (no PIL needed here, so an up-to-date run stays cheap)
# ---------------------------------------------------------------------------

def expand_avatar_tasks(av):
    tasks = []
    common = {k: av[k] for k in ("body", "head", "face", "face_oval", "face_lift", "hole", "part_art", "folder")}
    for d in range(av["count"]):
        folder = av["folder"] % d
        parts = av["parts"].get(str(d), [])
        outputs = [f"{folder}/{n}.png" for n in ["body", "head", "A_face", "B_face"] + parts]
        spec = dict(common, design=d, color=av["colors"][d % len(av["colors"])], parts=parts,
                    offsets=av.get("face_offsets", {}).get(str(d)),
                    adjust=av.get("adjust_face", {}).get(str(d), [0, 0]))
        tasks.append(("avatar", folder, outputs, spec))
    return tasks


def scan_deck_pictures(deck_dir):
    """Picture file names quoted in the deck sources (covers and question
    pictures), each with a label: the deck's name for a cover of the deck
    table, else the word it belongs to, else the file's stem."""
    names = {}
    if not deck_dir or not os.path.isdir(deck_dir):
        return names
    pattern = re.compile(r'"([^"/\\\s]+\.(?:png|jpg|jpeg))"', re.IGNORECASE)
    for root, _dirs, files in os.walk(deck_dir):
        for f in sorted(files):
            try:
                with open(os.path.join(root, f), encoding="utf-8", errors="ignore") as fh:
                    text = fh.read()
            except OSError:
                continue
            for n in pattern.findall(text):
                names.setdefault(n, os.path.splitext(n)[0])
            try:
                data = json.loads(text)
            except ValueError:
                continue
            if isinstance(data, list):  # deck table rows
                for row in data:
                    if isinstance(row, dict) and isinstance(row.get("cover"), str) and row.get("name"):
                        names[row["cover"]] = str(row["name"])
            elif isinstance(data, dict):  # category table: [word, remark, picture]
                for words in data.values():
                    for w in words if isinstance(words, list) else []:
                        if isinstance(w, list) and len(w) >= 3 and isinstance(w[2], str) and w[2]:
                            names[w[2]] = str(w[0])
    return names


def deck_files(deck_dir):
    out = []
    if deck_dir and os.path.isdir(deck_dir):
        for root, _dirs, files in os.walk(deck_dir):
            out.extend(os.path.join(root, f) for f in files)
    return sorted(out)


def build_tasks(manifest, deck_dir):
    tasks = []
    produced = set()
    for group in manifest.get("pictures", []):
        for item in group["items"]:
            tasks.append(("picture", item["file"], [item["file"]], item))
            produced.add(item["file"])
    if "avatars" in manifest:
        tasks.extend(expand_avatar_tasks(manifest["avatars"]))
    for sheet in manifest.get("sheets", []):
        tasks.append(("sheet", sheet["plist"], [sheet["plist"], sheet["texture"]], sheet))
    for fnt in manifest.get("fonts", []):
        tasks.append(("font", fnt["fnt"], [fnt["fnt"], fnt["texture"]], fnt))
    for p in manifest.get("particles", []):
        tasks.append(("particle", p["ui"], [p["ui"], p["texture"]], p))
    for group in manifest.get("sounds", []):
        for item in group["items"]:
            tasks.append(("sound", item["file"], [item["file"]], item))
    for item in manifest.get("music", []):
        tasks.append(("music", item["file"], [item["file"]], item))
    for item in manifest.get("videos", []):
        tasks.append(("video", item["file"], [item["file"]], item))
    for item in manifest.get("copies", []):
        tasks.append(("copy", item["file"], [item["file"]], item))
    for item in manifest.get("texts", []):
        tasks.append(("text", item["file"], [item["file"]], item))
    art = manifest.get("deck_art")
    if art:
        palette = art.get("colors", ["#2f6fd6"])
        for name, label in sorted(scan_deck_pictures(deck_dir).items()):
            path = f"{art['folder']}/{name}"
            if path in produced:
                continue
            kind = art["cover"] if name.lower().startswith("cover") else art["question"]
            color = palette[int(hashlib.md5(name.encode("utf-8")).hexdigest()[:6], 16) % len(palette)]
            spec = dict(kind, file=path, label=label, color=color)
            tasks.append(("picture", path, [path], spec))
            produced.add(path)
    return tasks


def task_hash(kind, spec):
    text = json.dumps([SCRIPT_HASH, kind, spec], sort_keys=True, ensure_ascii=False)
    return hashlib.sha256(text.encode("utf-8")).hexdigest()[:20]


# ---------------------------------------------------------------------------
# Drawing helpers (PIL is imported in the workers only)
# ---------------------------------------------------------------------------

SS = 2  # supersampling factor: draw at twice the size, then scale down

_font_cache = {}
_font_path = None

FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
]
FALLBACK_FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
]


def font_path():
    global _font_path
    if _font_path:
        return _font_path
    for p in FONT_CANDIDATES:
        if os.path.exists(p):
            _font_path = p
            return p
    try:
        p = subprocess.run(["fc-match", "-f", "%{file}", "WenQuanYi Micro Hei"],
                           capture_output=True, text=True, check=False).stdout.strip()
        if p and os.path.exists(p) and "wqy" in p.lower():
            _font_path = p
            return p
    except OSError:
        pass
    for p in FALLBACK_FONTS:
        if os.path.exists(p):
            sys.stderr.write("resgen: fonts-wqy-microhei not found; Chinese labels will not show\n")
            _font_path = p
            return p
    raise RuntimeError("no TrueType font found (install fonts-wqy-microhei)")


def font(size):
    from PIL import ImageFont
    size = max(6, int(size))
    f = _font_cache.get(size)
    if f is None:
        f = ImageFont.truetype(font_path(), size)
        _font_cache[size] = f
    return f


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgba(h, a=255):
    return hex_rgb(h) + (int(a),)


def shade(c, f):
    """f < 1 darkens, f > 1 blends toward white."""
    r, g, b = c[:3]
    if f <= 1:
        out = (int(r * f), int(g * f), int(b * f))
    else:
        t = min(1.0, f - 1)
        out = (int(r + (255 - r) * t), int(g + (255 - g) * t), int(b + (255 - b) * t))
    return out + tuple(c[3:])


def luminance(c):
    r, g, b = c[:3]
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255


def grey(c):
    v = int(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2])
    v = int(v * 0.7 + 70)
    return (v, v, v) + tuple(c[3:])


def seeded(name):
    return random.Random(int(hashlib.md5(name.encode("utf-8")).hexdigest()[:8], 16))


def new_canvas(w, h, fill=(0, 0, 0, 0)):
    from PIL import Image
    return Image.new("RGBA", (w * SS, h * SS), fill)


def finish(img, w, h):
    from PIL import Image
    if SS != 1:
        img = img.resize((w, h), Image.LANCZOS)
    return img


def vgradient(w, h, top, bottom):
    from PIL import Image
    grad = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        grad.putpixel((0, y), tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4)))
    return grad.resize((w, h))


def rounded_mask(w, h, radius, inset=0):
    from PIL import Image, ImageDraw
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).rounded_rectangle([inset, inset, w - 1 - inset, h - 1 - inset],
                                        radius=max(0, radius - inset), fill=255)
    return m


def ellipse_mask(w, h, inset=0):
    from PIL import Image, ImageDraw
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).ellipse([inset, inset, w - 1 - inset, h - 1 - inset], fill=255)
    return m


def paste_filled(img, fill_img, mask, xy=(0, 0)):
    from PIL import Image
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    layer.paste(fill_img, xy, mask)
    img.alpha_composite(layer)


def overlay(img):
    """A transparent layer of img's size to draw translucent parts on; ImageDraw
    replaces RGBA pixels instead of blending, so such parts are composited."""
    from PIL import Image, ImageDraw
    lay = Image.new("RGBA", img.size, (0, 0, 0, 0))
    return lay, ImageDraw.Draw(lay)


def text_block(draw, text, size, stroke):
    f = font(size)
    box = draw.multiline_textbbox((0, 0), text, font=f, spacing=int(size * 0.18),
                                  align="center", stroke_width=stroke)
    return f, box


def draw_label(img, text, box, fill, stroke_fill=None, max_size=None, min_size=7,
               stroke_ratio=0.08, align="center"):
    """Writes text centred in box (x0, y0, x1, y1), shrunk until it fits."""
    from PIL import ImageDraw
    if not text:
        return
    draw = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    bw, bh = x1 - x0, y1 - y0
    lines = text.count("\n") + 1
    size = int(max_size or min(bh / (lines * 1.25), bw))
    size = max(size, min_size)
    while True:
        stroke = int(size * stroke_ratio) if stroke_fill else 0
        f, tb = text_block(draw, text, size, stroke)
        tw, th = tb[2] - tb[0], tb[3] - tb[1]
        if (tw <= bw and th <= bh) or size <= min_size:
            break
        size = max(min_size, int(size * 0.9))
    x = x0 + (bw - tw) / 2 - tb[0]
    y = y0 + (bh - th) / 2 - tb[1]
    # Drawn as coverage masks and composited, so that edges over transparent
    # pixels keep the ink's colour instead of fading to black.
    from PIL import Image
    spacing = int(size * 0.18)
    for ink, width in ((stroke_fill, stroke), (fill, 0)):
        if ink is None or (ink is stroke_fill and not stroke):
            continue
        mask = Image.new("L", img.size, 0)
        ImageDraw.Draw(mask).multiline_text((x, y), text, font=f, fill=255, spacing=spacing, align=align,
                                            stroke_width=width, stroke_fill=255)
        ink = tuple(ink) + (255,) * (4 - len(ink))
        if ink[3] != 255:
            mask = mask.point(lambda v, a=ink[3]: v * a // 255)
        lay = Image.new("RGBA", img.size, ink[:3] + (0,))
        lay.putalpha(mask)
        img.alpha_composite(lay)


def label_colors(base, spec):
    if spec.get("text_color"):
        tc = rgba(spec["text_color"])
        return tc, shade(tc, 0.3) if luminance(tc) > 0.5 else (255, 255, 255, 200)
    if luminance(base) > 0.62:
        return (60, 40, 25, 255), None
    return (255, 255, 255, 255), shade(base, 0.35)


def caption(img, spec, w, h):
    """Small file name at the bottom edge of large pictures."""
    if spec.get("caption") is False or min(w, h) < 120:
        return
    name = os.path.basename(spec.get("file", spec.get("name", "")))
    if not name:
        return
    s = SS
    size = max(9, min(16, h // 24)) * s
    draw_label(img, name, (6 * s, h * s - size * 1.6, w * s - 6 * s, h * s - 3 * s),
               (255, 255, 255, 170), (0, 0, 0, 150), max_size=size, stroke_ratio=0.12)


# --- shapes ---------------------------------------------------------------

def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_points(cx, cy, size):
    pts = []
    for i in range(72):
        t = 2 * math.pi * i / 72
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 34, cy - y * size / 34))
    return pts


def draw_shape(img, shape, box, color, outline=None, lw=None):
    lay, d = overlay(img)
    _draw_shape(lay, d, shape, box, color, outline, lw)
    img.alpha_composite(lay)


def _draw_shape(img, d, shape, box, color, outline, lw):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    m = min(w, h)
    lw = lw if lw is not None else max(2, int(m * 0.05))
    outline = outline or shade(color, 0.5)
    if shape in ("circle",):
        d.ellipse([cx - m / 2 + lw, cy - m / 2 + lw, cx + m / 2 - lw, cy + m / 2 - lw], fill=color, outline=outline, width=lw)
    elif shape == "ellipse":
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y1 - lw], fill=color, outline=outline, width=lw)
    elif shape == "ring":
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y1 - lw], outline=color, width=max(lw * 2, int(m * 0.08)))
    elif shape == "star":
        d.polygon(star_points(cx, cy + m * 0.04, m * 0.48, m * 0.2), fill=color, outline=outline, width=lw)
    elif shape == "heart":
        d.polygon(heart_points(cx, cy, m * 0.95), fill=color, outline=outline, width=lw)
    elif shape == "drop":
        d.ellipse([x0 + lw, y0 + h * 0.35, x1 - lw, y1 - lw], fill=color, outline=outline, width=lw)
        d.polygon([(cx, y0 + lw), (x0 + w * 0.12, y0 + h * 0.62), (x1 - w * 0.12, y0 + h * 0.62)], fill=color)
    elif shape == "cloud":
        blobs = [(0.28, 0.6, 0.26), (0.5, 0.42, 0.32), (0.72, 0.58, 0.26), (0.5, 0.66, 0.28)]
        for bx, by, br in blobs:
            r = br * min(w, h * 1.6)
            d.ellipse([x0 + bx * w - r, y0 + by * h - r * 0.8, x0 + bx * w + r, y0 + by * h + r * 0.8],
                      fill=outline)
        for bx, by, br in blobs:
            r = br * min(w, h * 1.6) - lw
            d.ellipse([x0 + bx * w - r, y0 + by * h - r * 0.8, x0 + bx * w + r, y0 + by * h + r * 0.8],
                      fill=color)
    elif shape == "ghost":
        d.rounded_rectangle([x0 + lw, y0 + lw, x1 - lw, y1 - h * 0.1], radius=int(w * 0.45), fill=color, outline=outline, width=lw)
        for i in range(3):
            bx = x0 + lw + (w - 2 * lw) * (i + 0.5) / 3
            d.ellipse([bx - w / 6, y1 - h * 0.22, bx + w / 6, y1 - lw], fill=color)
        for ex in (0.36, 0.64):
            d.ellipse([x0 + w * ex - m * 0.07, y0 + h * 0.3, x0 + w * ex + m * 0.07, y0 + h * 0.3 + m * 0.16], fill=(40, 40, 60, 255))
    elif shape == "play":
        d.ellipse([cx - m / 2 + lw, cy - m / 2 + lw, cx + m / 2 - lw, cy + m / 2 - lw], fill=(0, 0, 0, 110), outline=color, width=lw)
        r = m * 0.24
        d.polygon([(cx - r * 0.7, cy - r), (cx - r * 0.7, cy + r), (cx + r, cy)], fill=color)
    elif shape == "triangle":
        d.polygon([(x0, y0), (x1, cy), (x0, y1)], fill=color, outline=outline)
    elif shape == "slash":
        d.ellipse([cx - m * 0.42, cy - m * 0.42, cx + m * 0.42, cy + m * 0.42], outline=color, width=int(m * 0.09))
        d.line([(cx - m * 0.3, cy + m * 0.3), (cx + m * 0.3, cy - m * 0.3)], fill=color, width=int(m * 0.09))
    elif shape == "check":
        d.rounded_rectangle([x0 + lw, y0 + lw, x1 - lw, y1 - lw], radius=int(m * 0.15), fill=(255, 255, 255, 255), outline=outline, width=lw)
        d.line([(x0 + w * 0.22, cy), (x0 + w * 0.42, y0 + h * 0.72), (x0 + w * 0.8, y0 + h * 0.28)], fill=color, width=int(m * 0.12))
    elif shape == "lock":
        d.arc([cx - m * 0.22, y0 + m * 0.08, cx + m * 0.22, y0 + m * 0.55], 180, 360, fill=shade(color, 0.6), width=int(m * 0.09))
        d.line([(cx - m * 0.22, y0 + m * 0.32), (cx - m * 0.22, y0 + m * 0.45)], fill=shade(color, 0.6), width=int(m * 0.09))
        d.line([(cx + m * 0.22, y0 + m * 0.32), (cx + m * 0.22, y0 + m * 0.45)], fill=shade(color, 0.6), width=int(m * 0.09))
        d.rounded_rectangle([cx - m * 0.34, y0 + m * 0.42, cx + m * 0.34, y1 - m * 0.06], radius=int(m * 0.08), fill=color, outline=outline, width=lw)
        d.ellipse([cx - m * 0.06, y0 + m * 0.58, cx + m * 0.06, y0 + m * 0.7], fill=outline)
    elif shape == "gear":
        for i in range(8):
            a = math.radians(i * 45)
            d.line([(cx, cy), (cx + m * 0.44 * math.cos(a), cy + m * 0.44 * math.sin(a))], fill=color, width=int(m * 0.16))
        d.ellipse([cx - m * 0.32, cy - m * 0.32, cx + m * 0.32, cy + m * 0.32], fill=color)
        d.ellipse([cx - m * 0.13, cy - m * 0.13, cx + m * 0.13, cy + m * 0.13], fill=shade(color, 0.55))
    elif shape in ("arrow_up", "arrow_left"):
        pts = [(cx, y0 + h * 0.12), (x1 - w * 0.12, cy), (cx + w * 0.14, cy), (cx + w * 0.14, y1 - h * 0.12),
               (cx - w * 0.14, y1 - h * 0.12), (cx - w * 0.14, cy), (x0 + w * 0.12, cy)]
        if shape == "arrow_left":
            pts = [(x0 + (py - y0) * w / h, y0 + (px - x0) * h / w) for px, py in pts]
        d.polygon(pts, fill=color, outline=outline, width=lw)
    elif shape == "rotate":
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y1 - lw], fill=color, outline=shade(color, 0.5), width=lw)
        d.arc([cx - m * 0.28, cy - m * 0.28, cx + m * 0.28, cy + m * 0.28], 20, 300, fill=(255, 255, 255, 255), width=int(m * 0.08))
        d.polygon([(cx + m * 0.28, cy - m * 0.02), (cx + m * 0.14, cy - m * 0.2), (cx + m * 0.4, cy - m * 0.2)], fill=(255, 255, 255, 255))
    elif shape == "people":
        for ox, s in ((-0.18, 0.8), (0.18, 0.8), (0, 1.0)):
            hx = cx + ox * m
            d.ellipse([hx - m * 0.12 * s, cy - m * 0.36 * s, hx + m * 0.12 * s, cy - m * 0.12 * s], fill=color)
            d.pieslice([hx - m * 0.22 * s, cy - m * 0.06, hx + m * 0.22 * s, cy + m * 0.44 * s], 180, 360, fill=color)
    elif shape == "film":
        d.rounded_rectangle([x0 + lw, y0 + h * 0.2, x1 - lw, y1 - h * 0.2], radius=int(m * 0.06), fill=color)
        for i in range(4):
            fx = x0 + w * (0.14 + i * 0.22)
            d.rectangle([fx, y0 + h * 0.24, fx + w * 0.08, y0 + h * 0.3], fill=(60, 60, 60, 255))
            d.rectangle([fx, y1 - h * 0.3, fx + w * 0.08, y1 - h * 0.24], fill=(60, 60, 60, 255))
    elif shape == "phone":
        d.rounded_rectangle([x0 + w * 0.2, y0 + lw, x1 - w * 0.2, y1 - lw], radius=int(m * 0.12), fill=color, outline=outline, width=lw)
        d.rectangle([x0 + w * 0.26, y0 + h * 0.14, x1 - w * 0.26, y1 - h * 0.2], fill=(180, 220, 255, 255))
    elif shape == "pill":
        if w < h * 1.5:  # a capsule lying across a square picture
            from PIL import Image, ImageDraw
            cap = Image.new("RGBA", (int(m), int(m * 0.5)), (0, 0, 0, 0))
            _draw_shape(cap, ImageDraw.Draw(cap), "pill", (0, 0, cap.size[0], cap.size[1]), color, outline, lw)
            cap = cap.rotate(35, resample=Image.BICUBIC, expand=True)
            img.alpha_composite(cap, (int(cx - cap.size[0] / 2), int(cy - cap.size[1] / 2)))
            return
        r = min(h, w) / 2 - lw
        d.rounded_rectangle([x0 + lw, cy - r, x1 - lw, cy + r], radius=int(r), fill=(255, 255, 255, 255), outline=outline, width=lw)
        d.pieslice([x0 + lw, cy - r, x0 + lw + 2 * r, cy + r], 90, 270, fill=color)
        d.rectangle([x0 + lw + r, cy - r + lw / 2, cx, cy + r - lw / 2], fill=color)
    elif shape == "hand":
        d.ellipse([x0 + w * 0.15, y0 + h * 0.3, x1 - w * 0.15, y1 - lw], fill=color, outline=outline, width=lw)
        for i in range(4):
            fx = x0 + w * (0.22 + i * 0.16)
            d.rounded_rectangle([fx, y0 + lw + (i % 3) * h * 0.04, fx + w * 0.12, y0 + h * 0.55], radius=int(w * 0.06), fill=color, outline=outline, width=max(1, lw // 2))
    elif shape == "ear":
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y1 - lw], fill=color, outline=outline, width=lw)
        d.ellipse([x0 + w * 0.28, y0 + h * 0.2, x1 - w * 0.28, y1 - h * 0.2], fill=shade(color, 1.3))
    elif shape == "eye":
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y1 - lw], fill=(255, 255, 255, 255), outline=(40, 40, 40, 255), width=lw)
        d.ellipse([cx - m * 0.18, cy - m * 0.18, cx + m * 0.18, cy + m * 0.18], fill=(30, 30, 30, 255))
    elif shape == "tail":
        d.line([(x0 + lw, cy), (cx, y0 + h * 0.2), (x1 - w * 0.1, cy)], fill=color, width=int(h * 0.32), joint="curve")
        d.ellipse([x1 - w * 0.25, cy - h * 0.3, x1 - lw, cy + h * 0.3], fill=shade(color, 1.3))
    elif shape == "flower":
        for i in range(6):
            a = math.radians(i * 60)
            px, py = cx + m * 0.24 * math.cos(a), cy + m * 0.24 * math.sin(a)
            d.ellipse([px - m * 0.2, py - m * 0.2, px + m * 0.2, py + m * 0.2], fill=color, outline=outline, width=max(1, lw // 2))
        d.ellipse([cx - m * 0.16, cy - m * 0.16, cx + m * 0.16, cy + m * 0.16], fill=(255, 220, 60, 255))
    elif shape == "bulb":
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y0 + h * 0.72], fill=color, outline=outline, width=lw)
        d.rectangle([cx - w * 0.18, y0 + h * 0.7, cx + w * 0.18, y1 - lw], fill=(140, 140, 150, 255), outline=outline)
    elif shape == "leaf":
        d.line([(cx, y1 - lw), (cx, y0 + h * 0.3)], fill=(60, 120, 40, 255), width=max(2, int(w * 0.08)))
        d.ellipse([x0 + lw, y0 + lw, cx + w * 0.1, y0 + h * 0.5], fill=color, outline=outline, width=lw)
        d.ellipse([cx - w * 0.1, y0 + h * 0.2, x1 - lw, y0 + h * 0.68], fill=color, outline=outline, width=lw)
    elif shape == "plate":
        d.ellipse([x0 + lw, y0 + h * 0.25, x1 - lw, y1 - lw], fill=color, outline=outline, width=lw)
        d.ellipse([x0 + w * 0.22, y0 + h * 0.4, x1 - w * 0.22, y1 - h * 0.2], outline=shade(color, 0.75), width=lw)
    elif shape == "burst":
        d.polygon(star_points(cx, cy, m * 0.5, m * 0.3, n=10), fill=color, outline=(200, 40, 30, 255), width=lw)
    elif shape == "flame":
        d.polygon([(cx, y0 + lw), (x1 - w * 0.1, y0 + h * 0.6), (cx + w * 0.3, y1 - lw), (cx - w * 0.3, y1 - lw), (x0 + w * 0.1, y0 + h * 0.6)],
                  fill=color, outline=shade(color, 0.6), width=lw)
        d.polygon([(cx, y0 + h * 0.35), (cx + w * 0.2, y0 + h * 0.75), (cx, y1 - h * 0.08), (cx - w * 0.2, y0 + h * 0.75)], fill=(255, 230, 90, 255))
    elif shape == "cloth":
        d.polygon([(x0 + w * 0.2, y0 + lw), (x1 - w * 0.2, y0 + lw), (x1 - lw, y0 + h * 0.35), (x1 - w * 0.15, y1 - lw),
                   (x0 + w * 0.15, y1 - lw), (x0 + lw, y0 + h * 0.35)], fill=color, outline=outline, width=lw)
    elif shape == "bug":
        d.ellipse([x0 + w * 0.15, y0 + h * 0.25, x1 - w * 0.1, y1 - lw], fill=color, outline=outline, width=lw)
        d.ellipse([x0 + lw, y0 + h * 0.35, x0 + w * 0.4, y0 + h * 0.75], fill=shade(color, 0.6))
        d.line([(x0 + w * 0.15, y0 + h * 0.4), (x0 + w * 0.05, y0 + lw)], fill=(40, 40, 40, 255), width=lw)
        d.line([(x0 + w * 0.3, y0 + h * 0.35), (x0 + w * 0.35, y0 + lw)], fill=(40, 40, 40, 255), width=lw)
    elif shape == "arm":
        d.rounded_rectangle([cx - w * 0.22, y0 + h * 0.2, cx + w * 0.22, y1 - lw], radius=int(w * 0.2), fill=color, outline=outline, width=lw)
        d.ellipse([cx - w * 0.36, y0 + lw, cx + w * 0.36, y0 + h * 0.42], fill=color, outline=outline, width=lw)
    elif shape == "hat":
        d.rectangle([x0 + w * 0.25, y0 + lw, x1 - w * 0.25, y1 - h * 0.25], fill=color, outline=outline, width=lw)
        d.ellipse([x0 + lw, y1 - h * 0.4, x1 - lw, y1 - lw], fill=color, outline=outline, width=lw)
        d.rectangle([x0 + w * 0.25, y1 - h * 0.5, x1 - w * 0.25, y1 - h * 0.36], fill=(220, 60, 60, 255))
    elif shape == "lines":
        for i in range(5):
            ly = y0 + h * (0.15 + i * 0.17)
            d.line([(x0 + w * 0.1, ly), (x1 - w * 0.1 - i * w * 0.05, ly)], fill=color, width=max(2, int(h * 0.05)))
    elif shape == "firework":
        for i in range(12):
            a = math.radians(i * 30)
            d.line([(cx + m * 0.12 * math.cos(a), cy + m * 0.12 * math.sin(a)),
                    (cx + m * 0.46 * math.cos(a), cy + m * 0.46 * math.sin(a))], fill=color, width=max(2, int(m * 0.07)))
        d.ellipse([cx - m * 0.1, cy - m * 0.1, cx + m * 0.1, cy + m * 0.1], fill=(255, 255, 255, 255))
    elif shape == "radio_off":
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y1 - lw], fill=(255, 255, 255, 60), outline=color, width=max(2, int(m * 0.08)))
    elif shape == "radio_on":
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y1 - lw], fill=(255, 255, 255, 60), outline=color, width=max(2, int(m * 0.08)))
        d.ellipse([cx - m * 0.22, cy - m * 0.22, cx + m * 0.22, cy + m * 0.22], fill=color)
    elif shape in ("face", "face_sad", "face_happy"):
        d.ellipse([x0 + lw, y0 + lw, x1 - lw, y1 - lw], fill=color, outline=outline, width=lw)
        ink = (50, 35, 25, 255)
        for ex in (0.35, 0.65):
            if shape == "face_happy":
                d.arc([x0 + w * ex - m * 0.09, y0 + h * 0.32, x0 + w * ex + m * 0.09, y0 + h * 0.48], 180, 360, fill=ink, width=max(2, int(m * 0.05)))
            else:
                d.ellipse([x0 + w * ex - m * 0.06, y0 + h * 0.34, x0 + w * ex + m * 0.06, y0 + h * 0.46], fill=ink)
        if shape == "face_sad":
            d.arc([cx - m * 0.2, y0 + h * 0.62, cx + m * 0.2, y0 + h * 0.86], 200, 340, fill=ink, width=max(2, int(m * 0.05)))
        elif shape == "face_happy":
            d.chord([cx - m * 0.24, y0 + h * 0.5, cx + m * 0.24, y0 + h * 0.82], 0, 180, fill=(200, 50, 60, 255), outline=ink, width=max(1, int(m * 0.03)))
        else:
            d.arc([cx - m * 0.2, y0 + h * 0.44, cx + m * 0.2, y0 + h * 0.74], 20, 160, fill=ink, width=max(2, int(m * 0.05)))
    elif shape == "none":
        pass
    else:
        d.rounded_rectangle([x0 + lw, y0 + lw, x1 - lw, y1 - lw], radius=int(m * 0.2), fill=color, outline=outline, width=lw)


# --- styles ---------------------------------------------------------------

def style_panel(spec, w, h):
    clear = int(spec.get("clear_left", 0))
    if clear:
        # Art that hangs off a fixed anchor: the left strip stays transparent
        # so the visible panel starts where the window does.
        inner = style_panel(dict(spec, clear_left=0, caption=False), w - clear, h)
        img = new_canvas(w, h)
        img.paste(inner, (clear * SS, 0))
        return img
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#2f6fd6"), 255 * spec.get("alpha", 1.0))
    radius = int(spec.get("radius", min(30, min(w, h) * 0.14)) * s)
    bw = max(1, int(min(w, h) / 40) + 1) * s
    img = new_canvas(w, h)
    top, bottom = shade(base, 1.12), shade(base, 0.9)
    border = shade(base, 0.6)
    paste_filled(img, vgradient(W, H, border, border), rounded_mask(W, H, radius))
    paste_filled(img, vgradient(W, H, top, bottom), rounded_mask(W, H, radius, bw))
    tc, sc = label_colors(base, spec)
    label = spec.get("label")
    if label:
        pad = max(bw * 2, int(min(W, H) * 0.08))
        if spec.get("valign") == "top":
            draw_label(img, label, (pad, pad, W - pad, H * 0.3), tc, sc)
        else:
            single = "\n" not in label
            draw_label(img, label, (pad, pad, W - pad, H - pad), tc, sc,
                       max_size=min(H * 0.55, W * 0.16) if single else None)
    return img


def style_button(spec, w, h, round_=False):
    from PIL import ImageDraw
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#f29b30"))
    state = spec.get("state", "normal")
    if state == "pressed":
        base = shade(base, 0.75)
    elif state == "disabled":
        base = grey(base)
    img = new_canvas(w, h)
    shadow = max(2, h // 18) * s
    border = shade(base, 0.5)
    if round_:
        m = min(W, H)
        ox, oy = (W - m) // 2, (H - m) // 2
        body_h = m - shadow
        paste_filled(img, vgradient(m, m, border, border), ellipse_mask(m, m), (ox, oy))
        paste_filled(img, vgradient(m, body_h, shade(base, 1.3), shade(base, 0.85)),
                     ellipse_mask(m, body_h, max(2, m // 30)), (ox, oy))
        gloss = ellipse_mask(int(m * 0.62), int(body_h * 0.3))
        paste_filled(img, vgradient(gloss.size[0], gloss.size[1], (255, 255, 255, 90), (255, 255, 255, 10)),
                     gloss, (ox + int(m * 0.19), oy + int(body_h * 0.08)))
        inner = (ox + m * 0.15, oy + body_h * 0.15, ox + m * 0.85, oy + body_h * 0.85)
    else:
        radius = int(min(W, H) * 0.28)
        body_h = H - shadow
        paste_filled(img, vgradient(W, H, border, border), rounded_mask(W, H, radius))
        paste_filled(img, vgradient(W, body_h, shade(base, 1.3), shade(base, 0.85)),
                     rounded_mask(W, body_h, radius, max(2, min(W, H) // 22)))
        gw, gh = int(W * 0.86), int(body_h * 0.34)
        paste_filled(img, vgradient(gw, gh, (255, 255, 255, 80), (255, 255, 255, 8)),
                     rounded_mask(gw, gh, gh // 2), (int(W * 0.07), int(body_h * 0.08)))
        inner = (W * 0.08, body_h * 0.12, W * 0.92, body_h * 0.9)
    if state == "selected":
        ImageDraw.Draw(img).rounded_rectangle([s, s, W - s - 1, H - s - 1], radius=int(min(W, H) * 0.28),
                                              outline=(255, 236, 90, 255), width=3 * s)
    label = spec.get("label")
    if label:
        tc = (255, 255, 255, 255) if state != "disabled" else (235, 235, 235, 255)
        if luminance(base) > 0.8:
            tc = (90, 60, 30, 255)
        draw_label(img, label, inner, tc, shade(base, 0.35), stroke_ratio=0.1)
    if state == "disabled":
        a = img.getchannel("A").point(lambda v: int(v * 0.85))
        img.putalpha(a)
    return img


def style_frame(spec, w, h):
    from PIL import ImageDraw
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#ffffff"))
    t = int(spec.get("thickness", max(3, min(w, h) // 10)) * s)
    radius = int(spec.get("radius", min(w, h) * 0.18) * s)
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    if spec.get("fill"):
        d.rounded_rectangle([0, 0, W - 1, H - 1], radius=radius, fill=rgba(spec["fill"]))
    d.rounded_rectangle([0, 0, W - 1, H - 1], radius=radius, outline=shade(base, 0.55), width=t)
    d.rounded_rectangle([s, s, W - 1 - s, H - 1 - s], radius=max(0, radius - s), outline=base, width=max(s, t - 2 * s))
    if spec.get("label"):
        fill = rgba(spec["fill"]) if spec.get("fill") else (0, 0, 0, 0)
        tc, sc = label_colors(fill if spec.get("fill") else (0, 0, 0, 255), spec)
        draw_label(img, spec["label"], (t * 2, t * 2, W - t * 2, H - t * 2), tc, sc,
                   max_size=min(H * 0.2, W * 0.14))
    return img


def style_bar(spec, w, h):
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#3fd96a"))
    radius = int(spec.get("radius", h / 2) * s)
    img = new_canvas(w, h)
    if spec.get("border"):
        b = rgba(spec["border"])
        paste_filled(img, vgradient(W, H, b, b), rounded_mask(W, H, radius))
        inset = max(s, int(min(W, H) * 0.12))
    else:
        inset = 0
    paste_filled(img, vgradient(W, H, shade(base, 1.3), shade(base, 0.8)), rounded_mask(W, H, radius, inset))
    if H > 8 * s and W > 8 * s:
        lay, ld = overlay(img)
        ld.rounded_rectangle([inset + W * 0.02, inset + H * 0.12, W - inset - W * 0.02, H * 0.42],
                             radius=max(1, int(H * 0.15)), fill=(255, 255, 255, 60))
        img.alpha_composite(lay)
    if spec.get("label"):
        draw_label(img, spec["label"], (0, 0, W, H), (255, 255, 255, 255), shade(base, 0.3))
    return img


def style_text(spec, w, h):
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#ffd94a"))
    img = new_canvas(w, h)
    outline = shade(base, 0.3) if luminance(base) > 0.35 else (255, 255, 255, 230)
    draw_label(img, spec.get("label", ""), (H * 0.04, H * 0.04, W - H * 0.04, H * 0.96), base, outline,
               stroke_ratio=0.09)
    return img


def style_tip(spec, w, h):
    from PIL import ImageDraw
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#ffffff"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    tail = int(H * 0.16)
    border = shade(base, 0.55)
    lw = max(s, int(min(W, H) * 0.04))
    d.rounded_rectangle([0, 0, W - 1, H - 1 - tail], radius=int((H - tail) * 0.3), fill=base, outline=border, width=lw)
    # The tail points at what the tip explains: below its middle, or down to
    # the left for a tip that stands right of its subject.
    tx = W * 0.12 if spec.get("tail") == "left" else W / 2
    tip_x = tx - tail * 1.5 if spec.get("tail") == "left" else tx
    d.polygon([(tx - tail, H - tail - lw), (tx + tail, H - tail - lw), (tip_x, H - 1)], fill=base, outline=border)
    d.line([(tx - tail + lw, H - tail - lw), (tx + tail - lw, H - tail - lw)], fill=base, width=lw * 2)
    tc, sc = label_colors(base, spec)
    draw_label(img, spec.get("label", ""), (W * 0.06, H * 0.08, W * 0.94, H - tail - H * 0.08), tc, sc)
    return img


def style_stamp(spec, w, h):
    from PIL import Image
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#9a9a9a"))
    img = new_canvas(w, h)
    lay, d = overlay(img)
    lw = max(2 * s, int(H * 0.07))
    d.rounded_rectangle([lw, lw, W - lw, H - lw], radius=int(H * 0.2), outline=base, width=lw, fill=(255, 255, 255, 120))
    img.alpha_composite(lay)
    draw_label(img, spec.get("label", ""), (lw * 2, lw * 2, W - lw * 2, H - lw * 2), base, None)
    return img.rotate(8, resample=Image.BICUBIC)


def style_icon(spec, w, h):
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#ffd94a"), 255 * spec.get("alpha", 1.0))
    img = new_canvas(w, h)
    draw_shape(img, spec.get("shape", "circle"), (0, 0, W, H), base)
    label = spec.get("label")
    if label:
        tc = rgba(spec["text_color"]) if spec.get("text_color") else (255, 255, 255, 255)
        sc = shade(tc, 0.25) if spec.get("text_color") else (40, 30, 30, 230)
        if spec.get("shape") == "none":
            draw_label(img, label, (0, 0, W, H), base, shade(base, 0.3), stroke_ratio=0.1)
        else:
            draw_label(img, label, (W * 0.18, H * 0.25, W * 0.82, H * 0.75), tc, sc, stroke_ratio=0.12)
    return img


def style_figure(spec, w, h):
    from PIL import ImageDraw
    s = SS
    W, H = w * s, h * s
    base = rgba(spec.get("color", "#3f7fd9"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    lw = max(2, int(min(W, H) * 0.02))
    ink = shade(base, 0.45)
    skin = (255, 214, 170, 255)
    hr = min(W * 0.3, H * 0.2)
    hx, hy = W / 2, hr + lw
    # arms, body, legs, head
    d.line([(W * 0.14, H * 0.38), (W * 0.3, H * 0.5)], fill=skin, width=int(W * 0.1))
    d.line([(W * 0.86, H * 0.38), (W * 0.7, H * 0.5)], fill=skin, width=int(W * 0.1))
    d.rounded_rectangle([W * 0.32, H * 0.78, W * 0.46, H - lw], radius=int(W * 0.05), fill=ink)
    d.rounded_rectangle([W * 0.54, H * 0.78, W * 0.68, H - lw], radius=int(W * 0.05), fill=ink)
    d.rounded_rectangle([W * 0.24, hy + hr * 0.8, W * 0.76, H * 0.84], radius=int(W * 0.16), fill=base, outline=ink, width=lw)
    d.ellipse([hx - hr, hy - hr, hx + hr, hy + hr], fill=skin, outline=ink, width=lw)
    d.chord([hx - hr, hy - hr, hx + hr, hy + hr * 0.2], 180, 360, fill=shade(base, 0.7))
    for ex in (-0.35, 0.35):
        d.ellipse([hx + ex * hr - hr * 0.1, hy + hr * 0.05, hx + ex * hr + hr * 0.1, hy + hr * 0.3], fill=(40, 30, 30, 255))
    d.arc([hx - hr * 0.35, hy + hr * 0.2, hx + hr * 0.35, hy + hr * 0.7], 20, 160, fill=(40, 30, 30, 255), width=lw)
    if spec.get("label"):
        draw_label(img, spec["label"], (W * 0.27, hy + hr * 1.0, W * 0.73, H * 0.8), (255, 255, 255, 255), ink)
    return img


def style_background(spec, w, h):
    s = SS
    W, H = w * s, h * s
    c1 = rgba(spec.get("color", "#24305e"))
    c2 = rgba(spec.get("color2", spec.get("color", "#3b2a6b")))
    img = vgradient(W, H, c1, c2)
    lay, d = overlay(img)
    rnd = seeded(spec.get("file", "bg"))
    if luminance(c1) < 0.45 and min(w, h) >= 100:
        for _ in range(int(w * h / 6000) + 4):
            x, y, r = rnd.random() * W, rnd.random() * H, (1 + rnd.random() * 2) * s
            d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 230, 150))
    else:
        for _ in range(int(w * h / 20000) + 2):
            x, y, r = rnd.random() * W, rnd.random() * H, (10 + rnd.random() * 40) * s
            d.ellipse([x - r, y - r, x + r, y + r], fill=shade(c1, 1.15)[:3] + (70,))
    img.alpha_composite(lay)
    label = spec.get("label")
    if label:
        tc, sc = label_colors(c1, spec)
        draw_label(img, label, (W * 0.1, H * 0.2, W * 0.9, H * 0.8), (255, 255, 255, 255), shade(c2, 0.4),
                   max_size=H * 0.16, stroke_ratio=0.07)
    return img


def style_gradient(spec, w, h):
    return vgradient(w * SS, h * SS, rgba(spec["color"]), rgba(spec.get("color2", spec["color"])))


def radial_alpha(W, H, power=1.6, strength=255):
    from PIL import Image
    small = Image.new("L", (64, 64))
    for y in range(64):
        for x in range(64):
            r = math.hypot((x - 31.5) / 31.5, (y - 31.5) / 31.5)
            small.putpixel((x, y), int(strength * max(0.0, 1 - r) ** power))
    return small.resize((W, H), Image.BICUBIC)


def style_glow(spec, w, h):
    from PIL import Image
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#ffb040"))
    img = Image.new("RGBA", (W, H), base[:3] + (0,))
    img.putalpha(radial_alpha(W, H, 1.4, 255 * spec.get("alpha", 1.0)))
    return img


def style_rays(spec, w, h):
    from PIL import Image, ImageDraw, ImageChops
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#fff3a0"))
    img = Image.new("RGBA", (W, H), base[:3] + (0,))
    rays = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(rays)
    cx, cy, R = W / 2, H / 2, max(W, H)
    n = 14
    for i in range(n):
        a0 = math.radians(i * 360 / n)
        a1 = math.radians(i * 360 / n + 360 / n / 2)
        d.polygon([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)), (cx + R * math.cos(a1), cy + R * math.sin(a1))], fill=230)
    d.ellipse([cx - W * 0.12, cy - H * 0.12, cx + W * 0.12, cy + H * 0.12], fill=255)
    fade = radial_alpha(W, H, 0.8, 255)
    alpha = ImageChops.multiply(rays, fade)
    alpha = alpha.point(lambda v: int(v * spec.get("alpha", 1.0)))
    img.putalpha(alpha)
    return img


def style_cloudband(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#5d5a9a"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, W, H * 0.45], fill=base)
    rnd = seeded(spec.get("file", "band"))
    x = -H * 0.2
    while x < W + H * 0.3:
        r = H * (0.25 + rnd.random() * 0.22)
        d.ellipse([x - r, H * 0.45 - r, x + r, H * 0.45 + r], fill=base)
        d.ellipse([x - r * 0.7, H * 0.45 - r * 0.9, x + r * 0.5, H * 0.45 + r * 0.2], fill=shade(base, 1.12))
        x += r * 1.3
    return img


def style_skyline(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#1b1f3d"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    rnd = seeded(spec.get("file", "sky"))
    x = 0
    while x < W:
        bw = (60 + rnd.random() * 90) * SS
        bh = H * (0.35 + rnd.random() * 0.5)
        top = H - bh
        d.rectangle([x, top, x + bw, H], fill=base)
        d.polygon([(x - 6 * SS, top), (x + bw / 2, top - bw * 0.35), (x + bw + 6 * SS, top)], fill=shade(base, 0.8))
        for wy in range(int(top + 14 * SS), int(H - 10 * SS), 26 * SS):
            for wx in range(int(x + 10 * SS), int(x + bw - 16 * SS), 24 * SS):
                if rnd.random() < 0.45:
                    d.rectangle([wx, wy, wx + 10 * SS, wy + 12 * SS], fill=(255, 220, 110, 255))
        x += bw + rnd.random() * 20 * SS
    return img


def style_land(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#2c4a2a"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    pts = [(0, H)]
    for i in range(0, 41):
        x = W * i / 40
        y = H * (0.25 + 0.12 * math.sin(i * 0.9) + 0.06 * math.sin(i * 2.3))
        pts.append((x, y))
    pts.append((W, H))
    d.polygon(pts, fill=base)
    for i in range(0, 60):
        x = W * (i + 0.5) / 60
        d.line([(x, H * 0.55), (x + 6 * SS, H * 0.45)], fill=shade(base, 1.2), width=2 * SS)
    return img


def style_corner(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    red = rgba(spec.get("color", "#d9443a"))
    gold = rgba(spec.get("color2", "#ffd94a"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    t = int(min(W, H) * 0.14)
    d.rectangle([0, 0, W, t], fill=red, outline=gold, width=2 * SS)
    d.rectangle([0, 0, t, H], fill=red, outline=gold, width=2 * SS)
    r = t * 1.6
    d.ellipse([t * 0.2, t * 0.2, t * 0.2 + r * 2, t * 0.2 + r * 2], fill=red, outline=gold, width=3 * SS)
    draw_label(img, "福", (t * 0.2, t * 0.2, t * 0.2 + r * 2, t * 0.2 + r * 2), gold, None)
    return img


def style_brackets(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#3fd96a"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    t = max(3 * SS, int(min(W, H) * 0.1))
    L = int(min(W, H) * 0.3)
    for x, y, sx, sy in ((0, 0, 1, 1), (W - 1, 0, -1, 1), (0, H - 1, 1, -1), (W - 1, H - 1, -1, -1)):
        d.line([(x, y + sy * L), (x, y), (x + sx * L, y)], fill=base, width=t)
    return img


def style_bulb(spec, w, h):
    from PIL import Image, ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#fff27a"))
    img = new_canvas(w, h)
    glow = Image.new("RGBA", (W, H), base[:3] + (0,))
    glow.putalpha(radial_alpha(W, H, 1.2, 160 if luminance(base) > 0.6 else 0))
    img.alpha_composite(glow)
    d = ImageDraw.Draw(img)
    r = min(W, H) * 0.3
    d.ellipse([W / 2 - r, H / 2 - r, W / 2 + r, H / 2 + r], fill=base, outline=shade(base, 0.5), width=max(1, SS))
    lay, ld = overlay(img)
    ld.ellipse([W / 2 - r * 0.5, H / 2 - r * 0.6, W / 2, H / 2 - r * 0.1], fill=(255, 255, 255, 180))
    img.alpha_composite(lay)
    return img


def qr_modules(name, n=25):
    rnd = seeded(name)
    grid = [[rnd.random() < 0.48 for _ in range(n)] for _ in range(n)]

    def finder(ox, oy):
        for y in range(7):
            for x in range(7):
                edge = x in (0, 6) or y in (0, 6)
                core = 2 <= x <= 4 and 2 <= y <= 4
                grid[oy + y][ox + x] = edge or core
        for i in range(8):
            for (x, y) in ((ox + i, oy + 7), (ox + 7, oy + i)):
                if 0 <= x < n and 0 <= y < n:
                    grid[y][x] = False
    finder(0, 0)
    finder(n - 7, 0)
    finder(0, n - 7)
    return grid


def draw_qr(img, box, name):
    from PIL import ImageDraw
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    n = 25
    side = min(x1 - x0, y1 - y0)
    cell = side / (n + 4)
    ox, oy = x0 + (x1 - x0 - side) / 2 + 2 * cell, y0 + (y1 - y0 - side) / 2 + 2 * cell
    d.rectangle([ox - 2 * cell, oy - 2 * cell, ox + (n + 2) * cell, oy + (n + 2) * cell], fill=(255, 255, 255, 255))
    grid = qr_modules(name, n)
    for y in range(n):
        for x in range(n):
            if grid[y][x]:
                d.rectangle([ox + x * cell, oy + y * cell, ox + (x + 1) * cell - 0.5, oy + (y + 1) * cell - 0.5], fill=(20, 20, 20, 255))


def style_qr(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    img = new_canvas(w, h, (255, 255, 255, 255))
    draw_qr(img, (0, 0, W, H), spec.get("file", "qr"))
    if spec.get("label"):
        d = ImageDraw.Draw(img)
        bw, bh = W * 0.42, H * 0.16
        d.rounded_rectangle([W / 2 - bw / 2, H / 2 - bh / 2, W / 2 + bw / 2, H / 2 + bh / 2], radius=int(bh * 0.25),
                            fill=(242, 155, 48, 255), outline=(255, 255, 255, 255), width=2 * SS)
        draw_label(img, spec["label"], (W / 2 - bw / 2 + 4, H / 2 - bh / 2 + 2, W / 2 + bw / 2 - 4, H / 2 + bh / 2 - 2),
                   (255, 255, 255, 255), (120, 60, 20, 255))
    return img


def style_qrpanel(spec, w, h):
    img = style_panel(dict(spec, label=None), w, h)
    W, H = w * SS, h * SS
    if W >= H:
        qbox = (H * 0.1, H * 0.1, H * 0.9, H * 0.9)
        tbox = (H * 0.95, H * 0.15, W - H * 0.08, H * 0.85)
    else:
        qbox = (W * 0.08, W * 0.08, W * 0.92, W * 0.92)
        tbox = (W * 0.06, W * 0.95, W * 0.94, H - W * 0.05)
    draw_qr(img, qbox, spec.get("file", "qr"))
    base = rgba(spec.get("color", "#ffffff"))
    tc, sc = label_colors(base, spec)
    draw_label(img, spec.get("label", ""), tbox, tc, sc)
    return img


def style_mask(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    if spec.get("shape") == "circle":
        m = min(W, H)
        d.ellipse([(W - m) / 2, (H - m) / 2, (W + m) / 2 - 1, (H + m) / 2 - 1], fill=(255, 255, 255, 255))
    else:
        d.ellipse([0, 0, W - 1, H - 1], fill=(255, 255, 255, 255))
    return img


def style_holemask(spec, w, h):
    """An opaque card (or ring) with a transparent hole; hole = [cx, cy, r] or
    [cx, cy, rx, ry] in picture pixels, y downward."""
    from PIL import Image, ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#ffe9c4"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    if spec.get("alpha_outside"):
        d.ellipse([0, 0, W - 1, H - 1], fill=base, outline=shade(base, 0.55), width=3 * SS)
    else:
        d.rounded_rectangle([0, 0, W - 1, H - 1], radius=int(min(W, H) * 0.14), fill=base, outline=shade(base, 0.6), width=3 * SS)
    hole = spec.get("hole", [w / 2, h / 2, min(w, h) / 3])
    cx, cy = hole[0] * SS, hole[1] * SS
    rx = hole[2] * SS
    ry = (hole[3] if len(hole) > 3 else hole[2]) * SS
    d.ellipse([cx - rx - 3 * SS, cy - ry - 3 * SS, cx + rx + 3 * SS, cy + ry + 3 * SS], fill=shade(base, 0.6))
    cut = Image.new("L", (W, H), 0)
    ImageDraw.Draw(cut).ellipse([cx - rx, cy - ry, cx + rx, cy + ry], fill=255)
    alpha = img.getchannel("A")
    alpha.paste(0, (0, 0), cut)
    img.putalpha(alpha)
    return img


def style_card(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#f6e3b4"))
    edge = rgba(spec.get("color2", "#8a5a2b"))
    img = new_canvas(w, h)
    radius = int(min(W, H) * 0.07)
    paste_filled(img, vgradient(W, H, edge, edge), rounded_mask(W, H, radius))
    inset = int(min(W, H) * 0.03)
    paste_filled(img, vgradient(W, H, shade(base, 1.1), shade(base, 0.92)), rounded_mask(W, H, radius, inset))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([inset * 2.5, inset * 2.5, W - inset * 2.5, H - inset * 2.5], radius=int(radius * 0.6),
                        outline=shade(edge, 1.25), width=max(SS, inset // 3))
    r = inset * 1.2
    for cx, cy in ((inset * 4, inset * 4), (W - inset * 4, inset * 4), (inset * 4, H - inset * 4), (W - inset * 4, H - inset * 4)):
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=edge)
    if spec.get("label"):
        tc, sc = label_colors(base, spec)
        draw_label(img, spec["label"], (W * 0.55, H * 0.02, W * 0.96, H * 0.09), tc, sc)
    caption(img, spec, w, h)
    return img


def style_cover(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#2f6fd6"))
    img = vgradient(W, H, shade(base, 1.25), shade(base, 0.8))
    lay, ld = overlay(img)
    rnd = seeded(spec.get("file", "cover"))
    for _ in range(9):
        x, y, r = rnd.random() * W, rnd.random() * H, (10 + rnd.random() * 30) * SS
        ld.ellipse([x - r, y - r, x + r, y + r], fill=shade(base, 1.4)[:3] + (90,))
    img.alpha_composite(lay)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, W - 1, H - 1], outline=(255, 255, 255, 200), width=4 * SS)
    draw_label(img, spec.get("label", ""), (W * 0.08, H * 0.2, W * 0.92, H * 0.75), (255, 255, 255, 255),
               shade(base, 0.35), max_size=H * 0.14)
    caption(img, spec, w, h)
    return img


def style_resultbg(spec, w, h):
    img = style_panel(dict(spec, label=None), w, h)
    lay, d = overlay(img)
    S = SS
    H = h * S
    edge = rgba(spec.get("color2", "#8a5a2b"))
    # word list area: view of (width / 3, 290) centred at x 204, bottom at y 126 (y upward)
    lw = w / 3
    d.rounded_rectangle([(204 - lw / 2) * S, H - (126 + 300) * S, (204 + lw / 2) * S, H - 116 * S],
                        radius=14 * S, fill=(70, 45, 28, 235), outline=shade(edge, 1.3), width=2 * S)
    for x, text in ((514, "答对"), (745, "人脸")):
        d.rounded_rectangle([(x - 70) * S, H - 470 * S, (x + 70) * S, H - 412 * S], radius=12 * S,
                            fill=(255, 255, 255, 110))
    img.alpha_composite(lay)
    for x, text in ((514, "答对"), (745, "人脸")):
        draw_label(img, text, ((x - 70) * S, H - 520 * S, (x + 70) * S, H - 478 * S), shade(edge, 0.9), None)
    caption(img, spec, w, h)
    return img


def style_stage(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    red = rgba(spec.get("color", "#b0202a"))
    gold = rgba(spec.get("color2", "#ffc93c"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    side = int(W * 0.12)
    for x0, x1 in ((0, side), (W - side, W)):
        d.rectangle([x0, 0, x1, H], fill=red)
        for i in range(6):
            fx = x0 + (x1 - x0) * (i + 0.5) / 6
            d.line([(fx, 0), (fx, H)], fill=shade(red, 0.7), width=3 * SS)
    top = int(H * 0.2)
    d.rectangle([0, 0, W, top], fill=red)
    for i in range(18):
        cx = W * (i + 0.5) / 18
        d.chord([cx - W / 36, top - H * 0.05, cx + W / 36, top + H * 0.05], 0, 180, fill=red, outline=gold, width=2 * SS)
    d.line([(0, top - H * 0.05), (W, top - H * 0.05)], fill=gold, width=4 * SS)
    floor_top, floor_bot = int(H * 0.69), int(H * 0.77)
    d.rectangle([side, floor_top, W - side, floor_bot], fill=(120, 70, 30, 255), outline=gold, width=3 * SS)
    draw_label(img, "好友大舞台", (W * 0.35, H * 0.03, W * 0.65, H * 0.13), gold, shade(red, 0.4))
    caption(img, spec, w, h)
    return img


def style_hanging(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    img = new_canvas(w, h)
    ImageDraw.Draw(img).line([(W / 2, 0), (W / 2, H * 0.4)], fill=(230, 230, 230, 255), width=2 * SS)
    draw_shape(img, spec.get("shape", "cloud"), (0, H * 0.3, W, H), rgba(spec.get("color", "#ffffff")))
    return img


def style_ribbon(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#d9443a"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    dark = shade(base, 0.65)
    d.polygon([(0, H * 0.3), (W * 0.16, H * 0.3), (W * 0.16, H * 0.95), (0, H * 0.95), (W * 0.06, H * 0.62)], fill=dark)
    d.polygon([(W, H * 0.3), (W * 0.84, H * 0.3), (W * 0.84, H * 0.95), (W, H * 0.95), (W * 0.94, H * 0.62)], fill=dark)
    paste_filled(img, vgradient(int(W * 0.76), int(H * 0.75), shade(base, 1.25), shade(base, 0.9)),
                 rounded_mask(int(W * 0.76), int(H * 0.75), int(H * 0.08)), (int(W * 0.12), int(H * 0.05)))
    return img


def style_digits(spec, w, h, vertical):
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#ffffff"))
    img = new_canvas(w, h)
    for dgt in range(10):
        if vertical:
            box = (0, dgt * H / 10, W, (dgt + 1) * H / 10)
        else:
            box = (dgt * W / 10, 0, (dgt + 1) * W / 10, H)
        draw_label(img, str(dgt), (box[0] + SS, box[1] + SS, box[2] - SS, box[3] - SS), base,
                   shade(base, 0.3) if luminance(base) > 0.4 else (255, 255, 255, 255), stroke_ratio=0.1)
    return img


def style_pattern(spec, w, h):
    from PIL import ImageDraw
    W, H = w * SS, h * SS
    base = rgba(spec.get("color", "#000000"))
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    if spec.get("shape") == "stripes":
        img.paste(base[:3] + (150,), (0, 0, W, H))
        for k in range(-H, W, 16 * SS):
            d.line([(k, H), (k + H, 0)], fill=base[:3] + (200,), width=6 * SS)
    else:
        for k in range(-H, W, 16 * SS):
            d.line([(k, H), (k + H, 0)], fill=base[:3] + (36,), width=2 * SS)
    return img


def style_empty(spec, w, h):
    return new_canvas(w, h)


STYLES = {
    "panel": style_panel,
    "button": style_button,
    "round": lambda s, w, h: style_button(s, w, h, True),
    "frame": style_frame,
    "bar": style_bar,
    "text": style_text,
    "tip": style_tip,
    "stamp": style_stamp,
    "icon": style_icon,
    "figure": style_figure,
    "background": style_background,
    "gradient": style_gradient,
    "glow": style_glow,
    "rays": style_rays,
    "cloudband": style_cloudband,
    "skyline": style_skyline,
    "land": style_land,
    "corner": style_corner,
    "brackets": style_brackets,
    "bulb": style_bulb,
    "qr": style_qr,
    "qrpanel": style_qrpanel,
    "mask": style_mask,
    "holemask": style_holemask,
    "card": style_card,
    "cover": style_cover,
    "resultbg": style_resultbg,
    "stage": style_stage,
    "hanging": style_hanging,
    "ribbon": style_ribbon,
    "digits_v": lambda s, w, h: style_digits(s, w, h, True),
    "digits_h": lambda s, w, h: style_digits(s, w, h, False),
    "pattern": style_pattern,
    "empty": style_empty,
}

# Styles whose own layout already names the picture (or that must stay clean).
NO_CAPTION = {"mask", "holemask", "pattern", "glow", "rays", "empty", "digits_v", "digits_h", "gradient",
              "card", "cover", "resultbg", "stage", "qr", "qrpanel", "text", "icon", "bulb"}


def render(spec):
    w, h = spec["size"]
    style = spec.get("style", "panel")
    fn = STYLES.get(style)
    if fn is None:
        raise ValueError(f"unknown style {style!r}")
    img = fn(spec, w, h)
    if style not in NO_CAPTION:
        caption(img, spec, w, h)
    return finish(img, w, h)


def save_image(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    if path.lower().endswith((".jpg", ".jpeg")):
        from PIL import Image
        bg = Image.new("RGB", img.size, (0, 0, 0))
        bg.paste(img, (0, 0), img)
        bg.save(tmp, "JPEG", quality=90)
    else:
        img.save(tmp, "PNG")
    os.replace(tmp, path)


# ---------------------------------------------------------------------------
# Avatars
# ---------------------------------------------------------------------------

SKIN = "#ffe0bd"


def face_window(spec):
    """Centre of the face oval from the picture's centre (x right, y up).

    A_face.png is the stencil of a captured face: the cut-out is centred on
    the face across, but a face in the upper half of the camera picture sits
    in the upper part of its cut-out (the cut-out cannot start above the
    picture), so the window is lifted; the design's own shift of the face
    picture moves it along."""
    ax, ay = spec.get("adjust", [0, 0])
    return ax, ay + spec.get("face_lift", 0)


def avatar_face(size, cheer, oval=None, centre=(0, 0)):
    from PIL import ImageDraw
    w, h = size
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    skin = rgba(SKIN)
    ow, oh = oval or size
    x0 = (w - ow) / 2 + centre[0]
    y0 = (h - oh) / 2 - centre[1]
    W, H = ow * SS, oh * SS
    # Features are drawn in the oval's own box.
    ox, oy = x0 * SS, y0 * SS
    d.ellipse([ox, oy, ox + W - 1, oy + H - 1], fill=skin)
    d = _OffsetDraw(d, ox, oy)
    ink = (60, 40, 30, 255)
    lw = 3 * SS
    for ex in (0.32, 0.68):
        if cheer:
            d.arc([W * ex - W * 0.1, H * 0.3, W * ex + W * 0.1, H * 0.46], 180, 360, fill=ink, width=lw)
        else:
            d.ellipse([W * ex - W * 0.06, H * 0.32, W * ex + W * 0.06, H * 0.44], fill=ink)
            d.ellipse([W * ex - W * 0.025, H * 0.335, W * ex + W * 0.01, H * 0.37], fill=(255, 255, 255, 255))
    lay, ld = overlay(img)
    ld = _OffsetDraw(ld, ox, oy)
    for ex in (0.2, 0.8):
        ld.ellipse([W * ex - W * 0.08, H * 0.52, W * ex + W * 0.08, H * 0.6], fill=(255, 150, 150, 160))
    img.alpha_composite(lay)
    if cheer:
        d.chord([W * 0.28, H * 0.5, W * 0.72, H * 0.86], 0, 180, fill=(200, 50, 60, 255), outline=ink, width=lw)
    else:
        d.arc([W * 0.34, H * 0.52, W * 0.66, H * 0.74], 20, 160, fill=ink, width=lw)
    return finish(img, w, h)


class _OffsetDraw:
    """An ImageDraw whose boxes and points are moved by (dx, dy)."""

    def __init__(self, draw, dx, dy):
        self.draw, self.dx, self.dy = draw, dx, dy

    def _move(self, xy):
        if xy and isinstance(xy[0], (tuple, list)):
            return [(x + self.dx, y + self.dy) for x, y in xy]
        return [v + (self.dx if i % 2 == 0 else self.dy) for i, v in enumerate(xy)]

    def __getattr__(self, name):
        fn = getattr(self.draw, name)
        return lambda xy, *a, **k: fn(self._move(xy), *a, **k)


def avatar_head(size, hole, color, design, alt, offset):
    from PIL import Image, ImageDraw
    w, h = size
    W, H = w * SS, h * SS
    base = rgba(color)
    if alt:
        base = shade(base, 1.18)
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    ink = shade(base, 0.5)
    lw = 3 * SS
    variant = design % 5
    if variant == 0:  # cat ears
        d.polygon([(W * 0.12, H * 0.3), (W * 0.2, 0), (W * 0.42, H * 0.16)], fill=base, outline=ink, width=lw)
        d.polygon([(W * 0.88, H * 0.3), (W * 0.8, 0), (W * 0.58, H * 0.16)], fill=base, outline=ink, width=lw)
    elif variant == 1:  # hair tuft
        d.polygon([(W * 0.42, H * 0.08), (W * 0.5, 0), (W * 0.56, H * 0.1), (W * 0.66, H * 0.02), (W * 0.64, H * 0.14)],
                  fill=shade(base, 0.8), outline=ink, width=lw)
    elif variant == 2:  # round ears
        d.ellipse([0, H * 0.1, W * 0.32, H * 0.42], fill=base, outline=ink, width=lw)
        d.ellipse([W * 0.68, H * 0.1, W - 1, H * 0.42], fill=base, outline=ink, width=lw)
    elif variant == 3:  # antenna
        d.line([(W * 0.5, H * 0.1), (W * 0.5, 0 + H * 0.02)], fill=ink, width=lw * 2)
        d.ellipse([W * 0.44, 0, W * 0.56, H * 0.08], fill=(255, 220, 60, 255), outline=ink, width=lw)
    d.ellipse([W * 0.04, H * 0.05, W * 0.96, H * 0.99], fill=base, outline=ink, width=lw)
    d.chord([W * 0.04 + lw, H * 0.05 + lw, W * 0.96 - lw, H * 0.99 - lw], 195, 345, fill=shade(base, 0.78))
    if variant == 4:  # hood rim
        d.ellipse([W * 0.1, H * 0.12, W * 0.9, H * 0.94], outline=shade(base, 1.3), width=lw * 2)
    if alt:
        draw_label(img, "!", (W * 0.78, 0, W, H * 0.25), (255, 255, 255, 255), ink)
    # The face hole: a captured face shows through it from behind the head.
    ox, oy = offset or (0, 0)
    cx, cy = W / 2 + ox * SS, H / 2 - oy * SS
    rx, ry = hole[0] * SS / 2, hole[1] * SS / 2
    d.ellipse([cx - rx - lw, cy - ry - lw, cx + rx + lw, cy + ry + lw], fill=ink)
    cut = Image.new("L", (W, H), 0)
    ImageDraw.Draw(cut).ellipse([cx - rx, cy - ry, cx + rx, cy + ry], fill=255)
    alpha = img.getchannel("A")
    alpha.paste(0, (0, 0), cut)
    img.putalpha(alpha)
    return finish(img, w, h)


def avatar_body(size, color, design, alt):
    from PIL import ImageDraw
    w, h = size
    W, H = w * SS, h * SS
    base = rgba(color)
    if alt:
        base = shade(base, 1.15)
    img = new_canvas(w, h)
    d = ImageDraw.Draw(img)
    ink = shade(base, 0.5)
    lw = 3 * SS
    skin = rgba(SKIN)
    if alt:  # arms up: cheering
        d.line([(W * 0.2, H * 0.3), (W * 0.04, H * 0.02)], fill=skin, width=int(W * 0.1))
        d.line([(W * 0.8, H * 0.3), (W * 0.96, H * 0.02)], fill=skin, width=int(W * 0.1))
    else:
        d.line([(W * 0.18, H * 0.3), (W * 0.04, H * 0.62)], fill=skin, width=int(W * 0.1))
        d.line([(W * 0.82, H * 0.3), (W * 0.96, H * 0.62)], fill=skin, width=int(W * 0.1))
    d.rounded_rectangle([W * 0.28, H * 0.8, W * 0.46, H - 1], radius=int(W * 0.06), fill=ink)
    d.rounded_rectangle([W * 0.54, H * 0.8, W * 0.72, H - 1], radius=int(W * 0.06), fill=ink)
    d.polygon([(W * 0.3, H * 0.04), (W * 0.7, H * 0.04), (W * 0.86, H * 0.86), (W * 0.14, H * 0.86)], fill=base, outline=ink, width=lw)
    d.ellipse([W * 0.32, H * 0.3, W * 0.68, H * 0.74], fill=shade(base, 1.3))
    draw_label(img, f"No.{design}" + (" 耶" if alt else ""), (W * 0.3, H * 0.38, W * 0.7, H * 0.66), ink, None)
    return finish(img, w, h)


def render_avatar(spec, out_dir):
    folder = os.path.join(out_dir, spec["folder"] % spec["design"])
    d = spec["design"]
    color = spec["color"]
    offsets = spec.get("offsets") or {}
    wx, wy = face_window(spec)

    def hole_at(key):
        # The head's hole sits where the face window lands on it.
        ox, oy = offsets.get(key) or (0, 0)
        return ox + wx, oy + wy

    save_image(avatar_body(spec["body"], color, d, False), os.path.join(folder, "body.png"))
    save_image(avatar_head(spec["head"], spec["hole"], color, d, False, hole_at("normal")), os.path.join(folder, "head.png"))
    oval = spec.get("face_oval")
    save_image(avatar_face(spec["face"], False, oval, (wx, wy)), os.path.join(folder, "A_face.png"))
    save_image(avatar_face(spec["face"], True, oval, (wx, wy)), os.path.join(folder, "B_face.png"))
    for part in spec["parts"]:
        path = os.path.join(folder, part + ".png")
        if part == "B_body":
            save_image(avatar_body(spec["body"], color, d, True), path)
        elif part == "B_head":
            save_image(avatar_head(spec["head"], spec["hole"], color, d, True, hole_at("cheer")), path)
        else:
            art = spec["part_art"].get(part, {"size": [60, 60], "shape": "circle", "color": color})
            pspec = {"size": art["size"], "style": "icon", "shape": art.get("shape", "circle"),
                     "color": art.get("color", color), "label": art.get("label")}
            save_image(render(pspec), path)


# ---------------------------------------------------------------------------
# Sprite sheets, bitmap font, particles
# ---------------------------------------------------------------------------

def next_pot(n):
    p = 1
    while p < n:
        p *= 2
    return p


def shelf_pack(sizes, pad=2, max_width=1024):
    """Places rectangles (in the given order of indices sorted by height) on
    shelves; returns positions and the sheet's power-of-two size."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    width = next_pot(max(max(w for w, _ in sizes) + 2 * pad, 64))
    width = max(width, min(max_width, next_pot(int(math.sqrt(sum((w + pad) * (h + pad) for w, h in sizes))) + 1)))
    pos = [None] * len(sizes)
    x = y = pad
    shelf_h = 0
    for i in order:
        w, h = sizes[i]
        if x + w + pad > width:
            x = pad
            y += shelf_h + pad
            shelf_h = 0
        pos[i] = (x, y)
        x += w + pad
        shelf_h = max(shelf_h, h)
    height = next_pot(y + shelf_h + pad)
    return pos, (width, height)


def write_plist(obj, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as fh:
        plistlib.dump(obj, fh, fmt=plistlib.FMT_XML, sort_keys=True)
    os.replace(tmp, path)


def render_sheet(spec, out_dir):
    from PIL import Image
    frames = spec["frames"]
    images = [render(dict(f, file=f["name"], caption=False)) for f in frames]
    pos, (sw, sh) = shelf_pack([im.size for im in images])
    sheet = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
    entries = {}
    for f, im, (x, y) in zip(frames, images, pos):
        sheet.paste(im, (x, y))
        w, h = im.size
        entries[f["name"]] = {
            "frame": f"{{{{{x},{y}}},{{{w},{h}}}}}",
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": f"{{{{0,0}},{{{w},{h}}}}}",
            "sourceSize": f"{{{w},{h}}}",
        }
    tex_name = os.path.basename(spec["texture"])
    plist = {
        "frames": entries,
        "metadata": {
            "format": 2,
            "realTextureFileName": tex_name,
            "size": f"{{{sw},{sh}}}",
            "textureFileName": tex_name,
        },
    }
    save_image(sheet, os.path.join(out_dir, spec["texture"]))
    write_plist(plist, os.path.join(out_dir, spec["plist"]))


def render_font(spec, out_dir):
    from PIL import Image, ImageDraw, ImageFont
    size = spec["size"]
    fpath = next((p for p in FALLBACK_FONTS if os.path.exists(p)), font_path())
    f = ImageFont.truetype(fpath, size)
    stroke = spec.get("outline_width", 4)
    fill = rgba(spec.get("color", "#ffd94a"))
    outline = rgba(spec.get("outline", "#8a3a00"))
    ascent, descent = f.getmetrics()
    line_h = ascent + descent + 2 * stroke
    base = ascent + stroke
    glyphs = []
    for ch in spec["chars"]:
        if ch == " ":
            glyphs.append((ch, None, 0, 0, int(size * 0.3)))
            continue
        bbox = f.getbbox(ch, stroke_width=stroke)
        gw, gh = bbox[2] - bbox[0], bbox[3] - bbox[1]
        im = Image.new("RGBA", (gw, gh), (0, 0, 0, 0))
        ImageDraw.Draw(im).text((-bbox[0], -bbox[1]), ch, font=f, fill=fill, stroke_width=stroke, stroke_fill=outline)
        # shine on the upper half
        shine = Image.new("RGBA", (gw, gh), (255, 255, 255, 0))
        ImageDraw.Draw(shine).rectangle([0, 0, gw, gh * 0.42], fill=(255, 255, 255, 70))
        mask = im.getchannel("A")
        shine.putalpha(Image.composite(shine.getchannel("A"), Image.new("L", (gw, gh), 0), mask))
        im.alpha_composite(shine)
        adv = int(f.getlength(ch)) + stroke
        glyphs.append((ch, im, bbox[0], bbox[1], adv))
    sizes = [(g[1].size if g[1] else (1, 1)) for g in glyphs]
    pos, (sw, sh) = shelf_pack(sizes, pad=2, max_width=512)
    page = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
    tex_name = os.path.basename(spec["texture"])
    lines = [
        f'info face="{spec.get("face", "Font")}" size={size} bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2',
        f"common lineHeight={line_h} base={base} scaleW={sw} scaleH={sh} pages=1 packed=0",
        f'page id=0 file="{tex_name}"',
        f"chars count={len(glyphs)}",
    ]
    for (ch, im, xo, yo, adv), (x, y) in zip(glyphs, pos):
        if im is None:
            lines.append(f"char id={ord(ch)} x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance={adv} page=0 chnl=0")
            continue
        page.paste(im, (x, y))
        lines.append(f"char id={ord(ch)} x={x} y={y} width={im.size[0]} height={im.size[1]} "
                     f"xoffset={xo} yoffset={yo + stroke} xadvance={adv} page=0 chnl=0")
    lines.append("kernings count=0")
    save_image(page, os.path.join(out_dir, spec["texture"]))
    path = os.path.join(out_dir, spec["fnt"])
    with open(path + ".tmp", "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines) + "\n")
    os.replace(path + ".tmp", path)


PARTICLE_INT_KEYS = {"emitterType", "blendFuncSource", "blendFuncDestination"}


def render_particle(spec, out_dir):
    from PIL import Image, ImageDraw
    w, h = spec.get("texture_size", [32, 32])
    W, H = w * SS, h * SS
    tex = Image.new("RGBA", (W, H), (255, 255, 255, 0))
    tex.putalpha(radial_alpha(W, H, 2.0, 200))
    ImageDraw.Draw(tex).polygon(star_points(W / 2, H / 2, W * 0.48, W * 0.14, n=4, rot=0), fill=(255, 255, 255, 255))
    save_image(finish(tex, w, h), os.path.join(out_dir, spec["texture"]))
    values = {}
    for k, v in spec["values"].items():
        values[k] = int(v) if k in PARTICLE_INT_KEYS else float(v)
    # The picture relative to the UI-builder file's own folder.
    ui_path = os.path.join(out_dir, spec["ui"])
    values["textureFileName"] = os.path.relpath(os.path.join(out_dir, spec["texture"]), os.path.dirname(ui_path))
    graph = {"uiFormat": 1,
             "root": {"kind": "ParticleSystem", "autoRemoveOnFinish": True, "particle": values}}
    os.makedirs(os.path.dirname(ui_path), exist_ok=True)
    with open(ui_path + ".tmp", "w", encoding="utf-8") as fh:
        json.dump(graph, fh, indent=1, sort_keys=True)
        fh.write("\n")
    os.replace(ui_path + ".tmp", ui_path)


# ---------------------------------------------------------------------------
# Sounds, music and video (ffmpeg)
# ---------------------------------------------------------------------------

def nested_pick(index_expr, values):
    """ffmpeg expression that yields values[index] for an integer index."""
    expr = str(values[-1])
    for i in range(len(values) - 2, -1, -1):
        expr = f"if(eq({index_expr},{i}),{values[i]},{expr})"
    return expr


def tone_expr(spec):
    d = float(spec["duration"])
    f0 = float(spec.get("freq", 440))
    f1 = float(spec.get("freq2", f0))
    edge = f"min(1,t*400)*min(1,({d}-t)*80)"
    tone = spec["tone"]
    if tone == "beep":
        return f"0.6*sin(2*PI*{f0}*t)*exp(-5*t/{d})*{edge}"
    if tone == "sweep":
        k = (f1 - f0) / (2 * d)
        return f"0.55*sin(2*PI*({f0}*t+{k}*t*t))*{edge}"
    if tone == "two":
        hlf = d / 2
        return (f"0.55*sin(2*PI*if(lt(t,{hlf}),{f0},{f1})*t)*exp(-3*(t-{hlf}*floor(t/{hlf}))/{hlf})"
                f"*min(1,(t-{hlf}*floor(t/{hlf}))*300)*{edge}")
    if tone == "arp":
        notes = spec["notes"]
        n = len(notes)
        idx = f"floor(t*{n}/{d})"
        fr = f"(t*{n}/{d}-floor(t*{n}/{d}))"
        f = f"{f0}*pow(2,({nested_pick(idx, notes)})/12)"
        return (f"(0.45*sin(2*PI*{f}*t)+0.15*sin(4*PI*{f}*t))*exp(-2.5*{fr})*min(1,{fr}*60)*{edge}")
    if tone == "ticks":
        iv = float(spec["interval"])
        cnt = int(spec["count"])
        loc = f"(t-{iv}*floor(t/{iv}))"
        return f"lt(floor(t/{iv}),{cnt})*0.6*sin(2*PI*{f0}*t)*exp(-25*{loc})*min(1,{loc}*400)*{edge}"
    if tone == "buzz":
        return f"0.35*(2*gt(sin(2*PI*{f0}*t),0)-1+0.5*sin(2*PI*{f0 * 1.5}*t))*exp(-3*t/{d})*{edge}"
    if tone == "voice":
        syl = int(spec["syllables"])
        s = f"(t*{syl}/{d})"
        fr = f"({s}-floor({s}))"
        # A hummed line: vowel-like harmonics, gliding pitch, one swell per syllable.
        ph = f"(2*PI*{f0}*t-{f0}*0.12/0.9*cos(2*PI*0.9*t)+1.3*sin(2*PI*5*t))"
        env = f"pow(sin(PI*{fr}),2)*(0.7+0.3*sin(floor({s})*2.1))"
        return f"0.5*(sin({ph})+0.45*sin(2*{ph})+0.2*sin(3*{ph}))*{env}*{edge}"
    raise ValueError(f"unknown tone {tone!r}")


def music_expr(spec, d):
    r = spec["tempo"] / 60 * 2  # eighth notes per second
    pattern, prog = spec["pattern"], spec["progression"]
    root = spec["root"]
    n = f"floor(t*{r})"
    fr = f"(t*{r}-floor(t*{r}))"
    p = nested_pick(f"mod({n},{len(pattern)})", pattern)
    q = nested_pick(f"mod(floor({n}/{len(pattern)}),{len(prog)})", prog)
    bar = f"(t*{r}/{len(pattern)}-floor(t*{r}/{len(pattern)}))"
    mel = f"0.32*sin(2*PI*{root}*pow(2,(({p})+({q}))/12)*t)*exp(-4*{fr})*min(1,{fr}*40)"
    bass = f"0.22*sin(2*PI*{root / 2}*pow(2,({q})/12)*t)*(0.55+0.45*exp(-3*{fr}))*min(1,{bar}*60)*min(1,(1-{bar})*60)"
    hat = f"0.05*sin(2*PI*{root * 8}*t)*exp(-40*{fr})"
    return f"({mel}+{bass}+{hat})*min(1,t*50)*min(1,({d}-t)*50)"


ENCODE_ARGS = {
    ".mp3": ["-c:a", "libmp3lame", "-b:a", "128k"],
    ".m4a": ["-c:a", "aac", "-b:a", "128k", "-f", "mp4"],
    ".wav": ["-c:a", "pcm_s16le"],
    ".ogg": ["-c:a", "libvorbis", "-q:a", "4"],
}

BITEXACT = ["-fflags", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1"]


def run_ffmpeg(ffmpeg, args, out_path):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    ext = os.path.splitext(out_path)[1]
    tmp = out_path[: -len(ext)] + ".tmp" + ext
    cmd = [ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y"] + args + [tmp]
    proc = subprocess.run(cmd, capture_output=True, text=True)
    if proc.returncode != 0:
        if os.path.exists(tmp):
            os.remove(tmp)
        raise RuntimeError(f"ffmpeg failed for {out_path}: {proc.stderr.strip()[-800:]}")
    os.replace(tmp, out_path)


def render_sound(spec, out_dir, ffmpeg):
    path = os.path.join(out_dir, spec["file"])
    ext = os.path.splitext(path)[1].lower()
    d = float(spec["duration"])
    if spec["tone"] == "noise":
        src = (f"anoisesrc=d={d}:c={spec.get('color', 'pink')}:r=44100:a=0.5:seed={spec.get('seed', 1)},"
               f"afade=t=in:d=0.01,afade=t=out:st={d * 0.25:.3f}:d={d * 0.75:.3f},lowpass=f=4000")
    else:
        src = f"aevalsrc='{tone_expr(spec)}':s=44100:d={d}"
    run_ffmpeg(ffmpeg, ["-f", "lavfi", "-i", src, "-ac", "1"] + ENCODE_ARGS[ext] + BITEXACT, path)


def render_music(spec, out_dir, ffmpeg):
    path = os.path.join(out_dir, spec["file"])
    ext = os.path.splitext(path)[1].lower()
    # A whole number of passes through the chord progression, so that the loop is seamless.
    cycle = len(spec["pattern"]) * len(spec["progression"]) / (spec["tempo"] / 60 * 2)
    d = round(max(1, round(spec["duration"] / cycle)) * cycle, 3)
    src = f"aevalsrc='{music_expr(spec, d)}':s=44100:d={d}"
    run_ffmpeg(ffmpeg, ["-f", "lavfi", "-i", src, "-ac", "2"] + ENCODE_ARGS[ext] + BITEXACT, path)


def ffmpeg_has(ffmpeg, what, name):
    try:
        out = subprocess.run([ffmpeg, "-hide_banner", f"-{what}"], capture_output=True, text=True).stdout
    except OSError:
        return False
    return re.search(rf"^\s*\S+\s+{re.escape(name)}\s", out, re.MULTILINE) is not None


def render_video(spec, out_dir, ffmpeg):
    path = os.path.join(out_dir, spec["file"])
    w, h = spec["size"]
    d = spec["duration"]
    rate = spec.get("rate", 25)
    vsrc = f"testsrc2=size={w}x{h}:rate={rate}:duration={d}"
    asrc = f"sine=frequency={spec.get('tone', 440)}:sample_rate=44100:duration={d}:beep_factor=2"
    if ffmpeg_has(ffmpeg, "encoders", "libx264"):
        vcodec = ["-c:v", "libx264", "-preset", "veryfast", "-crf", "28", "-pix_fmt", "yuv420p",
                  "-profile:v", "main", "-threads", "1", "-x264-params", "threads=1"]
    else:
        vcodec = ["-c:v", "mpeg4", "-q:v", "6", "-pix_fmt", "yuv420p", "-threads", "1"]
    common = ["-f", "lavfi", "-i", vsrc, "-f", "lavfi", "-i", asrc]
    tail = vcodec + ["-c:a", "aac", "-b:a", "96k", "-ac", "1", "-shortest", "-movflags", "+faststart",
                     "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1"]
    label = re.sub(r"[^0-9A-Za-z _\u4e00-\u9fff-]", "", spec.get("label", ""))
    if label and ffmpeg_has(ffmpeg, "filters", "drawtext"):
        text = (f"drawtext=fontfile={font_path()}:text='{label}':fontsize={h // 10}:fontcolor=white:"
                f"box=1:boxcolor=black@0.55:boxborderw=8:x=(w-text_w)/2:y=h-text_h-{h // 12}")
        try:
            run_ffmpeg(ffmpeg, common + ["-vf", text] + tail, path)
            return
        except RuntimeError:
            pass
    run_ffmpeg(ffmpeg, common + tail, path)


# ---------------------------------------------------------------------------
# Copies and written files
# ---------------------------------------------------------------------------

def do_copy(spec, out_dir):
    src = next((p for p in spec["from"] if os.path.exists(p)), None)
    if src is None:
        raise RuntimeError(f"none of {spec['from']} exists (install opencv-data)")
    dst = os.path.join(out_dir, spec["file"])
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst + ".tmp")
    os.replace(dst + ".tmp", dst)


def do_text(spec, out_dir):
    dst = os.path.join(out_dir, spec["file"])
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    if "json" in spec:
        obj = spec["json"]
        if isinstance(obj, dict) and len(json.dumps(obj)) < 60:
            text = json.dumps(obj, ensure_ascii=False, separators=(",", ":"))
        else:
            text = json.dumps(obj, ensure_ascii=False, indent=2) + "\n"
    else:
        text = "\n".join(spec["lines"]) + "\n"
    with open(dst + ".tmp", "w", encoding="utf-8") as fh:
        fh.write(text)
    os.replace(dst + ".tmp", dst)


# ---------------------------------------------------------------------------
# Driver
# ---------------------------------------------------------------------------

def run_task(task, out_dir, ffmpeg):
    kind, key, outputs, spec = task
    started = time.time()
    try:
        if kind == "picture":
            save_image(render(spec), os.path.join(out_dir, spec["file"]))
        elif kind == "avatar":
            render_avatar(spec, out_dir)
        elif kind == "sheet":
            render_sheet(spec, out_dir)
        elif kind == "font":
            render_font(spec, out_dir)
        elif kind == "particle":
            render_particle(spec, out_dir)
        elif kind == "sound":
            render_sound(spec, out_dir, ffmpeg)
        elif kind == "music":
            render_music(spec, out_dir, ffmpeg)
        elif kind == "video":
            render_video(spec, out_dir, ffmpeg)
        elif kind == "copy":
            do_copy(spec, out_dir)
        elif kind == "text":
            do_text(spec, out_dir)
        else:
            raise ValueError(f"unknown task kind {kind}")
    except Exception as exc:  # reported by the parent, which fails the run
        return key, False, f"{type(exc).__name__}: {exc}", time.time() - started
    return key, True, "", time.time() - started


def load_state(path):
    try:
        with open(path, encoding="utf-8") as fh:
            return json.load(fh)
    except (OSError, ValueError):
        return {}


def newest_mtime(paths):
    m = 0.0
    for p in paths:
        try:
            m = max(m, os.path.getmtime(p))
        except OSError:
            pass
    return m


# ---------------------------------------------------------------------------
# Checking a generated tree (run by CTest)
# ---------------------------------------------------------------------------

RECT_RE = re.compile(r"^\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}$")
SIZE_RE = re.compile(r"^\{(\d+),(\d+)\}$")
PARTICLE_KEYS = ["maxParticles", "duration", "emitterType", "textureFileName", "angle", "angleVariance",
                 "speed", "speedVariance", "gravityx", "gravityy", "particleLifespan", "particleLifespanVariance",
                 "startParticleSize", "finishParticleSize", "startColorRed", "startColorGreen", "startColorBlue",
                 "startColorAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
                 "blendFuncSource", "blendFuncDestination"]


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_sheet(out_dir, spec, problems):
    with open(os.path.join(out_dir, spec["plist"]), "rb") as fh:
        pl = plistlib.load(fh)
    meta = pl["metadata"]
    tex = os.path.join(os.path.dirname(os.path.join(out_dir, spec["plist"])), meta["textureFileName"])
    sw, sh = (int(v) for v in SIZE_RE.match(meta["size"]).groups())
    if meta.get("format") != 2 or png_size(tex) != (sw, sh):
        problems.append(f"{spec['plist']}: metadata does not match its texture")
    names = {f["name"] for f in spec["frames"]}
    if set(pl["frames"]) != names:
        problems.append(f"{spec['plist']}: frames differ from the manifest")
    boxes = []
    for name, fr in pl["frames"].items():
        x, y, w, h = (int(v) for v in RECT_RE.match(fr["frame"]).groups())
        if x < 0 or y < 0 or x + w > sw or y + h > sh:
            problems.append(f"{spec['plist']}: {name} lies outside the texture")
        if SIZE_RE.match(fr["sourceSize"]).groups() != (str(w), str(h)) or fr["rotated"]:
            problems.append(f"{spec['plist']}: {name} has an unexpected source size or rotation")
        for bx, by, bw, bh, other in boxes:
            if x < bx + bw and bx < x + w and y < by + bh and by < y + h:
                problems.append(f"{spec['plist']}: {name} overlaps {other}")
        boxes.append((x, y, w, h, name))


def check_font(out_dir, spec, problems):
    path = os.path.join(out_dir, spec["fnt"])
    with open(path, encoding="utf-8") as fh:
        lines = fh.read().splitlines()
    fields = [dict(re.findall(r'(\w+)=("[^"]*"|\S+)', ln)) for ln in lines]
    common = next(f for f, ln in zip(fields, lines) if ln.startswith("common "))
    page = next(f for f, ln in zip(fields, lines) if ln.startswith("page "))
    chars = [f for f, ln in zip(fields, lines) if ln.startswith("char ")]
    tex = os.path.join(os.path.dirname(path), page["file"].strip('"'))
    if png_size(tex) != (int(common["scaleW"]), int(common["scaleH"])):
        problems.append(f"{spec['fnt']}: page size does not match scaleW/scaleH")
    have = {chr(int(c["id"])) for c in chars}
    if have != set(spec["chars"]):
        problems.append(f"{spec['fnt']}: characters differ from the manifest")
    for c in chars:
        if int(c["x"]) + int(c["width"]) > int(common["scaleW"]) or int(c["y"]) + int(c["height"]) > int(common["scaleH"]):
            problems.append(f"{spec['fnt']}: glyph {c['id']} lies outside the page")


def check_particle(out_dir, spec, problems):
    path = os.path.join(out_dir, spec["ui"])
    with open(path, encoding="utf-8") as fh:
        graph = json.load(fh)
    root = graph.get("root", {}) if graph.get("uiFormat") == 1 else {}
    if root.get("kind") != "ParticleSystem" or not root.get("autoRemoveOnFinish"):
        problems.append(f"{spec['ui']}: the root must be a particle system removed when it ends")
    pl = root.get("particle", {})
    missing = [k for k in PARTICLE_KEYS if k not in pl]
    if missing:
        problems.append(f"{spec['ui']}: missing keys {missing}")
    if not os.path.exists(os.path.join(os.path.dirname(path), pl.get("textureFileName", ""))):
        problems.append(f"{spec['ui']}: texture file not found")
    if not 0 < float(pl.get("duration", -1)) < 10:
        problems.append(f"{spec['ui']}: the effect must end by itself")


def probe(ffprobe, path):
    out = subprocess.run([ffprobe, "-v", "error", "-show_entries", "format=duration:stream=codec_type",
                          "-of", "json", path], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return json.loads(out.stdout)


def check_tree(manifest, out_dir, deck_dir, ffprobe):
    problems = []
    media = []
    tasks = build_tasks(manifest, deck_dir)
    for kind, key, outputs, spec in tasks:
        for o in outputs:
            p = os.path.join(out_dir, o)
            if not os.path.isfile(p) or os.path.getsize(p) == 0:
                problems.append(f"{o}: missing or empty")
        if problems and problems[-1].startswith(outputs[-1]):
            continue
        try:
            if kind == "picture" and spec["file"].endswith(".png"):
                if png_size(os.path.join(out_dir, spec["file"])) != tuple(spec["size"]):
                    problems.append(f"{spec['file']}: size differs from the manifest")
            elif kind == "sheet":
                check_sheet(out_dir, spec, problems)
            elif kind == "font":
                check_font(out_dir, spec, problems)
            elif kind == "particle":
                check_particle(out_dir, spec, problems)
            elif kind in ("sound", "music", "video") and ffprobe:
                media.append((kind, spec["file"]))
            elif kind == "text" and "json" in spec:
                with open(os.path.join(out_dir, spec["file"]), encoding="utf-8") as fh:
                    json.load(fh)
        except Exception as exc:  # a malformed file is a finding, not a crash
            problems.append(f"{key}: {type(exc).__name__}: {exc}")
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 8) as pool:
        infos = list(pool.map(lambda m: probe(ffprobe, os.path.join(out_dir, m[1])), media))
    for (kind, name), info in zip(media, infos):
        types = {s.get("codec_type") for s in (info or {}).get("streams", [])}
        want = {"audio", "video"} if kind == "video" else {"audio"}
        if not info or not want <= types or float(info["format"].get("duration", 0)) <= 0:
            problems.append(f"{name}: not a readable {'/'.join(sorted(want))} file")
    return problems


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--manifest", default=os.path.join(here, "manifest.json"))
    ap.add_argument("--out", required=True, help="the res/ folder to fill")
    ap.add_argument("--decks", help="deck sources whose picture names get placeholders")
    ap.add_argument("--stamp", help="file touched after a successful run")
    ap.add_argument("--ffmpeg", default="ffmpeg")
    ap.add_argument("--jobs", type=int, default=0)
    ap.add_argument("--force", action="store_true", help="redo every item")
    ap.add_argument("--list", action="store_true", help="print the files the manifest makes and exit")
    ap.add_argument("--check", action="store_true", help="verify an existing tree instead of building it")
    args = ap.parse_args(argv)

    out_dir = os.path.abspath(args.out)
    stamp = args.stamp or os.path.join(out_dir, ".resgen.stamp")
    state_path = os.path.join(out_dir, STATE_NAME)
    inputs = [args.manifest, os.path.abspath(__file__)] + deck_files(args.decks)
    if args.decks:
        inputs.append(args.decks)

    if args.check:
        with open(args.manifest, encoding="utf-8") as fh:
            manifest = json.load(fh)
        ffprobe = shutil.which(os.path.join(os.path.dirname(shutil.which(args.ffmpeg) or ""), "ffprobe")) \
            or shutil.which("ffprobe")
        problems = check_tree(manifest, out_dir, args.decks, ffprobe)
        for p in problems:
            sys.stderr.write(f"resgen check: {p}\n")
        print(f"resgen check: {len(problems)} problem(s) in {out_dir}")
        return 1 if problems else 0

    state = load_state(state_path)
    if (not args.force and not args.list and os.path.exists(stamp)
            and os.path.getmtime(stamp) >= newest_mtime(inputs) and state.get("outputs")
            and all(os.path.exists(os.path.join(out_dir, p)) for p in state["outputs"])):
        print("resgen: resources are up to date")
        return 0

    with open(args.manifest, encoding="utf-8") as fh:
        manifest = json.load(fh)
    tasks = build_tasks(manifest, args.decks)

    if args.list:
        for _k, _key, outputs, _s in tasks:
            for o in outputs:
                print(o)
        return 0

    keys = [t[1] for t in tasks]
    dup = {k for k in keys if keys.count(k) > 1}
    if dup:
        sys.stderr.write(f"resgen: duplicate entries in the manifest: {sorted(dup)}\n")
        return 1

    old_hashes = state.get("hashes", {})
    old_outputs = set(state.get("outputs", []))
    hashes, outputs_all, todo = {}, [], []
    for t in tasks:
        kind, key, outputs, spec = t
        hsh = task_hash(kind, spec)
        hashes[key] = hsh
        outputs_all.extend(outputs)
        missing = any(not os.path.exists(os.path.join(out_dir, o)) for o in outputs)
        if args.force or missing or old_hashes.get(key) != hsh:
            todo.append(t)

    # Files this tool made earlier that the manifest no longer lists.
    for stale in sorted(old_outputs - set(outputs_all)):
        p = os.path.join(out_dir, stale)
        if os.path.isfile(p):
            os.remove(p)

    if todo:
        ffmpeg = shutil.which(args.ffmpeg) or args.ffmpeg
        needs_ffmpeg = any(t[0] in ("sound", "music", "video") for t in todo)
        if needs_ffmpeg and not shutil.which(ffmpeg):
            sys.stderr.write("resgen: the ffmpeg program is missing (install ffmpeg)\n")
            return 1
        if any(t[0] in ("picture", "avatar", "sheet", "font", "particle") for t in todo):
            import importlib.util
            if importlib.util.find_spec("PIL") is None:
                sys.stderr.write("resgen: Python's PIL module is missing (install python3-pil)\n")
                return 1
        jobs = args.jobs or os.cpu_count() or 8
        # Slow items first, so that the pool stays busy to the end.
        weight = {"video": 0, "music": 1, "sheet": 2, "avatar": 3, "font": 4}
        todo.sort(key=lambda t: (weight.get(t[0], 9), t[1]))
        started = time.time()
        failures = []
        done_keys = set()
        with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
            futures = [pool.submit(run_task, t, out_dir, ffmpeg) for t in todo]
            for fut in concurrent.futures.as_completed(futures):
                key, ok, msg, _secs = fut.result()
                if ok:
                    done_keys.add(key)
                else:
                    failures.append((key, msg))
        # Keep the hashes of what succeeded, so a retry redoes only the failures.
        todo_keys = {t[1] for t in todo}
        kept = {k: v for k, v in hashes.items() if k in done_keys or (k not in todo_keys and k in old_hashes)}
        os.makedirs(out_dir, exist_ok=True)
        with open(state_path + ".tmp", "w", encoding="utf-8") as fh:
            json.dump({"hashes": kept, "outputs": sorted(set(outputs_all))}, fh, indent=0, sort_keys=True)
        os.replace(state_path + ".tmp", state_path)
        if failures:
            for key, msg in sorted(failures):
                sys.stderr.write(f"resgen: {key}: {msg}\n")
            return 1
        print(f"resgen: made {len(todo)} of {len(tasks)} items in {time.time() - started:.1f} s")
    else:
        with open(state_path + ".tmp", "w", encoding="utf-8") as fh:
            json.dump({"hashes": hashes, "outputs": sorted(set(outputs_all))}, fh, indent=0, sort_keys=True)
        os.replace(state_path + ".tmp", state_path)
        print("resgen: nothing to redo")

    os.makedirs(os.path.dirname(os.path.abspath(stamp)), exist_ok=True)
    with open(stamp, "w", encoding="utf-8") as fh:
        fh.write(f"{len(tasks)} items\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
