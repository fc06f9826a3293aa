# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    CarrierPorts.cpp
    CarrierTable.cpp
    CurrencyHeader.cpp
    RewardAnims.cpp
    RewardGrant.cpp
    RewardLedger.cpp
    RewardType.cpp
    RewardWindow.cpp
)
