// A fresh program folder for each test of the front end, with every global it touches at its
// start-of-program value before and after.
#pragma once
#include "frontend/game_files.h"
#include "frontend/player_profile.h"
#include "frontend/race_names.h"
#include "frontend/rankings.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "race/race_state.h"

#include "support/test_support.h"

namespace drovane_test {

class FrontendTest : public ke2test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        drovane::GameFolderOverrideSet(dir_.c_str());
        Restore();
    }
    void TearDown() override {
        Restore();
        drovane::GameFolderOverrideSet(nullptr);
        TempDirTest::TearDown();
    }
    static void Restore() {
        drovane::SettingsDefaultsSet();
        drovane::RaceStateReset();
        drovane::PlayerProfileReset(drovane::gPlayerProfile);
        drovane::UpgradeTablesInit();
        drovane::RankingTablesClear(drovane::gRankingTables);
        drovane::gRankingPageLoaded = -1;
        drovane::gRaceNames = drovane::RaceNamesRecord();
    }
};

} // namespace drovane_test
