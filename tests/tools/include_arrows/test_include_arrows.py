"""The include-arrow check on small source trees written for each case."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools"))
import include_arrows  # noqa: E402


class IncludeArrowsTest(unittest.TestCase):
    def run_tool(self, files, *arguments):
        """Writes `files` (path -> includes) under a new root and runs the tool there."""
        with tempfile.TemporaryDirectory() as root:
            for path, includes in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write("".join(f'#include "{target}"\n' for target in includes))
            out = io.StringIO()
            with redirect_stdout(out):
                code = include_arrows.main(["include_arrows.py", root, *arguments])
            return code, out.getvalue()

    LAYERS = ["game", "--as-one", "game/model", "--layers", "game/model", "game/client", "game/battle"]

    def test_downward_arrows_pass(self):
        code, out = self.run_tool({
            "game/model/a/A.h": ["game/model/b/B.h"],
            "game/model/b/B.h": ["game/model/a/A.h"],  # inside the model, which counts as one area
            "game/client/C.h": ["game/model/a/A.h"],
            "game/battle/D.cpp": ["game/client/C.h", "game/model/b/B.h"],
        }, *self.LAYERS)
        self.assertEqual(code, 0, out)
        self.assertIn("game/battle -> game/model (1)", out)
        self.assertNotIn("game/model/a", out)

    def test_an_upward_arrow_fails(self):
        code, out = self.run_tool({
            "game/model/a/A.h": [],
            "game/client/C.cpp": ["game/battle/D.h"],
            "game/battle/D.h": ["game/model/a/A.h"],
        }, *self.LAYERS)
        self.assertEqual(code, 1)
        self.assertIn("upward: game/client -> game/battle", out)

    def test_a_model_subfolder_reaching_up_fails(self):
        code, out = self.run_tool({
            "game/model/map/M.cpp": ["game/client/C.h"],
            "game/client/C.h": [],
        }, *self.LAYERS)
        self.assertEqual(code, 1)
        self.assertIn("upward: game/model -> game/client", out)

    def test_a_circle_fails_without_layers(self):
        code, out = self.run_tool({
            "engine/a/A.h": ["engine/b/B.h"],
            "engine/b/B.h": ["engine/a/A.h"],
        }, "engine")
        self.assertEqual(code, 1)
        self.assertIn("circle: engine/a -> engine/b -> engine/a", out)


if __name__ == "__main__":
    unittest.main()
