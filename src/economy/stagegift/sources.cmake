# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    StageGiftMgr.cpp
    StageGiftScreen.cpp
    StageGiftTable.cpp
)
