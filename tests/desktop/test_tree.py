"""The folder tree on a real desktop: started six levels down, the highlighted row shows its icon
and the start of its caption, and so does a row selected by a click further down."""

import os
import re
import shutil
import sys
import tempfile
import unittest

import desktop as d

EXE, VIEWER, SHOTS = sys.argv[1:4]
TREE = (36, 23, 128, 198)  # the tree's rows in the client area, left of its scroll bar


def pixels(path, x, y, w, h):
    """The colours of a rectangle of a screenshot, by position within it."""
    out = d.run("convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "txt:-")
    found = {}
    for line in out.splitlines():
        m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
        if m:
            px, py, r, g, b = map(int, m.groups())
            found[(px, py)] = (r, g, b)
    return found


def highlighted_row(colours):
    """The highlight bar: its colour is the commonest strongly blue one; gives that colour and
    the bar's rows."""
    blue = [c for c in colours.values() if c[2] - c[0] > 80]
    if not blue:
        return None
    bar = max(set(blue), key=blue.count)
    return bar, {y for (_, y), c in colours.items() if c == bar}


class DeepTree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="lettrix-deep-")
        self.parent = os.path.join(self.root, "Level One", "Level Two", "Level Three",
                                   "Level Four", "Level Five")
        os.makedirs(os.path.join(self.parent, "Level Six"))
        for i in range(30):
            os.mkdir(os.path.join(self.parent, f"Sister {i:02d}"))
        self.program = d.Program(EXE, os.path.join(self.parent, "Level Six"))
        self.window = self.program.start()

    def tearDown(self):
        self.program.cleanup()
        shutil.rmtree(self.root, ignore_errors=True)

    def assert_selected_row_readable(self, shot):
        x, y, _, _ = d.window_geometry(self.window)
        d.screenshot(shot)
        colours = pixels(shot, x + TREE[0], y + TREE[1], TREE[2], TREE[3])
        found = highlighted_row(colours)
        self.assertIsNotNone(found, "no highlighted row: " + shot)
        bar, rows = found
        row = {p: c for p, c in colours.items() if p[1] in rows}
        caption = [x for (x, _), c in row.items() if min(c) > 200]
        self.assertGreater(len(caption), 15, "the highlighted row shows no caption: " + shot)
        # The icon: other colours than the bar's, left of the caption's first letter.
        icon = [x for (x, _), c in row.items() if c != bar and min(c) <= 200 and
                x < min(caption) - 3]
        self.assertGreater(len(icon), 10, "no icon left of the highlighted caption: " + shot)
        return rows

    def test_selected_row_shows_icon_and_caption(self):
        d.settle()
        rows = self.assert_selected_row_readable(os.path.join(SHOTS, "tree-deep-start.png"))

        # A click on the right of a sister row further down selects it; it shows as well.
        x, y, _, _ = d.window_geometry(self.window)
        sister_y = y + TREE[1] + max(rows) + 30
        d.click_at(x + TREE[0] + TREE[2] - 5, sister_y)
        d.settle()
        clicked = self.assert_selected_row_readable(os.path.join(SHOTS, "tree-deep-click.png"))
        self.assertNotEqual(rows, clicked, "the click selected another row")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
