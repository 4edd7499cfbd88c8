#!/usr/bin/env python3
"""The quest table's places: every quest of the jungle sea is played at a place of its own and its
briefing says where; the city's quests have their rows and places in the city alone. (Where the
places lie in the jungle sea is checked on the loaded scene: tests/game/quest/quest_places_test.cpp.)"""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from content import city, quests  # noqa: E402


class QuestPlaces(unittest.TestCase):
    def jungle_quests(self):
        return [(index, entry, place) for index, (entry, place) in enumerate(zip(quests.QUESTS, quests.QUEST_PLACES))
                if entry is not quests.CITY]

    def test_every_quest_has_a_place_of_its_own(self):
        self.assertEqual(len(quests.QUEST_PLACES), len(quests.QUESTS))
        for index, entry in enumerate(quests.QUESTS):
            # A city quest has no jungle place; every other quest has one.
            self.assertEqual(entry is quests.CITY, quests.QUEST_PLACES[index] is quests.CITY, f"quest {index}")
        for index, _, place in self.jungle_quests():
            self.assertIn(place, quests.PLACES, f"quest {index}")
        self.assertEqual(sorted(p for _, _, p in self.jungle_quests()), sorted(quests.PLACES), "each place is one quest's")

    def test_the_city_rows_are_the_city_quests(self):
        self.assertEqual({i for i, e in enumerate(quests.QUESTS) if e is quests.CITY}, set(city.CITY_QUESTS))
        # Both worlds hold the same row at every index.
        _, jungle_table, _ = quests.levels(city.rows())
        _, city_table, _ = city.levels()
        self.assertEqual([{k: v for k, v in q.items() if k != "Level"} for q in jungle_table],
                         [{k: v for k, v in q.items() if k != "Level"} for q in city_table])
        self.assertEqual([q["Level"] is None for q in jungle_table], [q["Level"] is not None for q in city_table])

    def test_each_briefing_names_its_own_place_and_no_other(self):
        for index, entry, place in self.jungle_quests():
            briefing = entry[0]
            self.assertIn(place, briefing, f"quest {index}")
            others = [p for p in quests.PLACES if p != place and p in briefing]
            self.assertEqual(others, [], f"quest {index}: {briefing!r}")


if __name__ == "__main__":
    unittest.main()
