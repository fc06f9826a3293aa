# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    PiggyBankMgr.cpp
    PiggyBankTable.cpp
    PiggyBankUI.cpp
)
