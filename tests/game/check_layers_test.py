#!/usr/bin/env python3
"""The layer checker on small made-up trees: what it must report and what it must let through."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_layers  # noqa: E402


class LayerCheck(unittest.TestCase):
    def tree(self, files):
        """A game folder holding `files` ({relative path: text}); removed after the test."""
        root = tempfile.TemporaryDirectory()
        self.addCleanup(root.cleanup)
        for name, text in files.items():
            path = Path(root.name, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return root.name

    def test_includes_down_and_across_a_layer_pass(self):
        game = self.tree({
            "quest/a.cpp": '#include "game/quest/b.h"\n#include "game/combat/c.h"\n#include "game/util/d.h"\n',
            "combat/c.cpp": '#include "game/creatures/e.h"\n#include "game/shell/f.h"\n',
            "creatures/e.cpp": '#include "game/combat/c.h"\n',
            "util/d.h": '#include "engine/core/world.h"\n#include <vector>\n',
        })
        self.assertEqual(check_layers.violations(game), [])

    def test_each_include_that_points_up_is_reported_with_its_line(self):
        game = self.tree({
            "combat/status.cpp": '#include "game/combat/status.h"\n\n#  include "game/quest/quest_manager.h"\n',
            "util/x.h": '#include "game/shell/settings_keys.h"\n',
            "shell/y.cpp": '#include "game/creatures/z.h"\n',
        })
        self.assertEqual(check_layers.violations(game), [
            "game/combat/status.cpp:3: 'combat' includes from 'quest', a higher layer",
            "game/shell/y.cpp:1: 'shell' includes from 'creatures', a higher layer",
            "game/util/x.h:1: 'util' includes from 'shell', a higher layer",
        ])

    def test_folders_without_a_layer_are_reported(self):
        game = self.tree({
            "nursery/tools.cpp": '#include "game/util/d.h"\n',
            "combat/c.cpp": '#include "game/nursery/tools.h"\n',
        })
        self.assertEqual(check_layers.violations(game), [
            "game/combat/c.cpp:1: includes from 'game/nursery/', which has no layer",
            "game/nursery/tools.cpp:1: folder 'nursery' has no layer in check_layers.py",
        ])

    def test_the_command_fails_only_on_a_violation(self):
        clean = self.tree({"quest/a.cpp": '#include "game/util/d.h"\n'})
        broken = self.tree({"util/d.cpp": '#include "game/quest/a.h"\n'})
        self.assertEqual(check_layers.main(["check_layers.py", clean]), 0)
        self.assertEqual(check_layers.main(["check_layers.py", broken]), 1)


if __name__ == "__main__":
    unittest.main()
