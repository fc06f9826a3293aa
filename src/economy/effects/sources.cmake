# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    CurrencyParitcle.cpp
    FlyCurrencyNode.cpp
    RewardFlights.cpp
    UIParticleMove.cpp
    RewardUi.cpp
)
