# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    DailyGiftMgr.cpp
    DailyGiftSchedule.cpp
    DailyGiftUI.cpp
)
