# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    GiftCard.cpp
    GiftCardScreen.cpp
)
