# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    ButterflyGift.cpp
    ButterflyScreen.cpp
    FlyingButterfly.cpp
)
