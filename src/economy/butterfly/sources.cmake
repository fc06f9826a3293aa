# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    ButterflyGift.cpp
    ButterflyScreen.cpp
    ButterflyTable.cpp
    FlyingButterfly.cpp
)
