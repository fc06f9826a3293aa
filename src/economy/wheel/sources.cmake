# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    TurnplateSystem.cpp
    TurnplatePrize.cpp
    RewardConfig.cpp
    RewardEffectManager.cpp
)
