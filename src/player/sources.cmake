# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    ConfigData.cpp
    DateTimeManager.cpp
    DateTools.cpp
    GameConfig.cpp
    I18NManager.cpp
    LocalizationManager.cpp
    RecordTransaction.cpp
    ResConfig.cpp
    StoredRanges.cpp
    UserData.cpp
)
