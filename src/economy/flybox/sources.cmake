# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    FlyBoxReward.cpp
    FlyBoxRigConfig.cpp
    FlyBoxScreen.cpp
    FlyBoxTable.cpp
    FlyGiftBox.cpp
)
