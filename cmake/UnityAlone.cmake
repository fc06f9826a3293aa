# Sources a batch build compiles on their own: each declares a file-local name that another
# source of its batch declares too, or a fuzz target builds it in beside the library that holds
# it (src/engine/Automation.cpp, src/services/ObscuredStore.cpp), so the library's copy must
# stay an object of its own that the link leaves out.
set(CORVEL_UNITY_ALONE
    src/app/game/OnlineAutomation.cpp
    src/app/game/ReplayFormat.cpp
    src/app/game/ReplaySession.cpp
    src/app/game/ShellScene.cpp
    src/economy/wheel/RewardEffectManager.cpp
    src/economy/cashout/TiXianConfigMgr.cpp
    src/economy/cashout/TiXianSystem_TiXian.cpp
    src/economy/wheel/TurnplateSystem.cpp
    src/engine/Automation.cpp
    src/engine/Engine.cpp
    src/engine/TweenSequence.cpp
    src/sdk/Attribution.cpp
    src/services/ObscuredStore.cpp
    src/services/WebClient.cpp
    tests/app/replay/ReplayTest.cpp
    tests/economy/TurnplateSystemTest.cpp
    tests/engine/TweenTest.cpp
    tests/puzzle/tutorial/StepTableTest.cpp
    tests/shell/ShellHubTest.cpp
    tests/tools/StoreSecretTest.cpp
    tools/sim/Report.cpp
    tools/sim/SimConfig.cpp
    tools/sim/SimReport.cpp
)

# Marks the listed sources of this folder's targets; called where the targets are made.
function(corvel_unity_alone)
  foreach(f ${CORVEL_UNITY_ALONE})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
