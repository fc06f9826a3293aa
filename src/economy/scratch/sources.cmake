# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    ScrapingCardSystem.cpp
    ScrapingReward.cpp
    Scratchers.cpp
)
