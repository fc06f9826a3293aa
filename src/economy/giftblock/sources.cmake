# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    GiftBlock.cpp
    GiftBlockScreen.cpp
)
