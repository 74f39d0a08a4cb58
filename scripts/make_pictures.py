#!/usr/bin/python3
"""Draws the default app's pictures (content/pictures/*.png) and packs its sample mods
(content/assets/*.zip). Run it again after changing a picture's recipe; the outputs are committed.
Needs Debian's python3-pil."""
import math
import pathlib
import zipfile

from PIL import Image, ImageDraw

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content"


def png(path, width, height, pixel):
    image = Image.new("RGBA", (width, height))
    image.putdata([pixel(x, y) for y in range(height) for x in range(width)])
    image.save(path, optimize=True)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def tip(sky, ground, sun, shape):
    w, h = 480, 300
    def pixel(x, y):
        c = mix(sky, (255, 255, 255), y / h * 0.35)
        horizon = h * 0.62 + 18 * math.sin(x / 40.0 + shape)
        if y > horizon:
            c = mix(ground, (0, 0, 0), (y - horizon) / h)
        dx, dy = x - w * (0.25 + 0.12 * shape), y - h * 0.3
        if dx * dx + dy * dy < 38 * 38:
            c = sun
        # a block tower, the game's building piece
        bx = w * 0.62 + shape * 12
        if bx < x < bx + 70 and h * 0.3 - shape * 10 < y < horizon + 4:
            c = mix((230, 230, 240), (90, 90, 120), ((y // 24) % 2) * 0.5)
        return (*c, 255)
    return w, h, pixel


TIPS = [
    ((70, 130, 220), (60, 160, 80), (255, 220, 90), 0),
    ((240, 140, 90), (120, 90, 60), (255, 240, 200), 1),
    ((40, 40, 90), (30, 60, 90), (230, 230, 255), 2),
    ((120, 200, 230), (220, 200, 120), (255, 250, 160), 3),
    ((150, 90, 200), (70, 50, 110), (255, 180, 220), 4),
]


def star():
    """A white five-pointed star on transparency, drawn four times larger and scaled down for
    smooth edges."""
    n, scale = 96, 4
    big = n * scale
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    outer, inner = big * 0.48, big * 0.19
    centre_y = big * 0.53
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        points.append((big / 2 + r * math.cos(a), centre_y + r * math.sin(a)))
    ImageDraw.Draw(image).polygon(points, fill=(255, 255, 255, 255))
    return image.resize((n, n), Image.LANCZOS)


def main():
    (ROOT / "pictures").mkdir(parents=True, exist_ok=True)
    (ROOT / "assets").mkdir(parents=True, exist_ok=True)
    for i, recipe in enumerate(TIPS, start=1):
        png(ROOT / "pictures" / f"tip{i}.png", *tip(*recipe))
    star().save(ROOT / "pictures" / "star.png", optimize=True)
    mods = {
        "SkyIsland.zip": "A floating island map with three hidden chests.\n",
        "NeonCity.zip": "A night city map with neon roads and a race track.\n",
    }
    for name, readme in mods.items():
        with zipfile.ZipFile(ROOT / "assets" / name, "w", zipfile.ZIP_DEFLATED) as z:
            info = zipfile.ZipInfo("README.txt", date_time=(2026, 1, 1, 0, 0, 0))
            z.writestr(info, readme)
            info = zipfile.ZipInfo("world.dat", date_time=(2026, 1, 1, 0, 0, 0))
            z.writestr(info, bytes(range(256)) * 8)


if __name__ == "__main__":
    main()
