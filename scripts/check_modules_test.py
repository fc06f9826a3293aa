#!/usr/bin/env python3
"""The module check on small planted trees: each case is one source with one include."""
import contextlib
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import planted_tree  # noqa: E402

HERE = planted_tree.HERE
check = planted_tree.load_check("check_modules")

# (source, include, the error it must report or None when it is allowed)
CASES = [
    ("src/app/game/A.cpp", "server/ReferenceServer.h", "game may not include"),
    ("src/app/server/A.cpp", "server/ReferenceServer.h", None),
    ("src/app/main.cpp", "app/server/EmbeddedReferenceServer.h", None),
    ("src/puzzle/A.cpp", "app/server/EmbeddedReferenceServer.h", "puzzle may not include"),
    ("src/puzzle/A.cpp", "names/EventNames.h", None),
    ("src/names/A.h", "engine/Log.h", "names may not include"),
    ("tools/server/A.cpp", "engine/Log.h", "refserver may not include"),
    ("tools/sim/A.cpp", "app/game/GameReset.h", None),
    ("tools/sim/A.cpp", "gallery/GalleryStage.h", "sim may not include"),
    ("tools/gallery/A.cpp", "app/server/EmbeddedReferenceServer.h", None),
    ("tools/artgen/A.cpp", "puzzle/Board.h", "artgen may not include"),
    ("tools/newtool/A.cpp", "engine/Log.h", "belongs to no module"),
    ("tests/engine/A.cpp", "puzzle/Board.h", "test_engine may not include"),
    ("tests/engine/A.cpp", "engine/Log.h", None),
    ("tests/economy/A.cpp", "server/ReferenceServer.h", None),
    ("tests/economy/A.cpp", "support/TestServices.h", None),
    ("tests/economy/A.cpp", "sim/SimReport.h", "test_economy may not include"),
    ("tests/sim/A.cpp", "sim/SimReport.h", None),
    ("tests/support/A.cpp", "server/ReferenceServer.h", "support may not include"),
    ("tests/util/A.cpp", "support/TestFolders.h", None),
    ("tests/util/A.cpp", "support/TestServices.h", "test_util may not include"),
    ("tests/crypto/A.cpp", "app/game/GameReset.h", "test_crypto may not include"),
    ("tests/services/A.cpp", "server/ReferenceServer.h", None),
    ("tests/services/A.cpp", "player/UserData.h", "test_services may not include"),
    ("tests/tools/A.cpp", "sim/SimReport.h", "test_tools may not include"),
    ("tests/support/TestFolders.cpp", "support/TestServices.h", "testfiles may not include"),
    ("tests/support/GameProcess.h", "engine/Log.h", "testfiles may not include"),
    ("tests/support/A.cpp", "../app/A.h", "relative include"),
    ("src/economy/wheel/A.cpp", "economy/cashout/TiXianConfigMgr.h", None),
    ("src/economy/core/A.cpp", "economy/wheel/TurnplateSystem.h", "economy/core may not include"),
    ("src/economy/dailygift/A.cpp", "economy/piggybank/PiggyBankMgr.h", "economy/dailygift may not include"),
    ("src/economy/A.cpp", "economy/core/RewardGrant.h", "is not in ECONOMY_FOLDERS"),
    ("src/economy/newcarrier/A.cpp", "economy/core/RewardGrant.h", "is not in ECONOMY_FOLDERS"),
    ("src/app/game/A.cpp", "economy/wheel/TurnplateSystem.h", None),
]


def run(files):
    return planted_tree.run(check, files)


class ModuleCheck(unittest.TestCase):
    def test_planted_includes(self):
        for source, include, error in CASES:
            with self.subTest(source=source, include=include):
                rc, out = run({source: f'#include "{include}"\n'})
                if error is None:
                    self.assertEqual((rc, out), (0, ""))
                else:
                    self.assertEqual(rc, 1)
                    self.assertIn(source + ": ", out)
                    self.assertIn(error, out)

    def test_this_tree_passes(self):
        rc, out = run({})
        self.assertEqual((rc, out), (0, ""))
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check.main(os.path.dirname(HERE))
        self.assertEqual((rc, out.getvalue()), (0, ""))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
