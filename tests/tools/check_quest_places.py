#!/usr/bin/env python3
"""The quest table's places: every quest is played at a place of its own and its briefing says
where. (Where the places lie in the jungle sea is checked on the loaded scene:
tests/game/quest/quest_places_test.cpp.)"""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from content import quests  # noqa: E402


class QuestPlaces(unittest.TestCase):
    def test_every_quest_has_a_place_of_its_own(self):
        self.assertEqual(len(quests.QUEST_PLACES), len(quests.QUESTS))
        for index, place in enumerate(quests.QUEST_PLACES):
            self.assertIn(place, quests.PLACES, f"quest {index}")
        self.assertEqual(sorted(quests.QUEST_PLACES), sorted(quests.PLACES), "each place is one quest's")

    def test_each_briefing_names_its_own_place_and_no_other(self):
        for index, (entry, place) in enumerate(zip(quests.QUESTS, quests.QUEST_PLACES)):
            briefing = entry[0]
            self.assertIn(place, briefing, f"quest {index}")
            others = [p for p in quests.PLACES if p != place and p in briefing]
            self.assertEqual(others, [], f"quest {index}: {briefing!r}")


if __name__ == "__main__":
    unittest.main()
